#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "Journal.h"

namespace journal {

// The condition a RunFilter puts on the runs table `r`, as parameters ?1 to
// ?7 (kRunFilterParameters) of the statement it is part of.
inline constexpr const char* kRunFilterSql =
    "(?1 = 0 OR r.mode = ?1) AND (?2 = 0 OR r.num_kind = ?2) AND (?3 = 0 OR r.speed_kind = ?3) "
    "AND (?4 IS NULL OR r.started_ms >= ?4) AND (?5 IS NULL OR r.started_ms < ?5) "
    "AND (?6 IS NULL OR r.id = ?6) AND (?7 IS NULL OR COALESCE(r.focus_key, '') = ?7)";

// The parameters the condition takes: a statement's own come after them.
inline constexpr int kRunFilterParameters = 7;

// One run's summary per key (?1 the run), as the skills and the forecast
// read it run by run: one SQL text, so that both use the statement the
// journal keeps for it. A row whose counts are not whole numbers (damaged)
// is left out: they would read as 0.
inline constexpr const char* kRunKeyStatsSql =
    "SELECT key, expected, missed FROM key_stats WHERE run = ? "
    "AND typeof(expected) = 'integer' AND typeof(missed) = 'integer'";

// Calls bind(parameter, value) for each of the condition's parameters, with
// an int64_t, a std::string or std::nullopt (NULL) as value.
template <class Bind>
void ForEachRunFilterParameter(const RunFilter& filter, Bind&& bind) {
  const auto optional = [&](int at, const auto& value) {
    if (value) {
      bind(at, *value);
    } else {
      bind(at, std::nullopt);
    }
  };
  bind(1, int64_t{filter.mode});
  bind(2, int64_t{filter.numKind});
  bind(3, int64_t{filter.speedKind});
  optional(4, filter.fromUtcMs);
  optional(5, filter.toUtcMs);
  optional(6, filter.run);
  optional(7, filter.focusKey);
}

inline void BindRunFilter(SQLite::Statement& statement, const RunFilter& filter) {
  ForEachRunFilterParameter(filter, [&](int at, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::nullopt_t>) {
      statement.bind(at);
    } else {
      statement.bind(at, value);
    }
  });
}

}  // namespace journal

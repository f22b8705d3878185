#pragma once

#include <SQLiteCpp/Statement.h>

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

inline void BindRunFilter(SQLite::Statement& statement, const RunFilter& filter) {
  statement.bind(1, filter.mode);
  statement.bind(2, filter.numKind);
  statement.bind(3, filter.speedKind);
  if (filter.fromUtcMs) {
    statement.bind(4, *filter.fromUtcMs);
  } else {
    statement.bind(4);
  }
  if (filter.toUtcMs) {
    statement.bind(5, *filter.toUtcMs);
  } else {
    statement.bind(5);
  }
  if (filter.run) {
    statement.bind(6, *filter.run);
  } else {
    statement.bind(6);
  }
  if (filter.focusKey) {
    statement.bind(7, *filter.focusKey);
  } else {
    statement.bind(7);
  }
}

}  // namespace journal

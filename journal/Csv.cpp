#include "Csv.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#include "Kinds.h"

namespace journal {

namespace {

const char* const kRowEnd = "\r\n";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string ModeName(int32_t mode) {
  const char* name = RunModeNameOf(mode);
  return name != nullptr ? name : std::to_string(mode);
}

std::string NumKindText(int32_t kind) {
  const char* name = NumKindNameOf(kind);
  return name != nullptr ? name : std::to_string(kind);
}

std::string SpeedKindName(int32_t kind) {
  const SpeedKindEntry* entry = SpeedKindOf(kind);
  return entry != nullptr ? entry->name : std::to_string(kind);
}

template <typename... Fields>
void Row(std::ostream& out, const Fields&... fields) {
  bool first = true;
  ((out << (first ? "" : ",") << CsvField(fields), first = false), ...);
  out << kRowEnd;
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string IsoLocal(int64_t ms) {
  // Whole seconds toward the past; the milliseconds from the remainder, as
  // the seconds times 1000 do not fit for the earliest times a file holds.
  int64_t seconds = ms / 1000;
  int millis = static_cast<int>(ms % 1000);
  if (millis < 0) {
    --seconds;
    millis += 1000;
  }
  const auto time = static_cast<std::time_t>(seconds);
  std::tm at{};
  if (localtime_r(&time, &at) == nullptr) return "";
  const long offset = at.tm_gmtoff;
  // ISO 8601 writes an offset in minutes; a zone's old local mean time
  // (Shanghai's +08:05:43 before 1901) has seconds, so such a time is
  // written in UTC instead.
  char zone[40] = "Z";
  if (offset % 60 == 0) {
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
  } else if (gmtime_r(&time, &at) == nullptr) {
    return "";
  }
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", at.tm_year + 1900,
                at.tm_mon + 1, at.tm_mday, at.tm_hour, at.tm_min, at.tm_sec, millis, zone);
  return text;
}

void WriteRunsCsv(const std::vector<RunRow>& runs, std::ostream& out) {
  Row(out, std::string("run"), std::string("started_utc"), std::string("ended_utc"),
      std::string("mode"), std::string("number_kind"), std::string("speed_kind"),
      std::string("length_s"), std::string("elapsed_ms"), std::string("key_downs"),
      std::string("keys"), std::string("drill_count"), std::string("entries"),
      std::string("errors"), std::string("speed"), std::string("accuracy_percent"),
      std::string("keys_per_hour"), std::string("focus_key"), std::string("cut_short"));
  for (const RunRow& r : runs) {
    Row(out, std::to_string(r.id), IsoLocal(r.startedUtcMs), IsoLocal(r.endedUtcMs),
        ModeName(r.mode), NumKindText(r.numKind), SpeedKindName(r.speedKind),
        std::to_string(r.lengthSeconds), std::to_string(r.elapsedMs), std::to_string(r.keystrokes),
        std::to_string(r.typedKeys), r.drillCount ? std::to_string(*r.drillCount) : std::string(),
        std::to_string(r.entries), std::to_string(r.errors), std::to_string(r.speed),
        std::to_string(r.accuracy), std::to_string(r.keysPerHour), r.focusKey,
        std::string(r.cutShort ? "1" : "0"));
  }
}

void WriteEntriesCsv(const std::vector<EntryRow>& entries, std::ostream& out) {
  Row(out, std::string("run"), std::string("run_started_utc"), std::string("entry"),
      std::string("position"), std::string("target"), std::string("typed"), std::string("right"),
      std::string("first_key_ms"), std::string("enter_ms"));
  for (const EntryRow& e : entries) {
    Row(out, std::to_string(e.run), IsoLocal(e.runStartedUtcMs), std::to_string(e.seq),
        std::to_string(e.entry.position), e.entry.target, e.entry.typed,
        std::string(e.entry.right ? "1" : "0"), std::to_string(e.entry.firstKeyMs),
        std::to_string(e.entry.enterMs));
  }
}

void ExportCsv(const std::string& journalPath, const std::string& file, bool entries,
               std::ostream& standardOutput) {
  std::unique_ptr<Journal> opened;
  try {
    opened = std::make_unique<Journal>(journalPath, Journal::Mode::Read);
  } catch (const JournalError& e) {
    if (e.reason() != JournalError::Reason::OlderVersion) throw;
    // Brought up to date first, as any write would: the figures it adds
    // are columns of the export.
    Journal(journalPath, Journal::Mode::Write);
    opened = std::make_unique<Journal>(journalPath, Journal::Mode::Read);
  }
  Journal& journal = *opened;
  auto write = [&](std::ostream& out) {
    if (entries) {
      WriteEntriesCsv(journal.Entries(), out);
    } else {
      WriteRunsCsv(journal.Runs(), out);
    }
  };
  if (file == "-") {
    write(standardOutput);
    standardOutput.flush();
    if (!standardOutput)
      throw JournalError(JournalError::Reason::Other, "cannot write to standard output");
    return;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out)
    throw JournalError(JournalError::Reason::Other,
                       "cannot write " + file + ": " + std::strerror(errno));
  out << kByteOrderMark;
  write(out);
  out.close();
  if (!out)
    throw JournalError(JournalError::Reason::Other,
                       "cannot write " + file + ": " + std::strerror(errno));
}

}  // namespace journal

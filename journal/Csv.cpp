#include "Csv.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#include "ExamScore.h"
#include "ExamWords.h"
#include "Kinds.h"
#include "Words.h"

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

// The exam's figure of kExamFigures that `figure` names, as its column holds it.
std::string ExamFigureField(const ExamScore& score, const ExamFigure& figure) {
  const std::string_view column = figure.column;
  if (column == "keystrokes") return std::to_string(score.keystrokes);
  if (column == "gross_kph") return std::to_string(score.grossKph);
  if (column == "net_kph") return std::to_string(score.netKph);
  if (column == "accuracy_permille") return std::to_string(score.accuracyPermille);
  if (column == "errors") return std::to_string(score.errors);
  if (column == "entries_per_minute") return Tenths(score.entriesPerMinuteTenths);
  return "";
}

// The exam's columns after the run's: its kind, each figure of kExamFigures
// under its own column's name (after "exam_", so that none is taken for the
// run's own column of that name) and the candidate.
constexpr const char* kExamPrefix = "exam_";

void Fields(std::ostream& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) out << (i > 0 ? "," : "") << CsvField(fields[i]);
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
  std::vector<std::string> header{"run",
                                  "started_utc",
                                  "ended_utc",
                                  "mode",
                                  "number_kind",
                                  "speed_kind",
                                  "length_s",
                                  "elapsed_ms",
                                  "key_downs",
                                  "keys",
                                  "drill_count",
                                  "entries",
                                  "errors",
                                  "speed",
                                  "accuracy_percent",
                                  "keys_per_hour",
                                  "focus_key",
                                  "cut_short",
                                  std::string(kExamPrefix) + "kind"};
  for (const ExamFigure& figure : kExamFigures)
    header.push_back(kExamPrefix + std::string(figure.column));
  header.push_back(std::string(kExamPrefix) + "candidate");
  Fields(out, header);
  std::vector<std::string> row;
  for (const RunRow& r : runs) {
    // An exam has none of the drill's kinds and figures: its own follow.
    const ExamFigures* exam = r.exam.get();
    const auto drill = [exam](std::string field) {
      return exam != nullptr ? std::string() : field;
    };
    row = {std::to_string(r.id),
           IsoLocal(r.startedUtcMs),
           IsoLocal(r.endedUtcMs),
           ModeName(r.mode),
           drill(NumKindText(r.numKind)),
           drill(SpeedKindName(r.speedKind)),
           std::to_string(r.lengthSeconds),
           std::to_string(r.elapsedMs),
           std::to_string(r.keystrokes),
           std::to_string(r.typedKeys),
           r.drillCount ? std::to_string(*r.drillCount) : std::string(),
           std::to_string(r.entries),
           std::to_string(r.errors),
           drill(std::to_string(r.speed)),
           drill(std::to_string(r.accuracy)),
           drill(std::to_string(r.keysPerHour)),
           r.focusKey,
           std::string(r.cutShort ? "1" : "0"),
           exam != nullptr ? ExamKindName(exam->kind) : std::string()};
    for (const ExamFigure& figure : kExamFigures) {
      row.push_back(exam != nullptr ? ExamFigureField(exam->score, figure) : std::string());
    }
    row.push_back(exam != nullptr ? exam->candidate : std::string());
    Fields(out, row);
  }
}

void WriteEntriesCsv(const std::vector<EntryRow>& entries, std::ostream& out) {
  Fields(out, {"run", "run_started_utc", "entry", "position", "target", "typed", "right",
               "first_key_ms", "enter_ms"});
  for (const EntryRow& e : entries) {
    Fields(out, {std::to_string(e.run), IsoLocal(e.runStartedUtcMs), std::to_string(e.seq),
                 std::to_string(e.entry.position), e.entry.target, e.entry.typed,
                 std::string(e.entry.right ? "1" : "0"), std::to_string(e.entry.firstKeyMs),
                 std::to_string(e.entry.enterMs)});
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
      WriteEntriesCsv(journal.Entries(EveryRun()), out);
    } else {
      WriteRunsCsv(journal.Runs(EveryRun()), out);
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

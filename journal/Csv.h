#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Journal.h"

// The journal as CSV (RFC 4180: a header row, CRLF line ends, fields quoted
// when they hold a comma, a quote or a line end).
//
// The runs' columns: run, started_utc, ended_utc, mode, number_kind and
// speed_kind (by name), length_s, elapsed_ms;
//   key_downs      every key-down in an input box, Shift and NumLock too;
//   keys           the journal's keys (按键): the digits and points typed
//                  into an entry and the Enter that confirmed it; modifier
//                  keys, NumLock, Backspace, an Enter in an empty box and
//                  keys typed under the error banner never count;
//   drill_count    the drill's own count, as its window shows it (击键数
//                  under keystroke speed, 单词数 under word speed); empty
//                  for runs recorded before it was kept;
//   entries, errors, speed, accuracy_percent as the result window shows
//                  them;
//   keys_per_hour  keys × 3,600,000 ÷ elapsed_ms (每小时按键);
//   focus_key      the key a targeted run aimed at (0-9 or the point);
//                  empty for every other run.

namespace journal {

// A field, quoted when it must be.
std::string CsvField(const std::string& text);
// Milliseconds since the epoch as ISO 8601 UTC: 2026-12-16T10:47:41.123Z.
std::string IsoUtc(int64_t ms);

void WriteRunsCsv(const std::vector<RunRow>& runs, std::ostream& out);
void WriteEntriesCsv(const std::vector<EntryRow>& entries, std::ostream& out);

// The command line's export: reads the journal at `journalPath` and writes
// its runs (or entries) to `file`, "-" being standard output. A file starts
// with a UTF-8 byte-order mark, so that spreadsheet programs read the
// Chinese; standard output does not. A journal of an older version is
// brought up to date first. Throws JournalError saying what failed; a file
// is not created when the journal cannot be read.
void ExportCsv(const std::string& journalPath, const std::string& file, bool entries,
               std::ostream& standardOutput);

}  // namespace journal

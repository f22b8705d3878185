#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Journal.h"

// The journal as CSV (RFC 4180: a header row, CRLF line ends, fields quoted
// when they hold a comma, a quote or a line end).
//
// The runs' columns: run, started_utc, ended_utc (the instants the run
// started and ended, in local time with the offset from UTC, IsoLocal;
// the names are kept from when they were written in UTC, and the offset
// makes each the same instant still), mode, number_kind and speed_kind (by
// name), length_s, elapsed_ms;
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
//                  empty for every other run;
//   cut_short      1 for a run whose time ran out before its own length
//                  (IsCutShort; length_s is then the seconds it ran), else 0;
// then a keypad exam's own (mode 考核), empty for every other run:
//   exam_kind      the exam's kind by name (kExamKinds);
//   exam_keystrokes, exam_gross_kph, exam_net_kph, exam_accuracy_permille,
//   exam_errors, exam_entries_per_minute
//                  its figures as the exam gave them, each named from its
//                  column in kExamFigures (after "exam_", as the run has an
//                  errors column of its own) and defined there; entries per
//                  minute with one decimal;
//   exam_candidate the candidate's name, when one was given.
// An exam's number_kind, speed_kind, speed, accuracy_percent and
// keys_per_hour are empty: those are the drill's figures, and the exam's own
// are in its columns. Its key_downs are its keystrokes, its entries those
// confirmed (in 加总 the amounts added), its errors its own.
// The entries' run_started_utc is written as started_utc is; an exam's
// entries are in box 1.

namespace journal {

// A field, quoted when it must be.
std::string CsvField(const std::string& text);
// Milliseconds since the epoch as ISO 8601 local time with its offset from
// UTC, by the zone the process runs in (TZ): 2026-12-16T18:47:41.123+08:00.
// A time whose zone then had an offset of whole seconds (local mean time
// before standard zones) is written in UTC: 1900-01-01T00:00:00.000Z.
std::string IsoLocal(int64_t ms);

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

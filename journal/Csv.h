#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Journal.h"

// The journal as CSV (RFC 4180: a header row, CRLF line ends, fields quoted
// when they hold a comma, a quote or a line end).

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
// Chinese; standard output does not. Throws JournalError saying what failed;
// a file is not created when the journal cannot be read.
void ExportCsv(const std::string& journalPath, const std::string& file, bool entries,
               std::ostream& standardOutput);

}  // namespace journal

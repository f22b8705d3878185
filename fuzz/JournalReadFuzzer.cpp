// The journal's reads on databases of any content, held in memory so that an
// input costs what its reading costs. Each input opens one journal, for
// reading, for browsing or for writing, and asks one of its questions. Only
// JournalError may come out; a journal read, or refused for writing after
// opening, keeps its bytes as they were; a sound one that is written stays
// sound.
// (The file's own cases, a refused file left byte for byte as it was, are
// fuzz_journalfile's.)
//
// Input: byte 0 chooses the opening (its value modulo 3) and the question
// (its value / 3 modulo 8); the rest is the database's bytes. The seeds are
// journals the program made, each behind a choice.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/CaughtConnection.h"
#include "Analysis.h"
#include "Csv.h"
#include "Journal.h"
#include "JournalSeeds.h"
#include "SqliteMemory.h"

namespace {

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "journal read fault: %s\n", what.c_str());
  std::abort();
}

void Ask(journal::Journal& j, int question) {
  switch (question) {
    case 0:
      j.Runs(journal::EveryRun());
      break;
    case 1:
      j.Entries(journal::EveryRun());
      break;
    case 2:
      for (const journal::RunRow& run : j.Runs(journal::EveryRun())) j.Keys(run.id);
      break;
    case 3:
      journal::Bests(j, {});
      break;
    case 4:
      journal::Trend(j, {}, 5);
      break;
    case 5:
      journal::KeypadMap(j, {});
      break;
    case 6:
      journal::SlowestTransitions(j, {}, 10);
      break;
    default: {
      j.RecordingOn();
      std::ostringstream csv;
      journal::WriteRunsCsv(j.Runs(journal::EveryRun()), csv);
      journal::WriteEntriesCsv(j.Entries(journal::EveryRun()), csv);
    }
  }
}

// SQLite's own check of every page, on the journal's connection; a page
// too damaged to check is not sound either.
bool Sound(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  const bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr journal::Journal::Mode kModes[] = {
      journal::Journal::Mode::Read, journal::Journal::Mode::Browse, journal::Journal::Mode::Write};
  const journal::Journal::Mode mode = kModes[data[0] % 3];
  const int question = data[0] / 3 % 8;
  const journal::Journal::InMemory image{
      std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
  try {
    const CaughtConnection caught;
    journal::Journal j(image, mode);
    if (mode == journal::Journal::Mode::Write && j.writable()) {
      // Opening to write does not read every page: damage where a change
      // does not reach stays, but a change never makes a sound journal
      // unsound.
      const bool soundBefore = Sound(caught.connection());
      j.Record(fuzzing::SmallRun());
      Ask(j, question);
      if (soundBefore && !Sound(caught.connection())) Fault("writing made a sound journal unsound");
      return 0;
    }
    // Opened for reading, or a later version's journal opened for writing:
    // read, never written.
    Ask(j, question);
    if (j.Image() != image.bytes) Fault("a journal only read was changed");
  } catch (const journal::JournalError&) {
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::SqliteMemory::Install();
  return 0;
}

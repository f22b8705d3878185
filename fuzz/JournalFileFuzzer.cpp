// The journal file's cases on files of any content: each input is written as the
// journal file and then opened for reading and for writing, and every
// question and export is asked of it. Only JournalError may come out; a file
// that the journal refuses to write is left byte for byte as it was; a sound
// file it writes stays sound.
//
// Input: the file's bytes. The seeds are journals the program made.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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

// One folder per process, on a RAM disk when there is one; gone when the
// process ends normally.
const std::string& JournalFile() {
  static std::string file;
  if (file.empty()) {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/tallowpad-journal-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fault("no temporary folder");
    static std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    file = pattern + "/journal.sqlite";
  }
  return file;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AskEverything(journal::Journal& j, const std::string& path) {
  const std::vector<journal::RunRow> runs = j.Runs(journal::EveryRun());
  j.Entries(journal::EveryRun());
  if (!runs.empty()) j.Keys(runs.front().id);
  journal::Bests(j, {});
  journal::Trend(j, {}, 5);
  journal::KeypadMap(j, {});
  journal::SlowestTransitions(j, {}, 10);
  j.RecordingOn();
  std::ostringstream csv;
  journal::ExportCsv(path, "-", false, csv);
  journal::ExportCsv(path, "-", true, csv);
}

bool Sound(const std::string& path) {
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr) == SQLITE_OK &&
         sqlite3_step(q) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == "ok";
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = JournalFile();
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << input;
  }
  try {
    journal::Journal j(path, journal::Journal::Mode::Read);
    AskEverything(j, path);
  } catch (const journal::JournalError&) {
  }
  if (Bytes(path) != input) Fault("reading changed the file");

  // Opening to write does not read every page: damage where a change does
  // not reach stays, but a change never makes a sound journal unsound.
  const bool soundBefore = !input.empty() && Sound(path);
  bool wrote = false;
  try {
    journal::Journal j(path, journal::Journal::Mode::Write);
    if (j.writable()) {
      wrote = true;
      j.Record(fuzzing::SmallRun());
      AskEverything(j, path);
    }
  } catch (const journal::JournalError&) {
  }
  const std::string after = Bytes(path);
  // Only an empty file becomes a journal, and only a sound journal of this
  // version is written.
  if (!wrote && after != input && !input.empty()) Fault("a refused file was changed");
  if (wrote && (soundBefore || input.empty()) && !Sound(path)) {
    Fault("writing made a sound journal unsound");
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::SqliteMemory::Install();
  return 0;
}

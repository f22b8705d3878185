#pragma once

// Runs and journals the journal fuzzers start from, made by the journal
// library itself so that they always have the schema this program writes.

#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Exam.h"
#include "ExamRun.h"
#include "Journal.h"

namespace fuzzing {

// A keypad exam's run: a right entry, a wrong one, a correction and keys
// after the last Enter, so that the exams table gets its row.
inline journal::RunRecord ExamRun(int64_t endedUtcMs) {
  Exam exam(ExamReference, 300, {{"01234", 0, false}, {"56789", 0, false}, {"00100", 0, false}},
            ".");
  uint32_t ms = 0;
  for (const char c : std::string("0124\b34\r56798\r001")) {
    exam.Key(*ExamKeyOfChar(c), ms);
    ms += 500;
  }
  exam.Stop(ms);
  return journal::ExamRunOf(exam.Record(), "fuzz", endedUtcMs);
}

// The run the fuzzers record into a journal they open for writing.
inline journal::RunRecord SmallRun() {
  journal::RunRecord run;
  run.mode = journal::kTestRun;
  run.lengthSeconds = 1;
  run.elapsedMs = 1000;
  run.entryList = {{1, "12.5", "1.25", false, 0, 300}};
  run.keys = {{0, 1, '1', true}, {100, 1, '.', true}, {200, 1, '2', true}, {300, 1, 13, true}};
  return run;
}

// A run with a right and a wrong entry, a correction and a point: every
// table of the journal gets rows from it.
inline journal::RunRecord PracticeRun(int64_t startedUtcMs) {
  journal::RunRecord run;
  run.startedUtcMs = startedUtcMs;
  run.endedUtcMs = startedUtcMs + 60'000;
  run.mode = journal::kExerciseRun;
  run.numKind = 4;
  run.speedKind = 1;
  run.lengthSeconds = 60;
  run.elapsedMs = 60'000;
  run.keystrokes = 12;
  run.drillCount = 9;
  run.entries = 2;
  run.errors = 1;
  run.speed = 9;
  run.accuracy = 50;
  run.entryList = {{1, "45.5", "45.5", true, 100, 700}, {2, "78", "79", false, 900, 1500}};
  run.keys = {{100, 1, '4', true},  {250, 1, '5', true},  {400, 1, 0x6E, true}, {550, 1, '5', true},
              {700, 1, 13, true},   {900, 2, '7', true},  {1000, 2, '9', true}, {1100, 2, 8, false},
              {1200, 2, '9', true}, {1300, 2, 16, false}, {1500, 2, 13, true}};
  return run;
}

// The database's image with pages of `pageSize` bytes: small pages make
// small inputs, which the fuzzer mutates and runs faster. SQLite changes a
// database's page size only in a file, by VACUUM, so the image goes through
// a temporary one. Gives the image unchanged when that fails.
inline std::string WithPageSize(const std::string& image, int pageSize) {
  char path[] = "/tmp/tallowpad-seed-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return image;
  close(fd);
  std::string out = image;
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << image; }
  sqlite3* db = nullptr;
  const std::string sql = "PRAGMA page_size = " + std::to_string(pageSize) + "; VACUUM;";
  const bool vacuumed = sqlite3_open(path, &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (vacuumed) {
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  unlink(path);
  return out;
}

}  // namespace fuzzing

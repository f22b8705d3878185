#pragma once

// A private journal for each test: XDG_DATA_HOME points at a fresh
// temporary folder, so no test touches the user's own journal. Also a
// sample run, raw SQL on the file, and a child process as another user.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../ChildProcess.h"
#include "../PrivateFolderTest.h"
#include "Journal.h"
#include "SampleRun.h"

class JournalTest : public PrivateFolderTest {
 public:
  JournalTest() : PrivateFolderTest("XDG_DATA_HOME", "tallowpad-journal", "data") {}

  std::string Folder() const { return root_ + "/data/tallowpad"; }
  std::string Path() const { return Folder() + "/journal.sqlite"; }

  // A test run of 60 s: three entries (one wrong), keys from both key rows.
  // Nine key-downs; eight keys of the journal's (five digits, three Enters
  // that confirm; not the 0x0003); six of the drill's (each key into a box
  // that holds text).
  static journal::RunRecord SampleRun(int64_t startedMs = 1765880000000) {
    journal::RunRecord run = SampleRunFrame(startedMs);
    run.keystrokes = 9;
    run.entries = 3;
    run.entryList = {{1, "49", "49", true, 100, 400},
                     {2, "4", "5", false, 700, 900},
                     {3, "86", "86", true, 1200, 1600}};
    run.keys = {{100, 1, '4', true},  {250, 1, '9', true},     {400, 1, 13, true},
                {700, 2, '5', false}, {900, 2, 13, false},     {1200, 3, '8', true},
                {1350, 3, '6', true}, {1500, 3, 0x0003, true}, {1600, 3, 13, true}};
    return run;
  }

  // Opens the file as the journal does, made when missing.
  static std::vector<std::string> Sql(const std::string& path, const std::string& sql) {
    return PrivateFolderTest::Sql(path, sql, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }

  // Turns the journal at `path` into one as an older version (1 to 4)
  // wrote it: the tables and columns later versions added dropped, its
  // version set.
  static void MakeOlder(const std::string& path, int version) {
    std::string sql = "DROP TABLE exams;";
    if (version < 4) sql += "ALTER TABLE runs DROP COLUMN cut_short;";
    if (version < 3) sql += "ALTER TABLE runs DROP COLUMN focus_key;";
    if (version < 2) {
      sql +=
          "ALTER TABLE runs DROP COLUMN typed_keys; ALTER TABLE runs DROP COLUMN drill_count; "
          "ALTER TABLE transitions DROP COLUMN times;";
    }
    Sql(path, sql + "PRAGMA user_version = " + std::to_string(version));
  }

  // Runs `body` in a child process and gives what it reports (the empty
  // text when all went well). A child of root first hands the test's folder
  // to "nobody" and becomes that user, since root passes every permission
  // check.
  std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    return InChildReporting(root_, body, true);
  }
};

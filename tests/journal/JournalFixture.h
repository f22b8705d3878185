#pragma once

// A private journal for each test: XDG_DATA_HOME points at a fresh
// temporary folder, so no test touches the user's own journal. Also a
// sample run, raw SQL on the file, and a child process as another user.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../ChildProcess.h"
#include "Journal.h"

class JournalTest : public testing::Test {
 public:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_DATA_HOME")) savedData_ = old;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallowpad-journal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  }

  void TearDown() override {
    if (savedData_) {
      setenv("XDG_DATA_HOME", savedData_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Folder() const { return root_ + "/data/tallowpad"; }
  std::string Path() const { return Folder() + "/journal.sqlite"; }

  // A test run of 60 s: three entries (one wrong), keys from both key rows.
  // Nine key-downs; eight keys of the journal's (five digits, three Enters
  // that confirm; not the 0x0003); six of the drill's (each key into a box
  // that holds text).
  static journal::RunRecord SampleRun(int64_t startedMs = 1765880000000) {
    journal::RunRecord run;
    run.startedUtcMs = startedMs;
    // A run started at the latest time a file can hold ends there too.
    run.endedUtcMs = startedMs > INT64_MAX - 60000 ? INT64_MAX : startedMs + 60000;
    run.mode = journal::kTestRun;
    run.numKind = 1;
    run.speedKind = 1;
    run.lengthSeconds = 60;
    run.elapsedMs = 60004;
    run.keystrokes = 9;
    run.drillCount = 6;
    run.entries = 3;
    run.errors = 1;
    run.speed = 6;
    run.accuracy = 66;
    run.entryList = {{1, "49", "49", true, 100, 400},
                     {2, "4", "5", false, 700, 900},
                     {3, "86", "86", true, 1200, 1600}};
    run.keys = {{100, 1, '4', true},  {250, 1, '9', true},     {400, 1, 13, true},
                {700, 2, '5', false}, {900, 2, 13, false},     {1200, 3, '8', true},
                {1350, 3, '6', true}, {1500, 3, 0x0003, true}, {1600, 3, 13, true}};
    return run;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Runs SQL through a connection of its own; the first column of each row.
  static std::vector<std::string> Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    EXPECT_EQ(
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
          static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "NULL");
          return 0;
        },
        &rows, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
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

  std::string root_;

 private:
  std::optional<std::string> savedData_;
};

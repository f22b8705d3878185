// The wait for an SQLite file another process keeps locked: up to its
// patience, for every statement anew, and no longer once the lock is gone.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "BusyWait.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

class BusyWaitTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallowpad-busy-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    path_ = root_ + "/file.sqlite";
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder_), SQLITE_OK);
    ASSERT_EQ(Exec(holder_, "CREATE TABLE t (x)"), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(path_.c_str(), &waiter_), SQLITE_OK);
  }
  void TearDown() override {
    sqlite3_close(waiter_);
    sqlite3_close(holder_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  static int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  }
  // How long a write of `waiter_` took, and what came of it.
  std::pair<int, milliseconds> TimedWrite() {
    const auto start = Clock::now();
    const int rc = Exec(waiter_, "INSERT INTO t VALUES (1)");
    return {rc, std::chrono::duration_cast<milliseconds>(Clock::now() - start)};
  }

  std::string root_;
  std::string path_;
  sqlite3* holder_ = nullptr;
  sqlite3* waiter_ = nullptr;
};

TEST_F(BusyWaitTest, a_lock_held_past_the_patience_fails_each_statement_after_it) {
  files::BusyWait wait(milliseconds(300));
  wait.Attach(waiter_);
  ASSERT_EQ(Exec(holder_, "BEGIN EXCLUSIVE"), SQLITE_OK);
  // Each statement waits its own full patience, not what is left of the
  // last one's.
  for (int statement = 0; statement < 2; ++statement) {
    SCOPED_TRACE(statement);
    const auto [rc, took] = TimedWrite();
    EXPECT_EQ(rc, SQLITE_BUSY);
    EXPECT_GE(took, milliseconds(300));
    EXPECT_LT(took, milliseconds(2000));
  }
  ASSERT_EQ(Exec(holder_, "COMMIT"), SQLITE_OK);
  EXPECT_EQ(TimedWrite().first, SQLITE_OK);
}

TEST_F(BusyWaitTest, a_lock_released_within_the_patience_is_waited_for) {
  files::BusyWait wait(milliseconds(5000));
  wait.Attach(waiter_);
  ASSERT_EQ(Exec(holder_, "BEGIN EXCLUSIVE"), SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(milliseconds(200));
    Exec(holder_, "COMMIT");
  });
  const auto [rc, took] = TimedWrite();
  release.join();
  EXPECT_EQ(rc, SQLITE_OK);
  EXPECT_GE(took, milliseconds(190));
  EXPECT_LT(took, milliseconds(4000));
}

}  // namespace

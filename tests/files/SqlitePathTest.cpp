// Whether SQLite can open a file by its path's length: told before anything
// is made, exactly as SQLite itself then decides, links followed.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SqlitePath.h"

namespace {

class SqlitePathTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallowpad-sqlitepath-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A path of `length` bytes under the root through folders of at most 200
  // bytes' names, made when `make` says so, ending in a file name.
  std::string PathOfLength(size_t length, bool make) const {
    std::string path = root_;
    const std::string file = "/journal.sqlite";
    while (path.size() + file.size() < length) {
      const size_t left = length - file.size() - path.size() - 1;
      // No folder name shorter than one byte: the last step takes what is left.
      const size_t part = left > 200 ? (left - 200 < 2 ? 150 : 200) : left;
      path += "/" + std::string(part, 'f');
    }
    if (make) std::filesystem::create_directories(path);
    return path + file;
  }

  // Whether SQLite makes a database at `path` and writes it, its rollback
  // journal beside it.
  static bool SqliteOpens(const std::string& path) {
    sqlite3* db = nullptr;
    int status =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (status == SQLITE_OK)
      status = sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return status == SQLITE_OK;
  }

  std::string root_;
};

TEST_F(SqlitePathTest, a_path_is_too_long_exactly_when_sqlite_cannot_open_it) {
  const size_t limit = files::SqlitePathLimit();
  ASSERT_GT(limit, root_.size() + 40);
  for (const size_t length : {limit - 40, limit - 1, limit, limit + 1, limit + 300}) {
    SCOPED_TRACE(length);
    const std::string path = PathOfLength(length, true);
    ASSERT_EQ(path.size(), length);
    const std::optional<size_t> tooLong = files::TooLongForSqlite(path);
    EXPECT_FALSE(std::filesystem::exists(path));  // told without making it
    EXPECT_EQ(!tooLong, SqliteOpens(path));
    EXPECT_EQ(tooLong.has_value(), length >= limit);
    if (tooLong) {
      EXPECT_EQ(*tooLong, length);
    }
  }
}

TEST_F(SqlitePathTest, its_folders_need_not_exist_yet) {
  const size_t limit = files::SqlitePathLimit();
  EXPECT_EQ(files::TooLongForSqlite(PathOfLength(limit + 10, false)), limit + 10);
  EXPECT_EQ(files::TooLongForSqlite(PathOfLength(limit - 10, false)), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/f"));
}

// SQLite follows links as it goes: a short path through a link to a long
// folder is as long as where it leads.
TEST_F(SqlitePathTest, a_link_counts_as_where_it_leads) {
  const size_t limit = files::SqlitePathLimit();
  const std::string far = PathOfLength(limit + 20, true);
  std::filesystem::create_directory_symlink(std::filesystem::path(far).parent_path(),
                                            root_ + "/short");
  const std::string near = root_ + "/short/journal.sqlite";
  ASSERT_LT(near.size(), limit);
  EXPECT_EQ(files::TooLongForSqlite(near), far.size());
  EXPECT_FALSE(SqliteOpens(near));
}

}  // namespace

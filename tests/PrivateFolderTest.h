#pragma once

// A fixture with a fresh temporary folder for each test and one XDG base
// folder pointed inside it, so no test touches the user's own files; also
// plain reads and writes of files and raw SQL on a database file.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

class PrivateFolderTest : public testing::Test {
 public:
  // `variable` points at `root_/sub` during each test; the folder is made as
  // `prefix`-XXXXXX in the temporary directory.
  PrivateFolderTest(const char* variable, const char* prefix, const char* sub)
      : variable_(variable), prefix_(prefix), sub_(sub) {}

  void SetUp() override {
    if (const char* old = std::getenv(variable_)) saved_ = old;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix_) + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv(variable_, (root_ + "/" + sub_).c_str(), 1);
  }

  void TearDown() override {
    if (saved_) {
      setenv(variable_, saved_->c_str(), 1);
    } else {
      unsetenv(variable_);
    }
    // Tests may have taken permissions away; give them back so the folder goes.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
  }

  // The bytes of a plain file; the empty text for anything else.
  static std::string ReadFile(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Runs SQL on a database file through a connection of its own, opened with
  // `flags`; gives the first column of each row as text.
  static std::vector<std::string> Sql(const std::string& path, const std::string& sql,
                                      int flags = SQLITE_OPEN_READWRITE) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, flags, nullptr), SQLITE_OK);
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

  std::string root_;

 private:
  const char* variable_;
  const char* prefix_;
  const char* sub_;
  std::optional<std::string> saved_;
};

#pragma once

// A database file opened through a connection of its own, as another
// program would open it: for tests that change a journal behind its back,
// write a database of some other program, or hold a file's lock. SQLite's
// C API alone; what goes wrong is thrown with SQLite's message.

#include <sqlite3.h>

#include <stdexcept>
#include <string>

class SqliteFile {
 public:
  explicit SqliteFile(const std::string& path, int flags = SQLITE_OPEN_READWRITE) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw std::runtime_error("cannot open " + path + ": " + why);
    }
  }
  ~SqliteFile() { sqlite3_close(db_); }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs every statement of `sql`.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error != nullptr ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw std::runtime_error(why + " in " + sql);
    }
  }

 private:
  sqlite3* db_ = nullptr;
};

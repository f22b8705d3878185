#pragma once

// The SQLite connection a journal opens, caught as SQLite opens it, for the
// few tools and tests that need the journal's own connection rather than a
// connection of their own on its file: a limit on the pages it may write (a
// disk that fills), no syncing for a generated journal, rows of any content
// written into a journal held in memory. SQLite's C API alone: SQLite calls
// an automatic extension for every connection opened in the process; the
// first opened after this object was made is the one caught, so make it
// just before the journal.

#include <sqlite3.h>

#include <atomic>
#include <stdexcept>
#include <string>

class CaughtConnection {
 public:
  CaughtConnection() {
    First() = nullptr;
    if (sqlite3_auto_extension(Entry()) != SQLITE_OK) {
      throw std::runtime_error("cannot watch the connections SQLite opens");
    }
  }
  ~CaughtConnection() { sqlite3_cancel_auto_extension(Entry()); }
  CaughtConnection(const CaughtConnection&) = delete;
  CaughtConnection& operator=(const CaughtConnection&) = delete;

  sqlite3* connection() const {
    sqlite3* db = First();
    if (db == nullptr) throw std::runtime_error("no connection was opened");
    return db;
  }

  // Runs every statement of `sql` on it.
  void Exec(const std::string& sql) const {
    sqlite3* db = connection();
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
    }
  }

 private:
  static std::atomic<sqlite3*>& First() {
    static std::atomic<sqlite3*> first{nullptr};
    return first;
  }
  static int Catch(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3* none = nullptr;
    First().compare_exchange_strong(none, db);
    return SQLITE_OK;
  }
  // SQLite takes every entry point as a function of no arguments.
  static void (*Entry())() { return reinterpret_cast<void (*)()>(&Catch); }
};

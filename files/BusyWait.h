#pragma once

#include <chrono>

struct sqlite3;

namespace files {

// Waits for an SQLite database another connection keeps locked, up to
// `patience`, then lets the statement fail as busy. It tries every
// millisecond: SQLite's own wait backs off to 100 ms between tries, and a
// process that writes often then gets the lock nearly every time ahead of
// the one waiting; trying that often finds the gaps between its writes.
class BusyWait {
 public:
  explicit BusyWait(std::chrono::milliseconds patience) : patience_(patience) {}
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

  // Every wait of `db` for a lock from now on is this one's; the object must
  // outlive the connection's use.
  void Attach(sqlite3* db);

 private:
  static int Handler(void* self, int tries);

  std::chrono::milliseconds patience_;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace files

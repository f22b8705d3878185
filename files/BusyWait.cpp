#include "BusyWait.h"

#include <sqlite3.h>

#include <thread>

namespace files {

namespace {

constexpr std::chrono::milliseconds kPoll{1};

}  // namespace

void BusyWait::Attach(sqlite3* db) {
  sqlite3_busy_handler(db, &BusyWait::Handler, this);
}

int BusyWait::Handler(void* self, int tries) {
  BusyWait& wait = *static_cast<BusyWait*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) wait.since_ = now;
  if (now - wait.since_ >= wait.patience_) return 0;
  std::this_thread::sleep_for(kPoll);
  return 1;
}

}  // namespace files

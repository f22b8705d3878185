#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "JournalError.h"
#include "RunRecord.h"

namespace journal {

class Journal;

// Writes the journal away from the caller's thread: handing a run (or any
// other change) over never waits for the file, so a slow disk, a lock held
// by another program or a damaged file cannot delay the caller. The journal
// is opened at the first change handed over and kept open; a change that
// finds it moved aside or deleted goes into the journal at the path now.
// Each change that cannot be written is reported as one line in English
// that says why, with the reason for a window to word in its own language.
class JournalWriter {
 public:
  using Report = std::function<void(const std::string& line, JournalError::Reason reason)>;

  // Nobody waits for the writer, so it waits for a lock far longer than a
  // window would: a run is lost only when the journal stays locked.
  static constexpr std::chrono::milliseconds kPatience{15000};

  // `report` is called on the writer's thread; by default it prints to
  // standard error.
  explicit JournalWriter(std::string path, Report report = {},
                         std::chrono::milliseconds patience = kPatience);
  // Records what was handed over, then ends.
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  void Submit(RunRecord run);
  // Any other change: `change` runs on the writer's thread with the open
  // journal; when it cannot, `lost` ends the report ("the goal is not
  // kept").
  void Submit(std::function<void(Journal&)> change, std::string lost);
  // Waits until every change handed over so far is written or reported.
  void Flush();

 private:
  struct Change {
    std::function<void(Journal&)> write;
    std::string lost;
  };
  void Work();
  void WriteOne(const Change& change);

  std::string path_;
  Report report_;
  std::chrono::milliseconds patience_;
  std::unique_ptr<Journal> journal_;  // the writer thread's alone
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Change> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace journal

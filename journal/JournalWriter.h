#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "RunRecord.h"

namespace journal {

class Journal;

// Records finished runs away from the caller's thread: handing a run over
// never waits for the file, so a slow disk, a lock held by another program
// or a damaged file cannot delay the caller. The journal is opened at the
// first run handed over. Each run that cannot be recorded is reported as one
// line, with the reason.
class JournalWriter {
 public:
  using Report = std::function<void(const std::string& line)>;

  // `report` is called on the writer's thread; by default it prints to
  // standard error.
  explicit JournalWriter(std::string path, Report report = {});
  // Records what was handed over, then ends.
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  void Submit(RunRecord run);
  // Waits until every run handed over so far is recorded or reported.
  void Flush();

 private:
  void Work();
  void RecordOne(const RunRecord& run);

  std::string path_;
  Report report_;
  std::unique_ptr<Journal> journal_;  // the writer thread's alone
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<RunRecord> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace journal

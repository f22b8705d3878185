#include "JournalWriter.h"

#include <cstdio>
#include <memory>

#include "Journal.h"

namespace journal {

JournalWriter::JournalWriter(std::string path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {
  if (!report_) {
    report_ = [](const std::string& line) {
      std::fprintf(stderr, "tallowpad: %s\n", line.c_str());
    };
  }
}

JournalWriter::~JournalWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void JournalWriter::Submit(RunRecord run) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(run));
    // The thread starts with the first run, not with the program.
    if (!thread_.joinable()) thread_ = std::thread(&JournalWriter::Work, this);
  }
  wake_.notify_one();
}

void JournalWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void JournalWriter::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    RunRecord run = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    RecordOne(run);
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

void JournalWriter::RecordOne(const RunRecord& run) {
  // Opened for each run: a fault that clears (a lock released, space freed,
  // a file put back) lets the next run be recorded, and the file is never
  // held open between runs.
  try {
    Journal journal(path_, Journal::Mode::Write);
    journal.Record(run);
  } catch (const JournalError& e) {
    report_(std::string(e.what()) + "; the run is not recorded");
  } catch (const std::exception& e) {
    report_(std::string("journal: ") + e.what() + "; the run is not recorded");
  }
}

}  // namespace journal

#include "JournalWriter.h"

#include <cstdio>
#include <memory>

#include "Journal.h"

namespace journal {

JournalWriter::JournalWriter(std::string path, Report report, std::chrono::milliseconds patience)
    : path_(std::move(path)), report_(std::move(report)), patience_(patience) {
  if (!report_) {
    report_ = [](const std::string& line, JournalError::Reason) {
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
  Submit([run = std::move(run)](Journal& journal) { journal.Record(run); },
         "the run is not recorded");
}

void JournalWriter::Submit(std::function<void(Journal&)> change, std::string lost) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(change), std::move(lost)});
    // The thread starts with the first change, not with the program.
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
    Change change = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    WriteOne(change);
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

void JournalWriter::WriteOne(const Change& change) {
  // Opened (and checked) once; after a failure
  // it is opened again for the next change, so a fault that clears (a lock
  // released, space freed, a file put back) lets later changes be written.
  try {
    if (!journal_) journal_ = std::make_unique<Journal>(path_, Journal::Mode::Write, patience_);
    try {
      change.write(*journal_);
    } catch (const JournalMoved&) {
      // The file kept open was moved aside, deleted or replaced: the change
      // goes into what is at the path now (a new journal where there is
      // none), never into the file that was moved.
      journal_.reset();
      journal_ = std::make_unique<Journal>(path_, Journal::Mode::Write, patience_);
      change.write(*journal_);
    }
  } catch (const std::exception& e) {
    journal_.reset();
    const std::string why = e.what();
    const auto* failed = dynamic_cast<const JournalError*>(&e);
    report_((why.rfind("journal", 0) == 0 ? why : "journal: " + why) + "; " + change.lost,
            failed != nullptr ? failed->reason() : JournalError::Reason::Other);
  }
}

}  // namespace journal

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

void JournalWriter::Submit(std::function<void(Journal&)> change, std::string lost,
                           std::optional<FileId> into) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(change), std::move(lost), into});
    ++tally_.handedOver;
    // The thread starts with the first change, not with the program.
    if (!thread_.joinable()) thread_ = std::thread(&JournalWriter::Work, this);
  }
  wake_.notify_one();
}

void JournalWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

bool JournalWriter::Flush(std::chrono::milliseconds most) {
  std::unique_lock<std::mutex> lock(mutex_);
  return done_.wait_for(lock, most, [this] { return queue_.empty() && !busy_; });
}

bool JournalWriter::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.empty() && !busy_;
}

JournalWriter::Tally JournalWriter::tally() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tally_;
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
    const bool written = WriteOne(change);
    lock.lock();
    ++(written ? tally_.written : tally_.lost);
    busy_ = false;
    done_.notify_all();
  }
}

Journal& JournalWriter::Opened(const std::optional<FileId>& into) {
  if (into) {
    // Checked before opening: opening for writing makes a journal where
    // there is none and brings an older one up to date.
    if (FileAt(path_) != into) {
      journal_.reset();
      throw JournalMoved("journal " + path_ +
                         ": another file is at its path now than the one the change was made "
                         "over; it is left as it is");
    }
    if (journal_ && journal_->file() != *into) journal_.reset();
  }
  if (!journal_) journal_ = std::make_unique<Journal>(path_, Journal::Mode::Write, patience_);
  if (into && journal_->file() != *into) {
    journal_.reset();
    throw JournalMoved("journal " + path_ + ": the file was replaced while it was being opened");
  }
  return *journal_;
}

bool JournalWriter::WriteOne(const Change& change) {
  // Opened (and checked) once; after a failure
  // it is opened again for the next change, so a fault that clears (a lock
  // released, space freed, a file put back) lets later changes be written.
  try {
    try {
      change.write(Opened(change.into));
    } catch (const JournalMoved&) {
      // A change of no file of its own: the file kept open was moved aside,
      // deleted or replaced, and the change goes into what is at the path
      // now (a new journal where there is none), never into the file that
      // was moved.
      if (change.into) throw;
      journal_.reset();
      change.write(Opened({}));
    }
    return true;
  } catch (const std::exception& e) {
    journal_.reset();
    const std::string why = e.what();
    const auto* failed = dynamic_cast<const JournalError*>(&e);
    report_((why.rfind("journal", 0) == 0 ? why : "journal: " + why) + "; " + change.lost,
            failed != nullptr ? failed->reason() : JournalError::Reason::Other);
    return false;
  }
}

}  // namespace journal

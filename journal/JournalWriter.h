#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Journal.h"
#include "JournalError.h"
#include "RunRecord.h"

namespace journal {

// Runs (an exam is one) handed to a writer to be recorded, and what became
// of them so far: recorded, lost (each reported with its reason), or left
// out because the user switched the journal off. The rest still wait.
struct RecordTally {
  int handedOver = 0;
  int recorded = 0;
  int lost = 0;
  int switchedOff = 0;
  int waiting() const { return handedOver - recorded - lost - switchedOff; }
};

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
  // kept"). A change made over what a window read of the file `into` is
  // written into that file only: when another file (or none) is at the path
  // by then, it is reported lost as Moved, and nothing is opened or made.
  void Submit(std::function<void(Journal&)> change, std::string lost,
              std::optional<FileId> into = {});
  // Waits until every change handed over so far is written or reported.
  void Flush();
  // The same for `most` at the longest; whether none waits any more.
  bool Flush(std::chrono::milliseconds most);
  // Whether no change handed over waits to be written.
  bool Idle();

  // The changes handed over so far, and what became of them.
  struct Tally {
    int handedOver = 0;
    int written = 0;
    int lost = 0;  // each reported
    int waiting() const { return handedOver - written - lost; }
  };
  Tally tally();

 private:
  struct Change {
    std::function<void(Journal&)> write;
    std::string lost;
    std::optional<FileId> into;
  };
  void Work();
  // Whether it was written; a change that is not is reported.
  bool WriteOne(const Change& change);
  // The journal open on `into`, or on what is at the path when none is
  // named.
  Journal& Opened(const std::optional<FileId>& into);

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
  Tally tally_;
  std::thread thread_;
};

}  // namespace journal

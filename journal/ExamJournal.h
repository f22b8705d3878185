#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "Exam.h"
#include "Journal.h"
#include "JournalWriter.h"

namespace journal {

// The keypad exam's way into the journal: each finished exam handed over is
// recorded as a run of mode 考核 (ExamRunOf) by a writer thread of its own,
// as the drill's runs are, so that the exam's window never waits for the
// file, a lock or a slow disk. The journal is opened at the first exam. An
// exam that cannot be recorded is reported as the writer reports a change it
// cannot write; one handed over while the user has switched recording off
// is not kept, as a run is not.
class ExamJournal {
 public:
  // What a window hands each finished exam to, with the candidate's name
  // (the empty text for none).
  using Sink = std::function<void(const ExamRecord& record, const std::string& candidate)>;
  // Milliseconds since the Unix epoch, UTC.
  using WallClock = std::function<int64_t()>;

  // The journal at `path`: the user's own unless a test names another.
  // `report` as JournalWriter's (by default a line on standard error);
  // `wallClock` gives the exam's end, the moment it is handed over, as its
  // record keeps no wall time (the system clock by default).
  explicit ExamJournal(std::string path = JournalPath(), JournalWriter::Report report = {},
                       WallClock wallClock = {});
  // Records what was handed over, then ends.
  ~ExamJournal();
  ExamJournal(const ExamJournal&) = delete;
  ExamJournal& operator=(const ExamJournal&) = delete;

  // Hands `record` over to be recorded; returns at once.
  void Record(const ExamRecord& record, const std::string& candidate);
  // Record as a window's sink; it refers to this, which must outlive it.
  Sink AsSink();
  // Waits until every exam handed over so far is recorded or reported.
  void Flush();
  // The same for `most` at the longest; whether none waits any more.
  bool Flush(std::chrono::milliseconds most);

  // The exams handed over so far, and what became of them.
  RecordTally tally();

 private:
  WallClock wallClock_;
  // Counted on the writer's thread, as each exam is written.
  std::atomic<int> recorded_{0};
  std::atomic<int> switchedOff_{0};
  JournalWriter writer_;
};

}  // namespace journal

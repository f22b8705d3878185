#include "ExamJournal.h"

#include <chrono>
#include <utility>

#include "ExamRun.h"

namespace journal {

namespace {

int64_t SystemWallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ExamJournal::ExamJournal(std::string path, JournalWriter::Report report, WallClock wallClock)
    : wallClock_(wallClock ? std::move(wallClock) : WallClock(SystemWallMs)),
      writer_(std::move(path), std::move(report)) {}

ExamJournal::~ExamJournal() = default;

void ExamJournal::Record(const ExamRecord& record, const std::string& candidate) {
  // Made here, on the caller's thread: the record may be gone by the time
  // the writer comes to it.
  RunRecord run = ExamRunOf(record, candidate, wallClock_());
  writer_.Submit(
      [this, run = std::move(run)](Journal& journal) {
        // The journal gives no id while the user has switched it off.
        ++(journal.Record(run) != 0 ? recorded_ : switchedOff_);
      },
      "the exam is not recorded");
}

ExamJournal::Sink ExamJournal::AsSink() {
  return
      [this](const ExamRecord& record, const std::string& candidate) { Record(record, candidate); };
}

void ExamJournal::Flush() {
  writer_.Flush();
}

bool ExamJournal::Flush(std::chrono::milliseconds most) {
  return writer_.Flush(most);
}

RecordTally ExamJournal::tally() {
  const JournalWriter::Tally writes = writer_.tally();
  return {writes.handedOver, recorded_.load(), writes.lost, switchedOff_.load()};
}

}  // namespace journal

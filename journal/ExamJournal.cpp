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
  writer_.Submit([run = std::move(run)](Journal& journal) { journal.Record(run); },
                 "the exam is not recorded");
}

ExamJournal::Sink ExamJournal::AsSink() {
  return
      [this](const ExamRecord& record, const std::string& candidate) { Record(record, candidate); };
}

void ExamJournal::Flush() {
  writer_.Flush();
}

}  // namespace journal

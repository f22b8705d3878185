#pragma once

#include <QDateTime>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Course.h"
#include "Journal.h"
#include "Skill.h"

// How many runs the journal holds and the newest of them, and the
// recording switch: what tells the window that its journal has news.
struct RunsSeen {
  RunsSeen() = default;
  explicit RunsSeen(journal::Journal& j);
  int64_t count = -1;
  int64_t last = 0;
  bool recording = true;
  bool operator==(const RunsSeen&) const = default;
};

// What the journal window shows first of its journal, read in one go. It
// touches nothing of the window, so that the window's program reads it on a
// thread of its own while Qt starts and the window is built, and hands it to
// the window to show.
struct JournalReading {
  // The file as it was when read: -1 when there is none.
  QDateTime modified;
  qint64 size = -1;
  // Open in the journal's Browse mode; none when there is no file, an
  // empty one, or one that cannot be read (`error` says why; also for no
  // file where no journal can ever be kept).
  std::unique_ptr<journal::Journal> journal;
  std::string error;
  journal::JournalError::Reason reason = journal::JournalError::Reason::Other;
  RunsSeen seen;
  // Every run, exams too, oldest first.
  std::vector<journal::RunRow> runs;
  bool recording = true;
  journal::SkillGoal goal;
  journal::KeyChoice chosen{};
  // The keys' skills over the runs of `filter`, against `goal`; none when
  // there are no runs or they could not be read (the window reads them
  // again and says why).
  journal::RunFilter filter;
  std::optional<journal::Skills> skills;
  // The runs of `filter`, oldest first, and their trend: what the window's
  // panels show first, worked out here rather than while the window opens.
  std::vector<journal::RunRow> shown;
  std::vector<journal::TrendPoint> trend;
};

// Reads the journal at `path`, the keys' skills over the runs of `filter`.
JournalReading ReadJournal(const std::string& path, const journal::RunFilter& filter = {});

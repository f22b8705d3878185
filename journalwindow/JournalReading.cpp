#include "JournalReading.h"

#include <QFileInfo>
#include <exception>

#include "JournalPanel.h"
#include "TrendChart.h"

RunsSeen::RunsSeen(journal::Journal& j) {
  const journal::RunCount held = j.CountRuns();
  count = held.runs;
  last = held.lastId;
  recording = j.RecordingOn();
}

namespace {

void Failed(JournalReading& r, const std::exception& e) {
  r.journal.reset();
  r.runs.clear();
  r.error = e.what();
  if (r.error.empty()) r.error = "unknown";
  if (const auto* failed = dynamic_cast<const journal::JournalError*>(&e)) {
    r.reason = failed->reason();
  }
}

}  // namespace

JournalReading ReadJournal(const std::string& path, const journal::RunFilter& filter) {
  JournalReading r;
  r.filter = filter;
  const QFileInfo file(QString::fromStdString(path));
  r.modified = file.lastModified();
  r.size = file.exists() ? file.size() : -1;
  if (r.size <= 0) {
    // No runs yet, unless no journal can ever be kept there.
    if (!path.empty()) {
      try {
        journal::CheckJournalPath(path);
      } catch (const journal::JournalError& e) {
        Failed(r, e);
      }
    }
    return r;
  }
  try {
    r.journal = std::make_unique<journal::Journal>(path, journal::Journal::Mode::Browse);
    // Taken before the runs: a run that comes in between is seen as news.
    r.seen = RunsSeen(*r.journal);
    r.runs = r.journal->Runs(journal::EveryRun());
    r.recording = r.journal->RecordingOn();
    r.goal = journal::StoredGoal(*r.journal);
    r.chosen = journal::StoredChoice(*r.journal);
  } catch (const std::exception& e) {
    Failed(r, e);
    return r;
  }
  if (r.runs.empty()) return r;
  r.shown = RunsOf(filter, r.runs);
  r.trend = journal::Trend(r.shown, TrendChart::kMedianWindow);
  try {
    r.skills = journal::KeySkills(*r.journal, r.goal, {}, filter);
  } catch (const std::exception&) {
    // Read again by the window, which says why it cannot.
  }
  return r;
}

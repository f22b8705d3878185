#include "JournalPanel.h"

#include <algorithm>

std::vector<journal::RunRow> RunsOf(const journal::RunFilter& filter,
                                    const std::vector<journal::RunRow>& from) {
  // The default keeps every run but the exams.
  const auto isExam = [](const journal::RunRow& run) { return run.mode == journal::kExamRun; };
  if (filter == journal::RunFilter{} && std::none_of(from.begin(), from.end(), isExam)) {
    return from;
  }
  std::vector<journal::RunRow> chosen;
  chosen.reserve(from.size());
  for (const journal::RunRow& run : from) {
    if (journal::Matches(filter, run)) chosen.push_back(run);
  }
  return chosen;
}

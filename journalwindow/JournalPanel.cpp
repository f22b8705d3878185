#include "JournalPanel.h"

std::vector<journal::RunRow> RunsOf(const journal::RunFilter& filter,
                                    const std::vector<journal::RunRow>& from) {
  if (filter == journal::RunFilter{}) return from;
  std::vector<journal::RunRow> chosen;
  chosen.reserve(from.size());
  for (const journal::RunRow& run : from) {
    if (journal::Matches(filter, run)) chosen.push_back(run);
  }
  return chosen;
}

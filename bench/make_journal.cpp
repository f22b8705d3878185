// Writes a generated practice journal for the journal window's figures:
//   make_journal PATH RUNS ENTRIES_PER_RUN
// Runs two hours apart up to now, mostly tests of 10 minutes, getting
// slowly faster and more accurate, with one entry in 20 to 70 typed wrong (a
// swapped pair, a neighbour key, a dropped point).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "../tests/CaughtConnection.h"
#include "Journal.h"
#include "Kinds.h"

namespace {

constexpr uint16_t kEnter = 13;
constexpr uint16_t kPoint = 0x6E;

std::string Target(std::mt19937& random, int32_t numKind) {
  std::string text = std::to_string(random() % 100);
  if (numKind == AllNumWithDot || (numKind == PartNumWithDot && random() % 2 == 0)) {
    text += '.';
    text += static_cast<char>('0' + random() % 10);
  }
  if (numKind == AllNumWithDot5 || (numKind == PartNumWithDot5 && random() % 2 == 0)) {
    text += ".5";
  }
  return text;
}

std::string Mistype(std::mt19937& random, std::string text) {
  static const char* const kNeighbours[] = {"12",   "024", "135", "26",  "157",
                                            "2468", "359", "48",  "579", "68"};
  const size_t at = random() % text.size();
  if (text[at] == '.') return text.erase(at, 1);
  if (at + 1 < text.size() && text[at + 1] != '.' && random() % 2 == 0) {
    std::swap(text[at], text[at + 1]);
    if (text[at] != text[at + 1]) return text;
  }
  const char* near = kNeighbours[text[at] - '0'];
  text[at] = near[random() % std::char_traits<char>::length(near)];
  return text;
}

journal::RunRecord MakeRun(std::mt19937& random, int64_t startedMs, double progress, int entries) {
  journal::RunRecord run;
  run.startedUtcMs = startedMs;
  run.mode = random() % 4 == 0 ? journal::kExerciseRun : journal::kTestRun;
  run.numKind = random() % 5 == 0 ? 2 + static_cast<int32_t>(random() % 4) : 1;
  run.speedKind = random() % 6 == 0 ? 2 : 1;
  std::normal_distribution<double> jitter(1.0, 0.08);
  // From about 6,000 to 11,000 keystrokes an hour.
  const double keyMs = 3600000.0 / (6000 + 5000 * progress) * jitter(random);
  const double wrongShare = 0.05 - 0.035 * progress;
  uint32_t now = 0;
  for (int i = 0; i < entries; ++i) {
    journal::EntryRecord entry;
    entry.position = static_cast<uint32_t>(i % 5 + 1);
    entry.target = Target(random, run.numKind);
    const bool wrong = std::uniform_real_distribution<double>(0, 1)(random) < wrongShare;
    entry.typed = wrong ? Mistype(random, entry.target) : entry.target;
    entry.right = entry.typed == entry.target;
    for (size_t k = 0; k < entry.typed.size(); ++k) {
      now += static_cast<uint32_t>(keyMs * jitter(random));
      if (k == 0) entry.firstKeyMs = now;
      const char c = entry.typed[k];
      run.keys.push_back(
          {now, entry.position, c == '.' ? kPoint : static_cast<uint16_t>(c), random() % 50 != 0});
    }
    now += static_cast<uint32_t>(keyMs * jitter(random));
    entry.enterMs = now;
    run.keys.push_back({now, entry.position, kEnter, true});
    run.errors += entry.right ? 0 : 1;
    run.entryList.push_back(std::move(entry));
  }
  run.elapsedMs = now + 200;
  run.lengthSeconds = (run.elapsedMs + 999) / 1000;
  run.endedUtcMs = startedMs + run.elapsedMs;
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = entries;
  // The drill counts no key into an empty box: each entry's first.
  run.drillCount = run.speedKind == ClickSpeed ? run.keystrokes - entries : entries;
  const double minutes = run.elapsedMs / 60000.0;
  run.speed = static_cast<int32_t>((run.speedKind == 1 ? run.keystrokes : run.entries) / minutes);
  run.accuracy = static_cast<int32_t>(100.0 * (entries - run.errors) / entries);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_journal PATH RUNS ENTRIES_PER_RUN\n");
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  const int entries = std::atoi(argv[3]);
  const CaughtConnection caught;
  journal::Journal j(argv[1], journal::Journal::Mode::Write);
  // A generated file needs no durability; it is made again when lost.
  caught.Exec("PRAGMA synchronous = OFF");
  caught.Exec("PRAGMA journal_mode = MEMORY");
  std::mt19937 random(2026);
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const int64_t span = static_cast<int64_t>(runs) * 7200000;  // two hours a run
  for (int i = 0; i < runs; ++i) {
    const double progress = runs > 1 ? static_cast<double>(i) / (runs - 1) : 1;
    j.Record(MakeRun(random, now - span + static_cast<int64_t>(i) * 7200000, progress, entries));
  }
  std::printf("%d runs of %d entries in %s\n", runs, entries, argv[1]);
  return 0;
}

// Writes the journal the screen reader walk opens the window on: three runs
// of the last days, the newest a targeted run on 5 with one wrong entry, so
// that a row has a focus key, errors and bests, another the dashes of no
// focus key and no drill count, and the keypad map and the run's detail have
// figures to read.
//   walk_journal PATH

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "../DoubledDigits.h"
#include "Journal.h"

namespace {

constexpr int64_t kDayMs = 24 * 3600 * 1000;

// The run with one more entry, typed wrong: `typed` for `target`.
journal::RunRecord WithWrongEntry(journal::RunRecord run, const std::string& target,
                                  const std::string& typed) {
  const uint32_t ms = run.entryList.back().enterMs + 2000;
  run.keys.push_back({ms, 2, static_cast<uint16_t>(typed[0]), true});
  run.keys.push_back({ms + 300, 2, static_cast<uint16_t>(typed[1]), true});
  run.keys.push_back({ms + 400, 2, 13, true});
  journal::EntryRecord wrong;
  wrong.position = 2;
  wrong.target = target;
  wrong.typed = typed;
  wrong.firstKeyMs = ms;
  wrong.enterMs = ms + 400;
  run.entryList.push_back(wrong);
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = static_cast<int64_t>(run.entryList.size());
  run.errors = 1;
  run.accuracy = static_cast<int32_t>(100 * (run.entries - 1) / run.entries);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: walk_journal PATH\n");
    return 2;
  }
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  try {
    journal::Journal j(argv[1], journal::Journal::Mode::Write);
    journal::RunRecord oldest =
        DoubledDigitsRun(now - 3 * kDayMs, {{'4', 300}, {'5', 800}, {'6', 300}}, 25);
    oldest.speedKind = 2;  // word speed: no drill count
    oldest.speed = 20;
    j.Record(oldest);
    journal::RunRecord middle =
        DoubledDigitsRun(now - 2 * kDayMs, {{'4', 280}, {'5', 700}, {'6', 280}}, 25);
    middle.drillCount = 230;
    middle.speed = 110;
    j.Record(middle);
    journal::RunRecord newest = WithWrongEntry(
        DoubledDigitsRun(now - kDayMs, {{'4', 250}, {'5', 600}, {'6', 250}}, 25), "45", "46");
    newest.mode = journal::kTargetedRun;
    newest.focusKey.assign(1, '5');  // not = "5": GCC 12 warns wrongly of it here
    newest.drillCount = 240;
    newest.speed = 120;
    j.Record(newest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "walk_journal: %s\n", e.what());
    return 1;
  }
  return 0;
}

// A simulated learner practising with the keypad course against the same
// learner practising with the ordinary uniform draw:
//   course_simulation [--learn=FRACTION] [SEED ...]
// Prints, for each seed and each way of drawing, the runs until every key is
// at the goal and the slowest key's time after a few numbers of runs.
//
// The learner: each of the eleven keys has a time per press t and an error
// rate e. A key starts at t drawn uniformly from 800..1400 ms and e from
// 4..12 % (per key, from the seed). Every press of the key, right or wrong,
// moves both a fixed fraction (0.002 unless --learn says) of the way to
// their floors (250 ms, 0.5 %); a key not pressed neither improves nor
// forgets. A press
// takes t times a log-normal jitter (sigma 0.15); it is wrong with chance e,
// and then a neighbour key is typed in its place and the entry goes on (no
// correction). Nothing else about the learner changes: no fatigue, no
// forgetting, no dependence on the key before.
//
// Each run is kTargets numbers of kKind, typed into the input boxes in turn
// and recorded into an in-memory journal; before each run the journal's skill
// model (KeySkills with its default options) is read, exactly as a targeted
// run reads it at its start. Three ways of drawing the numbers, each from its
// own seeded generator (the program-wide state of Random.h is never used):
//   uniform   every key open, no focus, every step weighing 1: the ordinary
//             drill's distribution for the kind;
//   course    PlanCourse's open keys and focus, StepWeights' step weights;
//   all keys  PlanChosen with every key chosen: targeting without the
//             course's groups.
// The same seed gives the same learner to all three and the same figures on
// every run of the program.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Course.h"
#include "Journal.h"
#include "Kinds.h"
#include "Skill.h"
#include "TargetedNumbers.h"

namespace {

constexpr int32_t kKind = PartNumWithDot;  // digits and the point
constexpr int kTargets = 100;              // numbers per run
constexpr int kMaxRuns = 400;
constexpr std::array<int, 3> kReport{20, 50, 100};

double learn = 0.002;  // fraction of the way to the floor per press (--learn)
constexpr double kFloorMs = 250;
constexpr double kFloorErrors = 0.005;
constexpr double kJitter = 0.15;
constexpr uint32_t kEnterMs = 400;  // Enter is no key of the eleven: its time counts for none

constexpr uint16_t kEnter = 13;
constexpr uint16_t kDecimalKey = 0x6E;

enum class Way { Uniform, Course, AllKeys };
const char* NameOf(Way way) {
  switch (way) {
    case Way::Uniform:
      return "uniform";
    case Way::Course:
      return "course";
    case Way::AllKeys:
      return "all keys";
  }
  return "";
}

double Normal(TargetedRandom& random) {
  const double u1 = 1.0 - random.Unit();  // (0, 1]
  const double u2 = random.Unit();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

struct Learner {
  std::array<double, kKeypadKeys> ms{};
  std::array<double, kKeypadKeys> errors{};

  explicit Learner(uint64_t seed) {
    TargetedRandom random(seed);
    for (int k = 0; k < kKeypadKeys; ++k) {
      ms[k] = 800 + 600 * random.Unit();
      errors[k] = 0.04 + 0.08 * random.Unit();
    }
  }

  void Practise(int k) {
    ms[k] -= learn * (ms[k] - kFloorMs);
    errors[k] -= learn * (errors[k] - kFloorErrors);
  }

  // At the goal as the model holds it, not as the journal measures it.
  bool AtGoal(const journal::SkillGoal& goal) const {
    const double goalErrors = (100.0 - goal.accuracy) / 100.0;
    for (int k = 0; k < kKeypadKeys; ++k) {
      if (ms[k] > goal.MsPerKey() || errors[k] > goalErrors) return false;
    }
    return true;
  }

  size_t Slowest() const {
    return static_cast<size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
  }
};

int KeyOf(char c) {
  return c == '.' ? kPointKey : c - '0';
}
char CharOf(int k) {
  return k == kPointKey ? '.' : static_cast<char>('0' + k);
}

// A key next to `k` on the keypad.
int Neighbour(int k, TargetedRandom& random) {
  static const char* const kNear[] = {"12.", "024", "135", "26.", "157", "2468",
                                      "359", "48",  "579", "68",  "03"};
  const std::string near = kNear[k];
  return KeyOf(near[static_cast<size_t>(random.Next() % near.size())]);
}

journal::RunRecord TypeRun(Learner& learner, const TargetedNumbers& numbers, TargetedRandom& draw,
                           TargetedRandom& hands, int32_t mode, int64_t startedMs) {
  journal::RunRecord run;
  run.startedUtcMs = startedMs;
  run.mode = mode;
  run.numKind = kKind;
  run.speedKind = ClickSpeed;
  uint32_t now = 0;
  for (int i = 0; i < kTargets; ++i) {
    journal::EntryRecord entry;
    entry.position = static_cast<uint32_t>(i % 5 + 1);
    entry.target = numbers.Draw(draw);
    for (char c : entry.target) {
      const int k = KeyOf(c);
      now += static_cast<uint32_t>(learner.ms[k] * std::exp(kJitter * Normal(hands)));
      const int typed = hands.Unit() < learner.errors[k] ? Neighbour(k, hands) : k;
      learner.Practise(k);
      if (entry.typed.empty()) entry.firstKeyMs = now;
      entry.typed += CharOf(typed);
      run.keys.push_back({now, entry.position,
                          typed == kPointKey ? kDecimalKey : static_cast<uint16_t>(CharOf(typed)),
                          true});
    }
    now += kEnterMs;
    entry.enterMs = now;
    run.keys.push_back({now, entry.position, kEnter, true});
    entry.right = entry.typed == entry.target;
    run.errors += entry.right ? 0 : 1;
    run.entryList.push_back(std::move(entry));
  }
  run.elapsedMs = now;
  run.lengthSeconds = (now + 999) / 1000;
  run.endedUtcMs = startedMs + now;
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = kTargets;
  run.accuracy = 100 * (kTargets - static_cast<int32_t>(run.errors)) / kTargets;
  return run;
}

bool AllMeasuredAtGoal(const journal::Skills& skills) {
  return std::all_of(skills.keys.begin(), skills.keys.end(),
                     [](const journal::KeySkill& k) { return k.measured && k.score >= 1.0; });
}

struct Outcome {
  std::optional<int> measuredRuns;  // the journal's skill model says every key is at the goal
  std::optional<int> modelRuns;     // the learner's own t and e are at the goal
  std::array<double, kReport.size()> slowestMs{};
  std::array<size_t, kReport.size()> slowestKey{};
  std::vector<int> opened;  // the run at which each later group first opened (course only)
  int64_t presses = 0;      // digits and points typed in the first kReport.back() runs
};

Outcome Simulate(uint64_t seed, Way way) {
  Learner learner(seed);
  // A state that steps by the generator's own increment would make seed s the
  // sequence of seed 0 shifted by s draws; a mixed start keeps them apart.
  TargetedRandom draw(TargetedRandom(seed + ((static_cast<uint64_t>(way) + 1) << 32)).Next());
  TargetedRandom hands(~seed);
  journal::Journal journal(journal::Journal::InMemory{}, journal::Journal::Mode::Write);
  const journal::SkillGoal goal;  // 8,000 keys an hour at 98 %
  Outcome out;
  for (int run = 0; run < kMaxRuns; ++run) {
    const journal::Skills skills = journal::KeySkills(journal, goal);
    if (!out.measuredRuns && AllMeasuredAtGoal(skills)) out.measuredRuns = run;
    if (!out.modelRuns && learner.AtGoal(goal)) out.modelRuns = run;
    for (size_t i = 0; i < kReport.size(); ++i) {
      if (run == kReport[i]) {
        out.slowestKey[i] = learner.Slowest();
        out.slowestMs[i] = learner.ms[out.slowestKey[i]];
      }
    }
    if (out.measuredRuns && out.modelRuns && run >= kReport.back()) break;

    KeyAim aim;
    if (way != Way::Uniform) {
      std::array<bool, journal::kSkillKeys> every;
      every.fill(true);
      const journal::CoursePlan plan =
          way == Way::Course ? journal::PlanCourse(skills) : journal::PlanChosen(skills, every);
      while (way == Way::Course && out.opened.size() + 1 < plan.openGroups) {
        out.opened.push_back(run);
      }
      aim.open = plan.open;
      aim.focus = plan.focus ? static_cast<int>(*plan.focus) : kNoFocus;
      aim.stepWeight = journal::StepWeights(skills);
    } else {
      aim.open.fill(true);
    }
    const TargetedNumbers numbers(kKind, aim, ".");
    const journal::RunRecord record =
        TypeRun(learner, numbers, draw, hands,
                way == Way::Uniform ? journal::kExerciseRun : journal::kTargetedRun,
                1'700'000'000'000 + static_cast<int64_t>(run) * 3'600'000);
    if (run < kReport.back()) out.presses += record.keystrokes - record.entries;
    journal.Record(record);
  }
  return out;
}

std::string Runs(const std::optional<int>& runs) {
  return runs ? std::to_string(*runs) : "> " + std::to_string(kMaxRuns);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--learn=", 0) == 0) {
      learn = std::strtod(arg.c_str() + 8, nullptr);
      if (!(learn > 0 && learn < 1)) {
        std::fprintf(stderr, "--learn needs a fraction between 0 and 1\n");
        return 2;
      }
    } else {
      seeds.push_back(std::strtoull(arg.c_str(), nullptr, 10));
    }
  }
  if (seeds.empty()) seeds = {1, 2, 3, 4, 5};

  std::printf(
      "%d numbers of kind %d a run; learning %g of the way a press; "
      "goal 8000 keys/h (450 ms) at 98 %%\n",
      kTargets, kKind, learn);
  std::printf("| seed | draw | runs to goal (journal) | runs to goal (model)");
  for (int n : kReport) std::printf(" | slowest key after %d", n);
  std::printf(" | keys typed in %d runs | groups opened at runs |\n|---|---|---|---|---|---",
              kReport.back());
  for (size_t i = 0; i < kReport.size(); ++i) std::printf("|---");
  std::printf("|\n");
  for (uint64_t seed : seeds) {
    for (Way way : {Way::Uniform, Way::Course, Way::AllKeys}) {
      const Outcome o = Simulate(seed, way);
      std::printf("| %llu | %s | %s | %s", static_cast<unsigned long long>(seed), NameOf(way),
                  Runs(o.measuredRuns).c_str(), Runs(o.modelRuns).c_str());
      for (size_t i = 0; i < kReport.size(); ++i) {
        std::printf(" | %c %.0f ms", CharOf(static_cast<int>(o.slowestKey[i])), o.slowestMs[i]);
      }
      std::string opened;
      for (int run : o.opened) {
        if (!opened.empty()) opened += ' ';
        opened += std::to_string(run);
      }
      std::printf(" | %lld | %s |\n", static_cast<long long>(o.presses),
                  way == Way::Course ? opened.c_str() : "-");
      std::fflush(stdout);
    }
  }
  return 0;
}

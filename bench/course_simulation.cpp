// A simulated learner typing practice runs of the same length drawn in
// several ways, under several models of how a learner learns:
//   course_simulation [--seconds=300] [--seeds=20] [--runs=300] [--jobs=N]
//                     [--per-seed] [--ways=NAME,...]
// Prints, for each model, number kind and way of drawing, the runs until
// every key the kind types is at the goal, by the learner's own values and
// as the journal measures them (KeySkills as the product reads it, whatever
// the way reads), with the seeds that took more runs than the uniform draw;
// the learner's speed on the ordinary drill's numbers after 20 and 50 runs;
// for the course's ways how many runs each group opened after the learner
// allowed it and how often an open group closed again; then each way's runs
// as a share of the uniform draw's, and whether the way wins in every model
// and kind: a quarter fewer runs where any way run gets a quarter, fewer
// elsewhere, and no learner taking more runs than under the uniform draw.
// --ways names the ways to run (the uniform draw always; the test of a
// quarter then looks at those alone), --per-seed adds a line per learner.
//
// A run is --seconds of typing (300, the practice time dialog's first
// length), the same for every way: numbers are typed until the next press
// would come after the run's end. Each run is recorded into an in-memory
// journal; before it, the journal's skill per key is read, and the numbers
// are drawn by the real TargetedNumbers from the aim a way makes of that
// reading, each way from its own seeded generator (the drill's program-wide
// random state is never used). The course as built is the real PlanCourse
// over the real KeySkills as the course reads it (journal::kCourseSkill);
// the variants are written here after them and say how they differ. The
// same seed gives the same figures on every run.
//
// The learner: each of the eleven keys has a time per press and an error
// rate, starting from 800..1400 ms and 4..12 % (per key, from the seed, the
// same for every model, kind and way) and going down with the key's
// practice towards floors of 250 ms and 0.5 %. A press takes the key's time
// times a log-normal jitter (sigma 0.15) and is wrong with the key's error
// rate, a keypad neighbour being typed in its place (no correction). Enter
// takes 400 ms. The models differ in how practice moves the key:
//   present       every press moves time and error rate 0.002 of the way to
//                 the floor; nothing else;
//   forgetting    as present, and after each run a key pressed fewer than
//                 20 times in it loses up to 3 % of its practice, in
//                 proportion to the presses it lacked (3 % when not pressed);
//   interference  as present, but while more than 3 of the keys a run's
//                 numbers use are new (slower than 1.5 times the goal's
//                 time), every press of the run counts only 3 / that many;
//   power law     the distance to the floor is the start's divided by
//                 1 + presses / 200, instead of shrinking by a fixed
//                 fraction a press;
//   all three     the power law with forgetting and interference.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Course.h"
#include "Journal.h"
#include "Kinds.h"
#include "Skill.h"
#include "TargetedNumbers.h"

namespace {

using journal::CoursePlan;
using journal::KeySet;
using journal::kSkillKeys;
using journal::Skills;

int seconds = 300;  // a run's typing (--seconds)
int seedCount = 20;
int maxRuns = 300;
constexpr std::array<int, 2> kReport{20, 50};

constexpr double kFloorMs = 250;
constexpr double kFloorErrors = 0.005;
constexpr double kJitter = 0.15;
constexpr uint32_t kEnterMs = 400;
constexpr uint16_t kEnter = 13;
constexpr uint16_t kDecimalKey = 0x6E;

// A seed for one of several sequences of one seed: a state that steps by the
// generator's own increment would make seed s the sequence of seed 0 shifted
// by s draws.
uint64_t Mixed(uint64_t a, uint64_t b) {
  return TargetedRandom(a * 0x100000001B3u ^ (b + 0x9E3779B97F4A7C15u)).Next();
}

enum class Law { Fraction, Power };
struct Model {
  const char* name;
  Law law;
  bool forgets;
  bool interferes;
};
constexpr Model kModels[] = {
    {"present", Law::Fraction, false, false},     {"forgetting", Law::Fraction, true, false},
    {"interference", Law::Fraction, false, true}, {"power law", Law::Power, false, false},
    {"all three", Law::Power, true, true},
};
constexpr double kFraction = 0.002;      // of the way to the floor, a press
constexpr double kPowerPresses = 200;    // the distance halves after these presses
constexpr double kForget = 0.03;         // of its practice a key not pressed loses in a run
constexpr double kFreshPresses = 20;     // presses in a run that keep a key from forgetting
constexpr double kFewNewKeys = 3;        // new keys learned at once at the full rate
constexpr double kNewPerGoalTime = 1.5;  // a key slower than this many goal times is new

struct Learner {
  const Model& model;
  std::array<double, kSkillKeys> startMs{};
  std::array<double, kSkillKeys> startErrors{};
  std::array<double, kSkillKeys> practice{};  // presses, as the model counts them

  Learner(const Model& m, uint64_t seed) : model(m) {
    TargetedRandom random(seed);
    for (size_t k = 0; k < kSkillKeys; ++k) {
      startMs[k] = 800 + 600 * random.Unit();
      startErrors[k] = 0.04 + 0.08 * random.Unit();
    }
  }
  // The share of the start's distance to the floor that is left.
  double Left(size_t k) const {
    return model.law == Law::Fraction ? std::pow(1 - kFraction, practice[k])
                                      : 1 / (1 + practice[k] / kPowerPresses);
  }
  double Ms(size_t k) const { return kFloorMs + (startMs[k] - kFloorMs) * Left(k); }
  double Errors(size_t k) const { return kFloorErrors + (startErrors[k] - kFloorErrors) * Left(k); }
  // The score the journal would give the key if it measured it exactly.
  double Score(const journal::SkillGoal& goal, size_t k) const {
    return std::min(goal.MsPerKey() / Ms(k), (100.0 - goal.accuracy) / 100.0 / Errors(k));
  }
  bool AtGoal(const journal::SkillGoal& goal, const KeySet& keys) const {
    const double goalErrors = (100.0 - goal.accuracy) / 100.0;
    for (size_t k = 0; k < kSkillKeys; ++k) {
      if (keys[k] && (Ms(k) > goal.MsPerKey() || Errors(k) > goalErrors)) return false;
    }
    return true;
  }
  // What one press of the run is worth, from the keys the run's numbers use.
  double Rate(const journal::SkillGoal& goal, const KeySet& used) const {
    if (!model.interferes) return 1;
    double fresh = 0;
    for (size_t k = 0; k < kSkillKeys; ++k) {
      if (used[k] && Ms(k) > kNewPerGoalTime * goal.MsPerKey()) ++fresh;
    }
    return fresh > kFewNewKeys ? kFewNewKeys / fresh : 1;
  }
  void Forget(const std::array<int, kSkillKeys>& presses) {
    if (!model.forgets) return;
    for (size_t k = 0; k < kSkillKeys; ++k) {
      const double lacking = std::max(0.0, 1 - presses[k] / kFreshPresses);
      practice[k] *= 1 - kForget * lacking;
    }
  }
};

struct Kind {
  int32_t value;
  const char* name;
  KeySet keys;  // the keys its numbers use, which the goal is about
};
const std::array<Kind, 2>& Kinds() {
  static const std::array<Kind, 2> kinds = [] {
    KeySet digits{};
    for (size_t k = 0; k < 10; ++k) digits[k] = true;
    KeySet every = digits;
    every[kPointKey] = true;
    return std::array<Kind, 2>{Kind{AllNumWithoutDot, "whole", digits},
                               Kind{AllNumWithDot, "tenths", every}};
  }();
  return kinds;
}

size_t KeyOf(char c) {
  return c == '.' ? kPointKey : static_cast<size_t>(c - '0');
}
char CharOf(size_t k) {
  return k == kPointKey ? '.' : static_cast<char>('0' + k);
}

KeyAim UniformAim() {
  KeyAim aim;
  aim.open.fill(true);
  return aim;
}

// The ordinary drill's numbers of a kind, for its speed on them.
struct Ordinary {
  std::vector<std::vector<size_t>> keys;
  std::vector<double> chance;
};
Ordinary OrdinaryOf(int32_t kind) {
  Ordinary out;
  for (const TargetedNumbers::Choice& c : TargetedNumbers(kind, UniformAim(), ".").Choices()) {
    std::vector<size_t> keys;
    for (char ch : c.text) keys.push_back(KeyOf(ch));
    out.keys.push_back(std::move(keys));
    out.chance.push_back(c.chance);
  }
  return out;
}
// Digits and points an hour, Enter left out as the skill model leaves it.
double SpeedOn(const Ordinary& numbers, const Learner& learner) {
  double keys = 0, ms = 0;
  for (size_t i = 0; i < numbers.keys.size(); ++i) {
    keys += numbers.chance[i] * static_cast<double>(numbers.keys[i].size());
    for (size_t k : numbers.keys[i]) ms += numbers.chance[i] * learner.Ms(k);
  }
  return 3'600'000.0 * keys / ms;
}

double Normal(TargetedRandom& random) {
  const double u1 = 1.0 - random.Unit();  // (0, 1]
  const double u2 = random.Unit();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

// A key next to `k` on the keypad.
size_t Neighbour(size_t k, TargetedRandom& random) {
  static const char* const kNear[] = {"12.", "024", "135", "26.", "157", "2468",
                                      "359", "48",  "579", "68",  "03"};
  const std::string near = kNear[k];
  return KeyOf(near[static_cast<size_t>(random.Next() % near.size())]);
}

// The learner's hands draw each key's jitter and slips from a sequence of
// the key's own, the same for every way: the n-th press of a key is as fast
// and as sure under each way, for the learner's values it has then, so that
// the ways differ by what they draw and not by luck.
using Hands = std::array<TargetedRandom, kSkillKeys>;
Hands HandsOf(uint64_t seed) {
  return [&]<size_t... k>(std::index_sequence<k...>) {
    return Hands{TargetedRandom(Mixed(~seed, k))...};
  }
  (std::make_index_sequence<kSkillKeys>{});
}

// A run's numbers: those aimed at the focus, and a share drawn without it.
struct Numbers {
  TargetedNumbers focused;
  std::optional<TargetedNumbers> loose;
  double focusShare = 1;
  std::string Draw(TargetedRandom& random) const {
    if (!loose) return focused.Draw(random);
    return random.Unit() < focusShare ? focused.Draw(random) : loose->Draw(random);
  }
};

struct Typed {
  journal::RunRecord record;
  std::array<int, kSkillKeys> presses{};
};

// Numbers typed for `seconds`; the entry the end cuts off is not kept (the
// learner pressed its keys all the same).
Typed TypeRun(Learner& learner, const Numbers& numbers, double rate, int32_t kind,
              TargetedRandom& draw, Hands& hands, int32_t mode, int64_t startedMs) {
  Typed out;
  journal::RunRecord& run = out.record;
  run.startedUtcMs = startedMs;
  run.mode = mode;
  run.numKind = kind;
  run.speedKind = ClickSpeed;
  const uint32_t end = static_cast<uint32_t>(seconds) * 1000;
  uint32_t now = 0;
  for (uint32_t i = 0;; ++i) {
    journal::EntryRecord entry;
    entry.position = i % 5 + 1;
    entry.target = numbers.Draw(draw);
    std::vector<journal::KeyRecord> keys;
    bool cut = false;
    for (char c : entry.target) {
      const size_t k = KeyOf(c);
      TargetedRandom& hand = hands[k];
      const uint32_t ms = static_cast<uint32_t>(learner.Ms(k) * std::exp(kJitter * Normal(hand)));
      if (now + ms > end) {
        cut = true;
        break;
      }
      now += ms;
      const bool wrong = hand.Unit() < learner.Errors(k);
      const size_t near = Neighbour(k, hand);  // drawn either way, to keep the presses in step
      const size_t typed = wrong ? near : k;
      learner.practice[k] += rate;
      ++out.presses[k];
      if (entry.typed.empty()) entry.firstKeyMs = now;
      entry.typed += CharOf(typed);
      keys.push_back({now, entry.position,
                      typed == kPointKey ? kDecimalKey : static_cast<uint16_t>(CharOf(typed)),
                      true});
    }
    if (cut || now + kEnterMs > end) break;
    now += kEnterMs;
    entry.enterMs = now;
    keys.push_back({now, entry.position, kEnter, true});
    run.keys.insert(run.keys.end(), keys.begin(), keys.end());
    entry.right = entry.typed == entry.target;
    run.errors += entry.right ? 0 : 1;
    run.entryList.push_back(std::move(entry));
  }
  run.elapsedMs = end;
  run.lengthSeconds = static_cast<uint32_t>(seconds);
  run.endedUtcMs = startedMs + end;
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = static_cast<int64_t>(run.entryList.size());
  run.accuracy =
      run.entries > 0 ? static_cast<int32_t>(100 * (run.entries - run.errors) / run.entries) : 0;
  return out;
}

enum class Plan {
  Uniform,  // every key, no focus, every step 1: the ordinary drill's draw
  Built,    // journal::PlanCourse over the keys the kind types
  Before,   // the course as it was built before: opening its next group at
            // the goal, over every key (the point's group too for whole
            // numbers)
  Course,   // the course opening its next group at `threshold` of the goal's score
  AllKeys,  // journal::PlanChosen with every key of the kind chosen
  Mix,      // the course at `threshold` until every key has been open, then
            // every key, aimed at the weakest, with a key long out of focus
            // coming back every kReviewEvery runs
};
// How a way reads each key's skill from the journal.
enum class Reading {
  Present,  // KeySkills as the product reads it: up to 200 samples over 50
            // runs, each run weighing half as much ten runs on
  Window,   // the newest kWindow timed samples, every run alike, the error
            // rate over the runs that gave them
  // Times from the Window, the error rate over the newest runs that give
  // about kErrorWindow timed samples (the expected ones a little more).
  WindowWideErrors,
  Course,  // KeySkills as the course reads it: journal::kCourseSkill
};
constexpr size_t kWindow = 50;
constexpr size_t kErrorWindow = 200;

struct Way {
  std::string name;
  Plan plan;
  double threshold = 1;
  Reading reading = Reading::Present;
  // Of the numbers, those that hold the focus key; the others are drawn
  // from the same open keys and steps without it.
  double focusShare = 1;
  // The name its draw is seeded by when not its own: the one it had when
  // the figures in docs/targeted-practice.md were taken.
  std::string drawnAs = {};
};
const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = [] {
    std::vector<Way> out{
        {"uniform", Plan::Uniform},
        {"course as built", Plan::Built, journal::kOpeningScore, Reading::Course},
        {"course before", Plan::Before, 1.0, Reading::Present, 1, "course as built"}};
    const std::pair<Reading, const char*> readings[] = {
        {Reading::Present, ""}, {Reading::Window, " w50"}, {Reading::WindowWideErrors, " w50/200"}};
    for (const auto& [reading, suffix] : readings) {
      // The window is tried on the thresholds that tell most.
      const bool present = reading == Reading::Present;
      char name[48];
      for (double t : {1.0, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2}) {
        if (present ? t == 1.0 : (t != 1.0 && t != 0.7 && t != 0.5 && t != 0.4)) continue;
        std::snprintf(name, sizeof name, "course %.1f%s", t, suffix);
        out.push_back({name, Plan::Course, t, reading});
      }
      out.push_back({std::string("all keys") + suffix, Plan::AllKeys, 1.0, reading});
      for (double t : {0.7, 0.5}) {
        if (!present && t != 0.5) continue;
        std::snprintf(name, sizeof name, "mix %.1f%s", t, suffix);
        out.push_back({name, Plan::Mix, t, reading});
      }
    }
    // Half the numbers aimed, half spread over the open keys.
    for (double t : {0.5, 0.4}) {
      char name[48];
      std::snprintf(name, sizeof name, "course %.1f half", t);
      out.push_back({name, Plan::Course, t, Reading::Present, 0.5});
    }
    out.push_back({"all keys half", Plan::AllKeys, 1.0, Reading::Present, 0.5});
    return out;
  }();
  return ways;
}

Skills Read(journal::Journal& journal, const journal::SkillGoal& goal, Reading reading,
            const Skills& present) {
  if (reading == Reading::Present) return present;
  if (reading == Reading::Course) return journal::KeySkills(journal, goal, journal::kCourseSkill);
  journal::SkillOptions window;
  window.maxSamples = kWindow;
  window.halfLifeRuns = 0;
  Skills skills = journal::KeySkills(journal, goal, window);
  if (reading == Reading::Window) return skills;
  journal::SkillOptions wide = window;
  wide.maxSamples = kErrorWindow;
  const Skills errors = journal::KeySkills(journal, goal, wide);
  for (size_t k = 0; k < kSkillKeys; ++k) {
    journal::KeySkill& key = skills.keys[k];
    key.measured = key.measured && errors.keys[k].measured;
    key.expected = errors.keys[k].expected;
    key.errorRate = errors.keys[k].errorRate;
    key.accuracy = errors.keys[k].accuracy;
  }
  return journal::Rescored(std::move(skills), goal);
}

constexpr int kReviewEvery = 5;   // of the mix's runs once every key is open
constexpr int kReviewAfter = 10;  // runs out of focus before a key comes back

// As Course.cpp's: an open key not yet measured first, else the lowest score,
// the first in course order on a tie.
std::optional<size_t> Focus(const Skills& skills, const KeySet& open) {
  std::optional<size_t> focus;
  for (const std::vector<size_t>& group : journal::CourseGroups()) {
    for (size_t k : group) {
      if (!open[k]) continue;
      const journal::KeySkill& key = skills.keys[k];
      if (!key.measured) return k;
      if (!focus || key.score < skills.keys[*focus].score) focus = k;
    }
  }
  return focus;
}

// PlanCourse with the next group opening while every open key scores
// `threshold` or more, over the keys the kind uses only (a group of none is
// passed over).
CoursePlan CourseAt(const Skills& skills, double threshold, const KeySet& keys) {
  CoursePlan plan;
  for (const std::vector<size_t>& group : journal::CourseGroups()) {
    bool any = false, reached = true;
    for (size_t k : group) {
      if (!keys[k]) continue;
      any = true;
      plan.open[k] = true;
      reached = reached && skills.keys[k].measured && skills.keys[k].score >= threshold;
    }
    if (!any) continue;
    ++plan.openGroups;
    if (!reached) break;
  }
  plan.focus = Focus(skills, plan.open);
  return plan;
}

struct Outcome {
  std::optional<int> learnerRuns;  // before which the learner's own values are at the goal
  std::optional<int> journalRuns;  // before which the journal measures every key at it
  std::array<double, kReport.size()> speed{};  // keys/h on the ordinary drill's numbers
  int64_t pressesToLast = 0;                   // digits and points in the first kReport.back() runs
  // For the course's ways: summed over its groups after the first, the runs
  // from the learner's own values of every key before the group reaching
  // the threshold to the group opening (the gate's lag behind the learner,
  // less than 0 for a group opened before), and how many groups are summed.
  int gateLag = 0;
  int gates = 0;
  int closings = 0;  // runs in which a group that was open was closed again
};

bool JournalAtGoal(const Skills& skills, const KeySet& keys) {
  for (size_t k = 0; k < kSkillKeys; ++k) {
    if (keys[k] && !(skills.keys[k].measured && skills.keys[k].score >= 1.0)) return false;
  }
  return true;
}

KeySet UsedBy(const Numbers& numbers) {
  KeySet used{};
  for (const TargetedNumbers* some :
       {&numbers.focused, numbers.loose ? &*numbers.loose : nullptr}) {
    if (some == nullptr) continue;
    for (const TargetedNumbers::Choice& c : some->Choices()) {
      if (c.chance <= 0) continue;
      for (char ch : c.text) used[KeyOf(ch)] = true;
    }
  }
  return used;
}

// What the mix keeps from run to run.
struct Review {
  bool everyOpen = false;  // the course part is over
  int runs = 0;            // since then
  std::array<int, kSkillKeys> lastFocus;
  Review() { lastFocus.fill(-1'000'000); }
};

// The keys and focus of a way's run.
CoursePlan PlanOf(const Way& way, const Skills& aimed, const Kind& kind, Review& review, int run) {
  CoursePlan plan;
  switch (way.plan) {
    case Plan::Uniform:
      plan.open.fill(true);
      break;
    case Plan::Built: {
      plan = journal::PlanCourse(aimed, kind.keys);
      // The variant must be the course itself at its mark, or its rows say
      // nothing about the course; the course takes a score at the mark but
      // for rounding (10 of 200 missed) as at it.
      const CoursePlan same = CourseAt(aimed, journal::kOpeningScore * (1 - 1e-9), kind.keys);
      if (same.open != plan.open || same.focus != plan.focus) {
        std::fprintf(stderr, "CourseAt(%.1f) is not PlanCourse at run %d\n", journal::kOpeningScore,
                     run);
        std::abort();
      }
      break;
    }
    case Plan::Before:
      plan = CourseAt(aimed, 1.0, journal::kEveryKey);
      break;
    case Plan::Course:
      plan = CourseAt(aimed, way.threshold, kind.keys);
      break;
    case Plan::AllKeys:
      plan = journal::PlanChosen(aimed, kind.keys);
      break;
    case Plan::Mix:
      plan = CourseAt(aimed, way.threshold, kind.keys);
      review.everyOpen = review.everyOpen || plan.open == kind.keys;
      if (!review.everyOpen) break;
      plan = journal::PlanChosen(aimed, kind.keys);
      if (++review.runs % kReviewEvery == 0) {
        std::optional<size_t> longest;
        for (size_t k = 0; k < kSkillKeys; ++k) {
          if (kind.keys[k] && (!longest || review.lastFocus[k] < review.lastFocus[*longest])) {
            longest = k;
          }
        }
        if (longest && run - review.lastFocus[*longest] >= kReviewAfter) plan.focus = longest;
      }
      break;
  }
  if (plan.focus) review.lastFocus[*plan.focus] = run;
  return plan;
}

// When each of the course's groups (of the keys the kind uses) first opened
// and when the learner's own values first allowed it, and the closings.
class Gates {
 public:
  Gates(const Kind& kind, double threshold) : threshold_(threshold) {
    for (const std::vector<size_t>& group : journal::CourseGroups()) {
      std::vector<size_t> used;
      for (size_t k : group) {
        if (kind.keys[k]) used.push_back(k);
      }
      if (!used.empty()) groups_.push_back(used);
    }
    opened_.resize(groups_.size());
    allowed_.resize(groups_.size());
  }
  void Before(const Learner& learner, const journal::SkillGoal& goal, int run) {
    bool allows = true;
    for (size_t g = 1; g < groups_.size(); ++g) {
      for (size_t k : groups_[g - 1]) allows = allows && learner.Score(goal, k) >= threshold_;
      if (allows && !allowed_[g]) allowed_[g] = run;
    }
  }
  void Opened(const KeySet& open, int run, Outcome& out) {
    for (size_t g = 1; g < groups_.size(); ++g) {
      if (!opened_[g] && open[groups_[g].front()]) opened_[g] = run;
    }
    bool closed = false;
    for (size_t k = 0; k < kSkillKeys; ++k) closed = closed || (open_[k] && !open[k]);
    out.closings += closed;
    open_ = open;
  }
  void Sum(Outcome& out) const {
    for (size_t g = 1; g < groups_.size(); ++g) {
      if (opened_[g] && allowed_[g]) {
        out.gateLag += *opened_[g] - *allowed_[g];
        ++out.gates;
      }
    }
  }

 private:
  double threshold_;
  std::vector<std::vector<size_t>> groups_;
  std::vector<std::optional<int>> opened_, allowed_;
  KeySet open_{};
};

Outcome Simulate(const Model& model, const Kind& kind, uint64_t seed, const Way& way) {
  Learner learner(model, seed);
  // Seeded by the way's name, so that a way added to the list leaves the
  // others' figures as they were.
  uint64_t name = 0xCBF29CE484222325u;
  for (char c : way.drawnAs.empty() ? way.name : way.drawnAs) {
    name = (name ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  }
  TargetedRandom draw(Mixed(seed, name + static_cast<uint64_t>(kind.value)));
  Hands hands = HandsOf(seed);
  journal::Journal journal(journal::Journal::InMemory{}, journal::Journal::Mode::Write);
  const journal::SkillGoal goal;  // 8,000 keys an hour at 98 %
  const Ordinary ordinary = OrdinaryOf(kind.value);
  const bool gated = way.plan == Plan::Built || way.plan == Plan::Before ||
                     way.plan == Plan::Course || way.plan == Plan::Mix;
  Gates gates(kind, way.threshold);
  Review review;

  Outcome out;
  for (int run = 0; run < maxRuns; ++run) {
    gates.Before(learner, goal, run);
    const Skills skills = journal::KeySkills(journal, goal);
    if (!out.journalRuns && JournalAtGoal(skills, kind.keys)) out.journalRuns = run;
    if (!out.learnerRuns && learner.AtGoal(goal, kind.keys)) out.learnerRuns = run;
    for (size_t i = 0; i < kReport.size(); ++i) {
      if (run == kReport[i]) out.speed[i] = SpeedOn(ordinary, learner);
    }
    if (out.learnerRuns && out.journalRuns && run >= kReport.back()) break;

    const Skills aimed = Read(journal, goal, way.reading, skills);
    const CoursePlan plan = PlanOf(way, aimed, kind, review, run);
    if (gated) gates.Opened(plan.open, run, out);
    KeyAim aim;
    aim.open = plan.open;
    aim.focus = plan.focus ? static_cast<int>(*plan.focus) : kNoFocus;
    if (way.plan != Plan::Uniform) aim.stepWeight = journal::StepWeights(aimed);
    Numbers numbers{TargetedNumbers(kind.value, aim, "."), std::nullopt, way.focusShare};
    if (way.focusShare < 1 && aim.focus != kNoFocus) {
      KeyAim loose = aim;
      loose.focus = kNoFocus;
      numbers.loose.emplace(kind.value, loose, ".");
    }
    const double rate = learner.Rate(goal, UsedBy(numbers));
    Typed typed = TypeRun(learner, numbers, rate, kind.value, draw, hands,
                          way.plan == Plan::Uniform ? journal::kExerciseRun : journal::kTargetedRun,
                          1'700'000'000'000 + static_cast<int64_t>(run) * 3'600'000);
    if (plan.focus) typed.record.focusKey = std::string(1, CharOf(*plan.focus));
    learner.Forget(typed.presses);
    if (run < kReport.back()) {
      for (int p : typed.presses) out.pressesToLast += p;
    }
    journal.Record(typed.record);
  }
  if (gated) gates.Sum(out);
  return out;
}

struct Task {
  size_t model, kind, seed, way;
};

struct Summary {
  double learner = 0, journal = 0;  // mean runs, a way that never got there counting maxRuns
  int learnerMin = 0, learnerMax = 0, journalMin = 0, journalMax = 0;
  bool learnerCapped = false, journalCapped = false;
  // Seeds that took more runs than the uniform draw, and the most more.
  int worseLearner = 0, worseJournal = 0, moreLearner = 0, moreJournal = 0;
  std::array<double, kReport.size()> speed{};
  double presses = 0;
  int gateLag = 0, gates = 0;
  double closings = 0;
};

int RunsOr(const std::optional<int>& runs) {
  return runs.value_or(maxRuns);
}

std::string Range(double mean, int lo, int hi, bool capped) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%.1f (%d–%d)", capped ? ">" : "", mean, lo, hi);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  bool perSeed = false;
  std::vector<size_t> chosen{0};  // the uniform draw, which the others are measured against
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto number = [&](const char* name, int& into) {
      const std::string prefix = std::string("--") + name + "=";
      if (arg.rfind(prefix, 0) != 0) return false;
      into = std::atoi(arg.c_str() + prefix.size());
      return true;
    };
    int j = static_cast<int>(jobs);
    if (number("seconds", seconds) || number("seeds", seedCount) || number("runs", maxRuns)) {
    } else if (number("jobs", j)) {
      jobs = static_cast<unsigned>(std::max(1, j));
    } else if (arg == "--per-seed") {
      perSeed = true;
    } else if (arg.rfind("--ways=", 0) == 0) {
      for (size_t from = 7; from <= arg.size();) {
        const size_t comma = std::min(arg.find(',', from), arg.size());
        const std::string name = arg.substr(from, comma - from);
        const auto it = std::find_if(Ways().begin(), Ways().end(),
                                     [&](const Way& w) { return w.name == name; });
        if (it == Ways().end()) {
          std::fprintf(stderr, "no way named \"%s\"\n", name.c_str());
          return 2;
        }
        if (it != Ways().begin()) chosen.push_back(static_cast<size_t>(it - Ways().begin()));
        from = comma + 1;
      }
    } else {
      std::fprintf(stderr,
                   "usage: course_simulation [--seconds=300] [--seeds=20] [--runs=300] "
                   "[--jobs=N] [--per-seed] [--ways=NAME,...]\n");
      return 2;
    }
  }
  if (seconds < 10 || seedCount < 1 || maxRuns <= kReport.back()) {
    std::fprintf(stderr, "--seconds needs 10 or more, --seeds 1 or more, --runs more than %d\n",
                 kReport.back());
    return 2;
  }

  if (chosen.size() == 1) {
    for (size_t w = 1; w < Ways().size(); ++w) chosen.push_back(w);
  }
  const size_t ways = chosen.size();
  const size_t models = std::size(kModels), kinds = Kinds().size();
  const size_t seeds = static_cast<size_t>(seedCount);
  std::vector<Task> tasks;
  for (size_t m = 0; m < models; ++m) {
    for (size_t k = 0; k < kinds; ++k) {
      for (size_t s = 0; s < seeds; ++s) {
        for (size_t w : chosen) tasks.push_back({m, k, s, w});
      }
    }
  }
  std::vector<Outcome> outcomes(tasks.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < tasks.size(); i = next++) {
        const Task& t = tasks[i];
        outcomes[i] = Simulate(kModels[t.model], Kinds()[t.kind], t.seed + 1, Ways()[t.way]);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  auto at = [&](size_t m, size_t k, size_t s, size_t w) -> const Outcome& {
    return outcomes[((m * kinds + k) * seeds + s) * ways + w];
  };

  std::printf(
      "%d s a run; seeds 1..%zu; goal 8000 keys/h (450 ms a key) at 98 %%; runs counted up to "
      "%d\n\n",
      seconds, seeds, maxRuns);

  if (perSeed) {
    std::printf(
        "| model | kind | seed | way | runs (learner) | runs (journal) | keys/h after %d "
        "| after %d |\n|---|---|---|---|---|---|---|---|\n",
        kReport[0], kReport[1]);
    for (size_t m = 0; m < models; ++m) {
      for (size_t k = 0; k < kinds; ++k) {
        for (size_t s = 0; s < seeds; ++s) {
          for (size_t w = 0; w < ways; ++w) {
            const Outcome& o = at(m, k, s, w);
            std::printf("| %s | %s | %zu | %s | %d | %d | %.0f | %.0f |\n", kModels[m].name,
                        Kinds()[k].name, s + 1, Ways()[chosen[w]].name.c_str(),
                        RunsOr(o.learnerRuns), RunsOr(o.journalRuns), o.speed[0], o.speed[1]);
          }
        }
      }
    }
    std::printf("\n");
  }

  // Each model, kind and way over the seeds.
  std::vector<Summary> summaries(models * kinds * ways);
  for (size_t m = 0; m < models; ++m) {
    for (size_t k = 0; k < kinds; ++k) {
      for (size_t w = 0; w < ways; ++w) {
        Summary& sum = summaries[(m * kinds + k) * ways + w];
        sum.learnerMin = sum.journalMin = maxRuns;
        for (size_t s = 0; s < seeds; ++s) {
          const Outcome& o = at(m, k, s, w);
          const Outcome& u = at(m, k, s, 0);
          const int l = RunsOr(o.learnerRuns), j = RunsOr(o.journalRuns);
          sum.learner += l;
          sum.journal += j;
          sum.learnerMin = std::min(sum.learnerMin, l);
          sum.learnerMax = std::max(sum.learnerMax, l);
          sum.journalMin = std::min(sum.journalMin, j);
          sum.journalMax = std::max(sum.journalMax, j);
          sum.learnerCapped = sum.learnerCapped || !o.learnerRuns;
          sum.journalCapped = sum.journalCapped || !o.journalRuns;
          sum.worseLearner += l > RunsOr(u.learnerRuns);
          sum.worseJournal += j > RunsOr(u.journalRuns);
          sum.moreLearner = std::max(sum.moreLearner, l - RunsOr(u.learnerRuns));
          sum.moreJournal = std::max(sum.moreJournal, j - RunsOr(u.journalRuns));
          for (size_t i = 0; i < kReport.size(); ++i) sum.speed[i] += o.speed[i];
          sum.presses += static_cast<double>(o.pressesToLast);
          sum.gateLag += o.gateLag;
          sum.gates += o.gates;
          sum.closings += o.closings;
        }
        sum.learner /= static_cast<double>(seeds);
        sum.journal /= static_cast<double>(seeds);
        for (double& v : sum.speed) v /= static_cast<double>(seeds);
        sum.presses /= static_cast<double>(seeds);
        sum.closings /= static_cast<double>(seeds);
      }
    }
  }
  auto summary = [&](size_t m, size_t k, size_t w) -> const Summary& {
    return summaries[(m * kinds + k) * ways + w];
  };

  std::printf(
      "Runs to goal, mean (range) over the seeds; seeds that took more runs than the uniform "
      "draw (the most more); keys/h on the ordinary drill's numbers after %d and %d runs; keys "
      "typed in %d runs; for the course, the runs each group opened after the learner's own "
      "values allowed it and the runs in which an open group closed again, a learner\n\n",
      kReport[0], kReport[1], kReport[1]);
  std::printf(
      "| model | kind | way | runs (learner) | worse | runs (journal) | worse | keys/h after "
      "%d | after %d | keys in %d runs | gate lag | closings |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|\n",
      kReport[0], kReport[1], kReport[1]);
  auto worse = [](int seeds, int most) {
    char text[24];
    std::snprintf(text, sizeof text, seeds > 0 ? "%d (+%d)" : "%d", seeds, most);
    return std::string(text);
  };
  for (size_t m = 0; m < models; ++m) {
    for (size_t k = 0; k < kinds; ++k) {
      for (size_t w = 0; w < ways; ++w) {
        const Summary& s = summary(m, k, w);
        char lag[16] = "-", closings[16] = "-";
        if (s.gates > 0) {
          std::snprintf(lag, sizeof lag, "%.1f", static_cast<double>(s.gateLag) / s.gates);
          std::snprintf(closings, sizeof closings, "%.1f", s.closings);
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %.0f | %.0f | %.0f | %s | %s |\n",
                    kModels[m].name, Kinds()[k].name, Ways()[chosen[w]].name.c_str(),
                    Range(s.learner, s.learnerMin, s.learnerMax, s.learnerCapped).c_str(),
                    worse(s.worseLearner, s.moreLearner).c_str(),
                    Range(s.journal, s.journalMin, s.journalMax, s.journalCapped).c_str(),
                    worse(s.worseJournal, s.moreJournal).c_str(), s.speed[0], s.speed[1], s.presses,
                    lag, closings);
      }
    }
  }

  // Each way's mean runs as a share of the uniform draw's, by the learner's
  // values (the journal's in brackets), and whether it wins everywhere.
  std::printf("\nRuns to goal as a share of the uniform draw's: learner's values (journal's)\n\n");
  std::printf("| way |");
  for (size_t m = 0; m < models; ++m) {
    for (size_t k = 0; k < kinds; ++k) std::printf(" %s, %s |", kModels[m].name, Kinds()[k].name);
  }
  std::printf(" wins everywhere |\n|---|");
  for (size_t i = 0; i < models * kinds; ++i) std::printf("---|");
  std::printf("---|\n");
  for (size_t w = 1; w < ways; ++w) {
    std::printf("| %s |", Ways()[chosen[w]].name.c_str());
    int misses = 0;
    for (size_t m = 0; m < models; ++m) {
      for (size_t k = 0; k < kinds; ++k) {
        // A quarter fewer where some way gets there; else fewer at all.
        double best = 1;
        for (size_t v = 1; v < ways; ++v) {
          best = std::min(best, summary(m, k, v).learner / summary(m, k, 0).learner);
        }
        const double needed = best <= 0.75 ? 0.75 : 1.0;
        const Summary& s = summary(m, k, w);
        const double learner = s.learner / summary(m, k, 0).learner;
        const double measured = s.journal / summary(m, k, 0).journal;
        const bool cell = learner <= needed && s.worseLearner == 0;
        misses += !cell;
        std::printf(" %.2f (%.2f)%s |", learner, measured, cell ? "" : " ✗");
      }
    }
    if (misses == 0) {
      std::printf(" yes |\n");
    } else {
      std::printf(" no, %d ✗ |\n", misses);
    }
  }
  return 0;
}

#include "Skill.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "JournalQuery.h"
#include "RunFilterSql.h"

namespace journal {

namespace {

constexpr uint16_t kDecimalKey = 0x6E;  // the keypad's decimal key as a virtual-key code

// The key index of a recorded key code or summary text; none for any other
// key. The keypad's decimal key is recorded as the point or the comma the
// layout gives it, or as its virtual-key code.
std::optional<size_t> KeyIndex(uint16_t code) {
  if (code >= '0' && code <= '9') return code - '0';
  if (code == '.' || code == ',' || code == kDecimalKey) return 10;
  return std::nullopt;
}

struct Sample {
  uint32_t ms;
  double weight;
};

// The value at which the running weight, in order of value, reaches half the
// whole; the mean of it and the next where half is met exactly, so that equal
// weights give the usual median.
double WeightedMedian(std::vector<Sample> samples) {
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
  double total = 0;
  for (const Sample& s : samples) total += s.weight;
  // Sums of weights carry rounding: half is met when within a billionth.
  const double half = total / 2;
  const double slack = total * 1e-9;
  double running = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    running += samples[i].weight;
    if (std::abs(running - half) <= slack && i + 1 < samples.size()) {
      return (samples[i].ms + samples[i + 1].ms) / 2.0;
    }
    if (running >= half) return samples[i].ms;
  }
  return 0;
}

}  // namespace

std::optional<size_t> SummaryKeyIndex(const std::string& key) {
  if (key == ".") return 10;
  if (key.size() != 1 || key[0] < '0' || key[0] > '9') return std::nullopt;
  return static_cast<size_t>(key[0] - '0');
}

std::optional<TimedKey> TimeOf(const KeyRecord& before, const KeyRecord& key) {
  const std::optional<size_t> index = KeyIndex(key.key);
  const std::optional<size_t> from = KeyIndex(before.key);
  if (!index || !from || before.position != key.position || key.ms < before.ms) {
    return std::nullopt;
  }
  return TimedKey{*index, key.ms - before.ms, *from};
}

std::vector<TimedKey> RunKeyTimes(Journal& journal, int64_t run) {
  // Whether a key's row holds what a key is, asked of the file: a damaged
  // figure would read as 0 (or wrap round) and pass for a time.
  static const std::string sql =
      "SELECT ms, position, key, typeof(ms) = 'integer' AND ms BETWEEN 0 AND 4294967295 AND "
      "typeof(position) = 'integer' AND typeof(key) = 'integer' "
      "FROM keys WHERE run = ? ORDER BY seq";
  std::vector<TimedKey> times;
  JournalQuery::Ask(journal, sql, [&](SQLite::Statement& q) {
    q.bind(1, run);
    // The keystroke before, when its row was whole.
    std::optional<KeyRecord> before;
    while (q.executeStep()) {
      if (q.getColumn(3).getInt() == 0) {
        before.reset();
        continue;
      }
      const KeyRecord key{q.getColumn(0).getUInt(), q.getColumn(1).getUInt(),
                          static_cast<uint16_t>(q.getColumn(2).getUInt()), false};
      if (before) {
        if (const std::optional<TimedKey> timed = TimeOf(*before, key)) times.push_back(*timed);
      }
      before = key;
    }
  });
  return times;
}

double SkillGoal::MsPerKey() const {
  return keystrokesPerHour > 0 ? 3'600'000.0 / static_cast<double>(keystrokesPerHour)
                               : std::numeric_limits<double>::infinity();
}

SkillGoal StoredGoal(Journal& journal) {
  SkillGoal goal;
  // A text or a blob reads as 0, which is no goal either.
  const std::optional<int64_t> rate = journal.Setting(kGoalRateSetting);
  if (rate && *rate >= 1 && *rate <= kMaxGoalRate) goal.keystrokesPerHour = *rate;
  const std::optional<int64_t> accuracy = journal.Setting(kGoalAccuracySetting);
  if (accuracy && *accuracy >= 1 && *accuracy <= kMaxGoalAccuracy) {
    goal.accuracy = static_cast<int32_t>(*accuracy);
  }
  return goal;
}

RunKeys ReadRunKeys(Journal& journal, int64_t run) {
  RunKeys keys;
  keys.times = RunKeyTimes(journal, run);
  JournalQuery::Ask(journal, kRunKeyStatsSql, [&](SQLite::Statement& q) {
    q.bind(1, run);
    while (q.executeStep()) {
      const std::optional<size_t> index = SummaryKeyIndex(q.getColumn(0).getString());
      const int64_t e = q.getColumn(1).getInt64();
      const int64_t m = q.getColumn(2).getInt64();
      if (!index || e < 0 || m < 0) continue;  // a damaged summary counts for nothing
      keys.counts.push_back({*index, e, m});
    }
  });
  return keys;
}

std::vector<RunStart> NewestRuns(Journal& journal, const RunFilter& filter, size_t limit) {
  std::vector<RunStart> runs;
  static const std::string newest =
      std::string("SELECT r.id, r.started_ms FROM runs r WHERE ") + kRunFilterSql +
      " ORDER BY r.started_ms DESC, r.id DESC LIMIT ?" + std::to_string(kRunFilterParameters + 1);
  JournalQuery::Ask(journal, newest, [&](SQLite::Statement& q) {
    BindRunFilter(q, filter);
    q.bind(kRunFilterParameters + 1, static_cast<int64_t>(std::min<size_t>(limit, INT64_MAX)));
    while (q.executeStep()) runs.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64()});
  });
  return runs;
}

Skills KeySkills(Journal& journal, const SkillGoal& goal, const SkillOptions& options,
                 const RunFilter& filter) {
  const std::vector<RunStart> runs = NewestRuns(journal, filter, options.maxRuns);
  RunKeys read;
  return SkillsOfRuns(
      [&](size_t age) -> const RunKeys* {
        if (age >= runs.size()) return nullptr;
        read = ReadRunKeys(journal, runs[age].id);
        return &read;
      },
      goal, options);
}

Skills SkillsOfRuns(const std::function<const RunKeys*(size_t age)>& run, const SkillGoal& goal,
                    const SkillOptions& options) {
  std::array<std::vector<Sample>, kSkillKeys> samples;
  std::array<std::array<std::vector<Sample>, kSkillKeys>, kSkillKeys> stepSamples;
  std::array<int64_t, kSkillKeys> expected{};
  std::array<double, kSkillKeys> weightedExpected{};
  std::array<double, kSkillKeys> weightedMissed{};

  for (size_t age = 0; age < options.maxRuns; ++age) {
    // Which keys this run still adds to: their times, and their accuracy.
    std::array<bool, kSkillKeys> timing{}, counting{};
    bool any = false;
    for (size_t k = 0; k < kSkillKeys; ++k) {
      timing[k] = samples[k].size() < options.maxSamples;
      counting[k] = options.accuracySamples > 0 ? expected[k] < options.accuracySamples : timing[k];
      any = any || timing[k] || counting[k];
    }
    if (!any) break;
    const RunKeys* keys = run(age);
    if (keys == nullptr) break;
    const double weight = options.halfLifeRuns > 0
                              ? std::exp2(-static_cast<double>(age) / options.halfLifeRuns)
                              : 1.0;

    // Newest keystrokes first, so that a key that fills up in this run keeps
    // the run's latest times.
    for (auto timed = keys->times.rbegin(); timed != keys->times.rend(); ++timed) {
      if (!timing[timed->key] || samples[timed->key].size() >= options.maxSamples) continue;
      samples[timed->key].push_back({timed->ms, weight});
      std::vector<Sample>& step = stepSamples[timed->from][timed->key];
      if (step.size() < options.maxSamples) step.push_back({timed->ms, weight});
    }
    for (const RunKeys::Count& count : keys->counts) {
      if (!counting[count.key]) continue;
      expected[count.key] = SaturatingAdd(expected[count.key], count.expected);
      weightedExpected[count.key] += weight * static_cast<double>(count.expected);
      weightedMissed[count.key] += weight * static_cast<double>(count.missed);
    }
  }

  Skills skills;
  for (size_t k = 0; k < kSkillKeys; ++k) {
    KeySkill& s = skills.keys[k];
    s.key = k < 10 ? std::string(1, static_cast<char>('0' + k)) : ".";
    s.samples = samples[k].size();
    s.expected = expected[k];
    s.measured = s.samples >= options.minSamples && s.samples > 0 &&
                 static_cast<size_t>(s.expected) >= options.minSamples && s.expected > 0;
    // The newest come first.
    if (options.medianSamples > 0 && samples[k].size() > options.medianSamples) {
      samples[k].resize(options.medianSamples);
    }
    // Each half's figure whenever it has samples at all: a window rates the
    // two halves apart, a key timed too seldom by its accuracy alone.
    if (!samples[k].empty()) s.medianMs = WeightedMedian(samples[k]);
    if (weightedExpected[k] > 0) {
      // "missed" counts every occurrence not typed as wanted, never more
      // than were expected.
      s.errorRate = std::min(1.0, weightedMissed[k] / weightedExpected[k]);
      s.accuracy = 1.0 - s.errorRate;
    }
  }
  for (size_t from = 0; from < kSkillKeys; ++from) {
    for (size_t to = 0; to < kSkillKeys; ++to) {
      StepSkill& step = skills.steps[from][to];
      step.samples = stepSamples[from][to].size();
      step.measured = step.samples >= options.minSamples && step.samples > 0;
      if (step.measured) step.medianMs = WeightedMedian(stepSamples[from][to]);
    }
  }
  return Rescored(std::move(skills), goal);
}

Skills Rescored(Skills skills, const SkillGoal& goal) {
  skills.goal = goal;
  skills.weakest.reset();
  const double goalMs = goal.MsPerKey();
  const double goalErrors = (100.0 - goal.accuracy) / 100.0;
  for (size_t k = 0; k < kSkillKeys; ++k) {
    KeySkill& s = skills.keys[k];
    if (!s.measured) continue;
    s.speedRatio = s.medianMs > 0 ? goalMs / s.medianMs : std::numeric_limits<double>::infinity();
    s.accuracyRatio =
        s.errorRate > 0 ? goalErrors / s.errorRate : std::numeric_limits<double>::infinity();
    s.score = std::min(s.speedRatio, s.accuracyRatio);
    if (!skills.weakest || s.score < skills.keys[*skills.weakest].score) skills.weakest = k;
  }
  return skills;
}

std::array<std::array<double, kSkillKeys>, kSkillKeys> StepWeights(const Skills& skills) {
  std::array<std::array<double, kSkillKeys>, kSkillKeys> weights;
  const double goalMs = skills.goal.MsPerKey();
  for (size_t from = 0; from < kSkillKeys; ++from) {
    for (size_t to = 0; to < kSkillKeys; ++to) {
      const StepSkill& step = skills.steps[from][to];
      double w = step.measured && std::isfinite(goalMs) ? step.medianMs / goalMs : 1.0;
      weights[from][to] = std::clamp(w, 1.0, kMaxStepWeight);
    }
  }
  return weights;
}

}  // namespace journal

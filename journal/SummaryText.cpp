#include "SummaryText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KeyRating.h"
#include "Words.h"

namespace journal {

namespace {

std::string Medians(const PracticeSummary& p) {
  if (p.recentCount == 0) {
    return p.runs == 0 ? "还没有练习。" : "还没有可比较的练习：确认过条目的练习才计入。";
  }
  const std::string recent =
      "近 " + std::to_string(p.recentCount) + " 次每小时按键中位数 " + Thousands(p.recentMedian);
  if (p.earlierCount == 0 || p.earlierMedian <= 0) return recent + "。";
  const long change = std::lround(100.0 * (p.recentMedian - p.earlierMedian) / p.earlierMedian);
  const std::string earlier = "之前 " + std::to_string(p.earlierCount) + " 次";
  if (change == 0) return recent + "，与" + earlier + "持平。";
  return recent + "，比" + earlier + (change > 0 ? "快 " : "慢 ") +
         std::to_string(std::labs(change)) + "%。";
}

// A figure stands apart from the word before it, a word does not:
// "合计 7 分钟", "合计不到 1 分钟".
std::string Total(int64_t ms) {
  const int64_t minutes = ms / 60'000;
  if (minutes < 1) return "合计不到 1 分钟";
  if (minutes < 60) return "合计 " + std::to_string(minutes) + " 分钟";
  return "合计 " + std::to_string(minutes / 60) + " 小时 " + std::to_string(minutes % 60) + " 分";
}

std::string Practice(const PracticeSummary& p) {
  return "共练习 " + std::to_string(p.runs) + " 次，" + Total(p.practiceMs) + "；近 7 天 " +
         std::to_string(p.runsLastWeek) + " 次。";
}

// When a key is rated, in each half.
std::string RatedFrom() {
  const std::string least = std::to_string(kMinKeySamples);
  return "（计时满 " + least + " 次评速度，在题目中出现满 " + least + " 次评正确率）";
}

struct RatedKey {
  size_t index;
  const KeySkill* skill;
  KeyRating rating;
};

// A key short of the goal with the figures of the halves rated, and the
// half not rated yet if any.
std::string ShortKey(const RatedKey& key) {
  std::vector<std::string> halves;
  const KeySkill& s = *key.skill;
  if (key.rating.speed.rated) {
    halves.push_back("中位 " + Whole(s.medianMs) + " 毫秒，计时 " + std::to_string(s.samples) +
                     " 次");
  }
  if (key.rating.accuracy.rated) {
    halves.push_back("正确率 " + Fixed(100.0 * s.accuracy, 1) + "%，出现 " +
                     std::to_string(s.expected) + " 次");
  }
  if (!key.rating.speed.rated) halves.push_back("速度未评定");
  if (!key.rating.accuracy.rated) halves.push_back("正确率未评定");
  std::string text = KeyName(key.index) + "（";
  for (size_t i = 0; i < halves.size(); ++i) text += (i > 0 ? "；" : "") + halves[i];
  return text + "）";
}

// The keys at the goal that are so in one half only, as that half's
// words: "（5 6 的速度还未评定）".
std::string HalfRatedOnly(const std::vector<RatedKey>& rated) {
  std::vector<size_t> speedless, accuracyless;
  for (const RatedKey& key : rated) {
    if (!key.rating.speed.rated) speedless.push_back(key.index);
    if (!key.rating.accuracy.rated) accuracyless.push_back(key.index);
  }
  std::vector<std::string> parts;
  if (!speedless.empty()) parts.push_back(KeyNames(speedless) + " 的速度还未评定");
  if (!accuracyless.empty()) parts.push_back(KeyNames(accuracyless) + " 的正确率还未评定");
  if (parts.empty()) return {};
  return "（" + parts.front() + (parts.size() > 1 ? "，" + parts.back() : "") + "）";
}

std::string WeakKeys(const std::optional<Skills>& skills, const SkillGoal& goal) {
  if (!skills) return "各键的快慢和正确率：正在统计…";
  std::vector<RatedKey> rated;
  size_t unrated = 0;
  for (size_t k = 0; k < kSkillKeys; ++k) {
    const KeyRating rating = RateKey(skills->keys[k], goal);
    if (rating.Rated()) {
      rated.push_back({k, &skills->keys[k], rating});
    } else {
      ++unrated;
    }
  }
  if (rated.empty()) return "各键都还未评定" + RatedFrom() + "。";
  std::vector<RatedKey> short_;
  for (const RatedKey& key : rated) {
    if (key.rating.Short()) short_.push_back(key);
  }
  std::stable_sort(short_.begin(), short_.end(), [](const RatedKey& a, const RatedKey& b) {
    return a.rating.Score() < b.rating.Score();
  });
  std::string text;
  if (short_.empty()) {
    text = "已评定的 " + std::to_string(rated.size()) + " 个键都达到了目标" + HalfRatedOnly(rated);
  } else {
    text = "离目标最远的键：";
    for (size_t i = 0; i < short_.size() && i < kWeakKeysShown; ++i) {
      text += (i > 0 ? "、" : "") + ShortKey(short_[i]);
    }
  }
  if (unrated > 0) text += "；另有 " + std::to_string(unrated) + " 个键还未评定" + RatedFrom();
  return text + "。";
}

std::string GoalLine(const SummaryFacts& f) {
  std::string text = "目标每小时按键 " + Thousands(static_cast<double>(f.goal.keystrokesPerHour)) +
                     "，正确率 " + std::to_string(f.goal.accuracy) + "%。" +
                     ForecastText(f.forecast, f.goal, f.skills ? &*f.skills : nullptr);
  if (f.forecast.outcome == GoalForecast::Outcome::InRuns) {
    text += ExpectedDateText(f.forecast.runs, f.pace, f.nowUtcMs);
  }
  return text;
}

}  // namespace

std::vector<std::string> SummaryLines(const SummaryFacts& facts) {
  return {Medians(facts.practice), Practice(facts.practice), WeakKeys(facts.skills, facts.goal),
          GoalLine(facts)};
}

}  // namespace journal

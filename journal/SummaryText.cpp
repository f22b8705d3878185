#include "SummaryText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ExamKinds.h"
#include "ExamScore.h"
#include "ExamWords.h"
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

// How many exams of each kind, in the order of kExamKinds, and how much
// time they took.
std::string ExamCounts(const std::vector<RunRow>& exams, int64_t nowUtcMs) {
  if (exams.empty()) return "还没有考核。";
  std::vector<std::string> kinds;
  for (const ExamKindEntry& kind : kExamKinds) {
    const auto count = std::count_if(exams.begin(), exams.end(), [&kind](const RunRow& run) {
      return run.exam && run.exam->kind == kind.kind;
    });
    if (count > 0) kinds.push_back(std::string(kind.name) + " " + std::to_string(count) + " 次");
  }
  const PracticeSummary time = Summarize(exams, nowUtcMs);
  std::string text = "共 " + std::to_string(exams.size()) + " 次考核";
  if (!kinds.empty()) {
    text += "（";
    for (size_t i = 0; i < kinds.size(); ++i) text += (i > 0 ? "，" : "") + kinds[i];
    text += "）";
  }
  return text + "，" + Total(time.practiceMs) + "；近 7 天 " + std::to_string(time.runsLastWeek) +
         " 次。";
}

// The best net speed and the latest exam with figures.
std::string ExamBestAndLatest(const std::vector<const RunRow*>& compared) {
  if (compared.empty()) return "还没有可比较的考核：确认过条目（加总为列）的考核才计入。";
  const RunRow* best = compared.front();
  for (const RunRow* run : compared) {
    if (run->exam->score.netKph > best->exam->score.netKph) best = run;
  }
  const RunRow& latest = *compared.back();
  const ExamScore& score = latest.exam->score;
  return "最高" + ExamFigureText("net_kph", best->exam->score.netKph) + "（" +
         ExamKindName(best->exam->kind) + "）；最近一次（" + ExamKindName(latest.exam->kind) +
         "）：" + ExamFigureText("net_kph", score.netKph) + "，" +
         ExamFigureText("accuracy_permille", score.accuracyPermille) + "，评定“" +
         RatingOf(score).name + "”。";
}

// The newest exams' ratings, and the norms they are rated by.
std::string ExamRatings(const std::vector<const RunRow*>& compared) {
  std::string norms = "评定标准：";
  bool first = true;
  for (const ExamRating& rating : kExamRatings) {
    if (rating.leastNetKph == 0) continue;  // the rating below all others
    norms += std::string(first ? "" : "；") + rating.name + "为" + rating.meaning;
    first = false;
  }
  norms += "。";
  if (compared.empty()) return norms;
  const size_t newest = std::min(compared.size(), kSummaryWindow);
  std::vector<std::string> counts;
  for (const ExamRating& rating : kExamRatings) {
    const auto count = std::count_if(
        compared.end() - static_cast<std::ptrdiff_t>(newest), compared.end(),
        [&rating](const RunRow* run) { return &RatingOf(run->exam->score) == &rating; });
    if (count > 0) counts.push_back(std::string(rating.name) + " " + std::to_string(count) + " 次");
  }
  std::string text = "近 " + std::to_string(newest) + " 次的评定：";
  for (size_t i = 0; i < counts.size(); ++i) text += (i > 0 ? "，" : "") + counts[i];
  return text + "。" + norms;
}

}  // namespace

std::vector<std::string> ExamSummaryLines(const std::vector<RunRow>& exams, int64_t nowUtcMs) {
  std::vector<const RunRow*> compared;
  for (const RunRow& run : exams) {
    if (run.exam && HasFigures(run)) compared.push_back(&run);
  }
  return {ExamCounts(exams, nowUtcMs), ExamBestAndLatest(compared), ExamRatings(compared),
          "考核按条目评分，不按键统计：键位图、目标和课程只看练习，选别的方式即可查看。"};
}

std::vector<std::string> SummaryLines(const SummaryFacts& facts) {
  return {Medians(facts.practice), Practice(facts.practice), WeakKeys(facts.skills, facts.goal),
          GoalLine(facts)};
}

}  // namespace journal

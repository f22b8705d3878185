#include "ExamWords.h"

#include <cmath>

#include "ExamKinds.h"
#include "ExamScore.h"
#include "Words.h"

namespace journal {

namespace {

const ExamFigure& Figure(const char* column) {
  // Every column asked for here is one of the table's.
  return *ExamFigureOf(column);
}

// The best rating, whose norms the chart draws.
const ExamRating& Good() {
  return kExamRatings[0];
}

// A norm's accuracy as the rating states it: a whole percent without its
// tenth ("98%").
std::string NormAccuracyText(int32_t permille) {
  return permille % 10 == 0 ? std::to_string(permille / 10) + "%" : ExamAccuracyText(permille);
}

std::string NormText() {
  return "“" + std::string(Good().name) + "”的标准：" +
         ExamFigureText("net_kph", Good().leastNetKph) + "，" + Figure("accuracy_permille").label +
         " " + NormAccuracyText(Good().leastAccuracyPermille);
}

// The exams with figures among `exams`, the newest `window` of them.
std::vector<const RunRow*> Newest(const std::vector<RunRow>& exams, size_t window) {
  std::vector<const RunRow*> newest;
  for (auto run = exams.rbegin(); run != exams.rend() && newest.size() < window; ++run) {
    if (run->exam && HasFigures(*run)) newest.push_back(&*run);
  }
  return newest;
}

}  // namespace

std::string ExamKindName(int32_t kind) {
  const ExamKindEntry* entry = ExamKindOf(kind);
  return entry != nullptr ? entry->name : std::to_string(kind);
}

std::string ExamAccuracyText(int64_t permille) {
  return Tenths(permille) + "%";
}

std::string ExamFigureText(const char* column, int64_t value) {
  const ExamFigure& figure = Figure(column);
  const std::string unit = figure.unit;
  if (unit == "%") {
    return std::string(figure.label) + " " + ExamAccuracyText(value);
  }
  return std::string(figure.label) + " " + Thousands(static_cast<double>(value)) +
         (unit.empty() ? "" : " " + unit);
}

std::string ExamWithoutFiguresText() {
  return "：考核结束时还没有确认过任何条目（加总为列），不计入走势和最佳";
}

std::string ExamBestsText(const PersonalBests& bests, size_t exams) {
  std::vector<std::string> parts;
  if (bests.keysPerHour) {
    parts.push_back("最高" + ExamFigureText("net_kph", bests.keysPerHour->keysPerHour));
  }
  if (bests.accuracy) {
    parts.push_back("最高" + ExamFigureText("accuracy_permille", AccuracyTenths(*bests.accuracy)));
  }
  if (parts.empty()) {
    return exams == 0 ? "所选条件下没有考核。" : "所选条件下的考核都没有确认过条目（加总为列）。";
  }
  std::string text = "考核最佳（★）：";
  for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "，" : "") + parts[i];
  return text;
}

ExamTrendWords TrendWordsOfExams(size_t window) {
  const std::string net = Figure("net_kph").label;
  const std::string accuracy = Figure("accuracy_permille").label;
  const std::string median = " 近 " + std::to_string(window) + " 次中位数";
  const std::string good = "“" + std::string(Good().name) + "”的";
  return {"考核走势（虚线为" + NormText() + "）",
          Figure("net_kph").name,
          net,
          net + median,
          accuracy + median,
          "各次考核的" + net,
          "各次考核的" + accuracy,
          good + net,
          good + accuracy};
}

SkillGoal ExamNorm() {
  return SkillGoal{Good().leastNetKph, Good().leastAccuracyPermille / 10};
}

std::string ExamPointText(const RunRow& run) {
  const char* mode = RunModeNameOf(run.mode);
  std::string text = std::string(mode != nullptr ? mode : "") + " · " +
                     (run.exam ? ExamKindName(run.exam->kind) : std::string()) + "\n";
  if (!run.exam) return text;
  const ExamScore& score = run.exam->score;
  return text + ExamFigureText("net_kph", score.netKph) + "，" +
         ExamFigureText("gross_kph", score.grossKph) + "，" +
         ExamFigureText("accuracy_permille", score.accuracyPermille) + "，评定“" +
         RatingOf(score).name + "”";
}

std::string ExamTrendText(const std::vector<RunRow>& exams, size_t window) {
  const std::string norm = "虚线为" + NormText() + "。";
  const std::vector<const RunRow*> newest = Newest(exams, window);
  if (newest.empty()) return "没有可比较的考核。" + norm;
  size_t compared = 0;
  for (const RunRow& run : exams) compared += run.exam && HasFigures(run) ? 1 : 0;
  std::vector<double> rates, accuracies;
  for (const RunRow* run : newest) {
    rates.push_back(static_cast<double>(run->exam->score.netKph));
    accuracies.push_back(run->exam->score.accuracyPermille);
  }
  const ExamScore& last = newest.front()->exam->score;
  return "共 " + std::to_string(compared) + " 次考核。最近一次（" +
         ExamKindName(newest.front()->exam->kind) + "）" + ExamFigureText("net_kph", last.netKph) +
         "，" + ExamFigureText("accuracy_permille", last.accuracyPermille) + "；近 " +
         std::to_string(newest.size()) + " 次的中位数：" +
         ExamFigureText("net_kph", std::llround(Median(rates))) + "，" +
         Figure("accuracy_permille").label + " " + Fixed(Median(accuracies) / 10, 1) + "%。" + norm;
}

}  // namespace journal

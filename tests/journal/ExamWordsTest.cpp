// The exams as the journal's window speaks of them, from exam figures
// written out by hand (not worked out by ScoreOf): the summary, the bests,
// the chart's words, each in the exam's own terms and rated by its norms.

#include "ExamWords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExamKinds.h"
#include "SummaryText.h"

namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kNow = 1'767'000'000'000;

// An exam of 5 minutes that ran to its time, started `daysAgo` days before
// kNow, with its figures as given.
journal::RunRow Exam(int32_t kind, int daysAgo, int64_t gross, int64_t net, int32_t permille,
                     int64_t confirmed = 2) {
  static int64_t id = 0;
  journal::RunRow run;
  run.id = ++id;
  run.mode = journal::kExamRun;
  run.startedUtcMs = kNow - daysAgo * kDayMs;
  run.lengthSeconds = 300;
  run.elapsedMs = 300'000;
  run.keysPerHour = net;
  run.accuracy = permille / 10;
  journal::ExamFigures exam;
  exam.kind = kind;
  exam.score.lengthSeconds = 300;
  exam.score.grossKph = gross;
  exam.score.netKph = net;
  exam.score.accuracyPermille = permille;
  exam.score.confirmed = confirmed;
  run.exam = std::make_shared<const journal::ExamFigures>(exam);
  return run;
}

// Three exams, oldest first, as the window's test types them:
//   编号, 9 days ago: 18 keys, 9 of the right entry: gross 216, net 108,
//     1 of 2 right, 500 ‰ (50.0 %): below average;
//   编号, 3 days ago: 140 entries of 6 keys right, 1 wrong: 846 keys, gross
//     846 × 12 = 10,152, net 840 × 12 = 10,080, 140 of 141 right, 992 ‰
//     (99.2 %): good (at least 10,000 and 98 %);
//   加总, 1 day ago: 105 keys, 48 of the right column: gross 1,260, net
//     576, 1 column of 2 right, 500 ‰: below average.
std::vector<journal::RunRow> HandExams() {
  return {Exam(ExamReference, 9, 216, 108, 500), Exam(ExamReference, 3, 10'152, 10'080, 992, 141),
          Exam(ExamAdding, 1, 1'260, 576, 500)};
}

const std::string kNorms =
    "评定标准：良好为净速度不低于10000击键/小时，正确率不低于98%；"
    "平均为净速度不低于8000击键/小时。";
const std::string kNotCounted =
    "考核按条目评分，不按键统计：键位图、目标和课程只看练习，选别的方式即可查看。";

TEST(ExamWordsTest, the_summary_speaks_of_exams_by_their_own_figures) {
  struct Case {
    const char* name;
    std::vector<journal::RunRow> exams;
    std::vector<std::string> lines;
  };
  std::vector<journal::RunRow> ratedByTheNewest;
  // Two good exams, then ten just short of good in accuracy (97.9 %) or at
  // the least net speed of average: only the newest ten are counted.
  for (int i = 0; i < 2; ++i)
    ratedByTheNewest.push_back(Exam(ExamAmount, 30, 12'000, 12'000, 1000));
  for (int i = 0; i < 10; ++i) {
    ratedByTheNewest.push_back(i % 2 == 0 ? Exam(ExamMixed, 2, 10'000, 10'000, 979)
                                          : Exam(ExamMixed, 2, 8'000, 8'000, 1000));
  }
  const Case cases[] = {
      {"the hand exams",
       HandExams(),
       {"共 3 次考核（编号 2 次，加总 1 次），合计 15 分钟；近 7 天 2 次。",
        "最高净速度 10,080 击键/小时（编号）；最近一次（加总）：净速度 576 击键/小时，"
        "正确率 50.0%，评定“低于平均”。",
        "近 3 次的评定：良好 1 次，低于平均 2 次。" + kNorms, kNotCounted}},
      {"only the newest ten rated",
       ratedByTheNewest,
       {"共 12 次考核（金额 2 次，混合 10 次），合计 1 小时 0 分；近 7 天 10 次。",
        "最高净速度 12,000 击键/小时（金额）；最近一次（混合）：净速度 8,000 击键/小时，"
        "正确率 100.0%，评定“平均”。",
        "近 10 次的评定：平均 10 次。" + kNorms, kNotCounted}},
      {"nothing confirmed",
       {Exam(ExamAdding, 0, 240, 0, 0, 0)},
       {"共 1 次考核（加总 1 次），合计 5 分钟；近 7 天 1 次。",
        "还没有可比较的考核：确认过条目（加总为列）的考核才计入。", kNorms, kNotCounted}},
      {"no exams",
       {},
       {"还没有考核。", "还没有可比较的考核：确认过条目（加总为列）的考核才计入。", kNorms,
        kNotCounted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journal::ExamSummaryLines(c.exams, kNow), c.lines);
  }
}

TEST(ExamWordsTest, the_bests_are_the_exams_own_with_the_accuracy_to_its_tenth) {
  const std::vector<journal::RunRow> exams = HandExams();
  // 97.9 % after 97.1 %, both 97 in whole percent: the later one is best.
  const std::vector<journal::RunRow> close = {Exam(ExamAmount, 2, 9'000, 9'000, 971),
                                              Exam(ExamAmount, 1, 8'000, 8'000, 979)};
  struct Case {
    const char* name;
    journal::PersonalBests bests;
    size_t shown;
    std::string line;
  };
  const Case cases[] = {
      {"the hand exams", journal::Bests(exams), 3,
       "考核最佳（★）：最高净速度 10,080 击键/小时，最高正确率 99.2%"},
      {"tenths apart", journal::Bests(close), 2,
       "考核最佳（★）：最高净速度 9,000 击键/小时，最高正确率 97.9%"},
      {"none confirmed", journal::Bests({Exam(ExamAdding, 0, 240, 0, 0, 0)}), 1,
       "所选条件下的考核都没有确认过条目（加总为列）。"},
      {"none", {}, 0, "所选条件下没有考核。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journal::ExamBestsText(c.bests, c.shown), c.line);
  }
  EXPECT_EQ(journal::Bests(close).accuracy->id, close[1].id);
}

TEST(ExamWordsTest, the_chart_names_net_speed_and_draws_the_norms_of_good) {
  const journal::ExamTrendWords words = journal::TrendWordsOfExams(10);
  EXPECT_EQ(words.title, "考核走势（虚线为“良好”的标准：净速度 10,000 击键/小时，正确率 98%）");
  EXPECT_EQ(words.rateAxis, "净速度（击键/小时）");
  EXPECT_EQ(words.rate, "净速度");
  EXPECT_EQ(words.rateMedian, "净速度 近 10 次中位数");
  EXPECT_EQ(words.accuracyMedian, "正确率 近 10 次中位数");
  EXPECT_EQ(words.rateDots, "各次考核的净速度");
  EXPECT_EQ(words.accuracyDots, "各次考核的正确率");
  EXPECT_EQ(words.normRate, "“良好”的净速度");
  EXPECT_EQ(words.normAccuracy, "“良好”的正确率");
  EXPECT_EQ(journal::ExamNorm().keystrokesPerHour, 10'000);
  EXPECT_EQ(journal::ExamNorm().accuracy, 98);

  const std::vector<journal::RunRow> exams = HandExams();
  EXPECT_EQ(journal::ExamPointText(exams[1]),
            "考核 · 编号\n净速度 10,080 击键/小时，总速度 10,152 击键/小时，正确率 99.2%，"
            "评定“良好”");
  // Medians of 108, 10,080, 576 and of 500, 992, 500 ‰; of the newest two
  // (10,080 and 576; 992 and 500 ‰) halfway.
  const std::string norm = "虚线为“良好”的标准：净速度 10,000 击键/小时，正确率 98%。";
  EXPECT_EQ(journal::ExamTrendText(exams, 10),
            "共 3 次考核。最近一次（加总）净速度 576 击键/小时，正确率 50.0%；"
            "近 3 次的中位数：净速度 576 击键/小时，正确率 50.0%。" +
                norm);
  EXPECT_EQ(journal::ExamTrendText(exams, 2),
            "共 3 次考核。最近一次（加总）净速度 576 击键/小时，正确率 50.0%；"
            "近 2 次的中位数：净速度 5,328 击键/小时，正确率 74.6%。" +
                norm);
  EXPECT_EQ(journal::ExamTrendText({}, 10), "没有可比较的考核。" + norm);
}

}  // namespace

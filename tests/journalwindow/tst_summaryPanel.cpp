// The journal window's summary in words, from figures worked out by hand:
// each sentence a learner reads first, at its edges (no earlier runs, no
// change, slower; practice under a minute and over an hour; keys not yet
// rated; a goal date within the year and in the next).

#include <QtTest>

#include "SummaryPanel.h"

namespace {

journal::PracticeSummary Practice(size_t recent, double recentMedian, size_t earlier,
                                  double earlierMedian) {
  journal::PracticeSummary p;
  p.runs = recent + earlier;
  p.recentCount = recent;
  p.recentMedian = recentMedian;
  p.earlierCount = earlier;
  p.earlierMedian = earlierMedian;
  return p;
}

SummaryPanel::Facts Facts() {
  SummaryPanel::Facts f;
  f.today = QDate(2026, 12, 16);
  return f;
}

journal::KeySkill Key(const char* name, double score, double medianMs, double accuracy,
                      size_t samples) {
  journal::KeySkill key;
  key.key = name;
  key.measured = true;
  key.score = score;
  key.medianMs = medianMs;
  key.accuracy = accuracy;
  key.samples = samples;
  return key;
}

}  // namespace

Q_DECLARE_METATYPE(journal::PracticeSummary)

class SummaryPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void newest_runs_against_those_before_data() {
    QTest::addColumn<journal::PracticeSummary>("practice");
    QTest::addColumn<QString>("line");
    QTest::newRow("faster") << Practice(10, 10650, 10, 10240)
                            << "近 10 次每小时按键中位数 10,650，比之前 10 次快 4%。";
    QTest::newRow("slower") << Practice(10, 9000, 4, 10000)
                            << "近 10 次每小时按键中位数 9,000，比之前 4 次慢 10%。";
    QTest::newRow("same") << Practice(10, 8001, 10, 8000)
                          << "近 10 次每小时按键中位数 8,001，与之前 10 次持平。";
    QTest::newRow("nothing before")
        << Practice(3, 7200.5, 0, 0) << "近 3 次每小时按键中位数 7,201。";
    journal::PracticeSummary idle;
    idle.runs = 2;
    QTest::newRow("runs without entries") << idle << "还没有可比较的练习：确认过条目的练习才计入。";
    QTest::newRow("no runs") << journal::PracticeSummary{} << "还没有练习。";
  }
  void newest_runs_against_those_before() {
    QFETCH(journal::PracticeSummary, practice);
    QFETCH(QString, line);
    SummaryPanel::Facts f = Facts();
    f.practice = practice;
    QCOMPARE(SummaryLines(f).at(0), line);
  }

  void practice_so_far_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("line");
    QTest::newRow("seconds") << qint64{59'999} << "共练习 8 次，合计 不到 1 分钟；近 7 天 4 次。";
    QTest::newRow("minutes") << qint64{450'000} << "共练习 8 次，合计 7 分钟；近 7 天 4 次。";
    QTest::newRow("hours") << qint64{3 * 3'600'000 + 5 * 60'000 + 59'000}
                           << "共练习 8 次，合计 3 小时 5 分；近 7 天 4 次。";
  }
  void practice_so_far() {
    QFETCH(qint64, ms);
    QFETCH(QString, line);
    SummaryPanel::Facts f = Facts();
    f.practice.runs = 8;
    f.practice.runsLastWeek = 4;
    f.practice.practiceMs = ms;
    QCOMPARE(SummaryLines(f).at(1), line);
  }

  void weak_keys_ranked_with_their_samples() {
    SummaryPanel::Facts f = Facts();
    QCOMPARE(SummaryLines(f).at(2), QStringLiteral("各键的快慢和正确率：正在统计…"));
    f.skills.emplace();
    for (size_t i = 0; i < journal::kSkillKeys; ++i) f.skills->keys[i].key = std::to_string(i);
    // The summary rates keys from their timed samples, unlike the keypad
    // map's error view, which rates them from how often they were expected:
    // it says which it lacks.
    QCOMPARE(SummaryLines(f).at(2), QStringLiteral("各键计时样本都还不足（满 20 次才评定）。"));
    f.skills->keys[4].samples = 30;
    f.skills->keys[4].expected = 12;
    QCOMPARE(SummaryLines(f).at(2),
             QStringLiteral("各键都还未评定：10 个键计时样本不足，1 个键在题目中出现的次数不足"
                            "（满 20 次才评定）。"));
    f.skills->keys[4] = {};
    f.skills->keys[4].key = "4";
    // Four keys below the goal, one at it: the three furthest, furthest
    // first; the other six not rated.
    f.skills->keys[8] = Key("8", 0.80, 520.4, 0.95, 143);
    f.skills->keys[3] = Key("3", 0.90, 480, 0.991, 60);
    f.skills->keys[5] = Key("5", 1.20, 300, 1.0, 400);
    f.skills->keys[0] = Key("0", 0.95, 470, 0.97, 25);
    f.skills->keys[1] = Key("1", 0.85, 500, 0.96, 88);
    QCOMPARE(SummaryLines(f).at(2),
             QStringLiteral("离目标最远的键：8（中位 520 毫秒，正确率 95.0%，样本 143）、"
                            "1（中位 500 毫秒，正确率 96.0%，样本 88）、"
                            "3（中位 480 毫秒，正确率 99.1%，样本 60）；"
                            "另有 6 个键计时样本不足（满 20 次才评定）。"));
    for (journal::KeySkill& key : f.skills->keys) {
      if (key.measured) key.score = 1;
    }
    QCOMPARE(
        SummaryLines(f).at(2),
        QStringLiteral("已评定的 5 个键都达到了目标；另有 6 个键计时样本不足（满 20 次才评定）。"));
  }

  void goal_with_an_expected_date_data() {
    QTest::addColumn<qint64>("runs");
    QTest::addColumn<int>("lastFourWeeks");
    QTest::addColumn<QString>("date");
    // 14 runs in 28 days: one every other day.
    QTest::newRow("this year") << qint64{6} << 14
                               << "照近 4 周每周约 3.5 次的练习，约在 12 月 28 日。";
    QTest::newRow("next year") << qint64{40} << 14
                               << "照近 4 周每周约 3.5 次的练习，约在 2027 年 3 月 6 日。";
    QTest::newRow("no recent practice") << qint64{6} << 0 << "";
  }
  void goal_with_an_expected_date() {
    QFETCH(qint64, runs);
    QFETCH(int, lastFourWeeks);
    QFETCH(QString, date);
    SummaryPanel::Facts f = Facts();
    f.goal = journal::SkillGoal{8500, 97};
    f.forecast.outcome = journal::GoalForecast::Outcome::InRuns;
    f.forecast.runs = runs;
    f.practice.runsLast28Days = static_cast<size_t>(lastFourWeeks);
    QCOMPARE(SummaryLines(f).at(3),
             QStringLiteral("目标每小时按键 8,500，正确率 97%。按目前进度，约再练 %1 次可达目标。")
                     .arg(runs) +
                 date);
  }
};

QTEST_MAIN(SummaryPanelTest)
#include "tst_summaryPanel.moc"

#include "SummaryPanel.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString Thousands(double value) {
  return QLocale(QLocale::Chinese, QLocale::China)
      .toString(static_cast<qint64>(std::lround(value)));
}

QString Medians(const journal::PracticeSummary& p) {
  if (p.recentCount == 0) {
    return p.runs == 0 ? QStringLiteral("还没有练习。")
                       : QStringLiteral("还没有可比较的练习：确认过条目的练习才计入。");
  }
  const QString recent = QStringLiteral("近 %1 次每小时按键中位数 %2")
                             .arg(p.recentCount)
                             .arg(Thousands(p.recentMedian));
  if (p.earlierCount == 0 || p.earlierMedian <= 0) return recent + QStringLiteral("。");
  const long change = std::lround(100.0 * (p.recentMedian - p.earlierMedian) / p.earlierMedian);
  if (change == 0) {
    return recent + QStringLiteral("，与之前 %1 次持平。").arg(p.earlierCount);
  }
  return recent + QStringLiteral("，比之前 %1 次%2 %3%。")
                      .arg(p.earlierCount)
                      .arg(change > 0 ? QStringLiteral("快") : QStringLiteral("慢"))
                      .arg(std::labs(change));
}

QString Duration(int64_t ms) {
  const int64_t minutes = ms / 60'000;
  if (minutes < 1) return QStringLiteral("不到 1 分钟");
  if (minutes < 60) return QStringLiteral("%1 分钟").arg(minutes);
  return QStringLiteral("%1 小时 %2 分").arg(minutes / 60).arg(minutes % 60);
}

QString Practice(const journal::PracticeSummary& p) {
  return QStringLiteral("共练习 %1 次，合计 %2；近 7 天 %3 次。")
      .arg(p.runs)
      .arg(Duration(p.practiceMs))
      .arg(p.runsLastWeek);
}

// The keys not rated yet, by why: too few timed samples, or timed often
// enough but too seldom in a target to rate its accuracy.
struct Unrated {
  explicit Unrated(const journal::Skills& skills) {
    for (const journal::KeySkill& key : skills.keys) {
      if (!key.measured) ++(key.samples < journal::SkillOptions{}.minSamples ? fewTimed : fewSeen);
    }
  }
  QStringList Why() const {
    QStringList why;
    if (fewTimed > 0) why << QStringLiteral("%1 个键计时样本不足").arg(fewTimed);
    if (fewSeen > 0) why << QStringLiteral("%1 个键在题目中出现的次数不足").arg(fewSeen);
    return why;
  }
  size_t fewTimed = 0;
  size_t fewSeen = 0;
};

QString WeakKeys(const std::optional<journal::Skills>& skills) {
  if (!skills) return QStringLiteral("各键的快慢和正确率：正在统计…");
  std::vector<const journal::KeySkill*> measured;
  for (const journal::KeySkill& key : skills->keys) {
    if (key.measured) measured.push_back(&key);
  }
  const Unrated unrated(*skills);
  const QString least =
      QStringLiteral("（满 %1 次才评定）").arg(journal::SkillOptions{}.minSamples);
  if (measured.empty()) {
    if (unrated.fewSeen == 0) {
      return QStringLiteral("各键计时样本都还不足") + least + QStringLiteral("。");
    }
    return QStringLiteral("各键都还未评定：") + unrated.Why().join(QStringLiteral("，")) + least +
           QStringLiteral("。");
  }
  std::stable_sort(
      measured.begin(), measured.end(),
      [](const journal::KeySkill* a, const journal::KeySkill* b) { return a->score < b->score; });
  QStringList weak;
  for (const journal::KeySkill* key : measured) {
    if (key->score >= 1 || weak.size() == static_cast<qsizetype>(kWeakKeysShown)) break;
    weak << QStringLiteral("%1（中位 %2 毫秒，正确率 %3%，样本 %4）")
                .arg(QString::fromStdString(key->key))
                .arg(std::lround(key->medianMs))
                .arg(100.0 * key->accuracy, 0, 'f', 1)
                .arg(key->samples);
  }
  QString text = weak.isEmpty()
                     ? QStringLiteral("已评定的 %1 个键都达到了目标").arg(measured.size())
                     : QStringLiteral("离目标最远的键：") + weak.join(QStringLiteral("、"));
  if (unrated.fewTimed + unrated.fewSeen > 0) {
    text += QStringLiteral("；另有 ") + unrated.Why().join(QStringLiteral("、")) + least;
  }
  return text + QStringLiteral("。");
}

QString GoalLine(const SummaryPanel::Facts& f) {
  QString text = QStringLiteral("目标每小时按键 %1，正确率 %2%。")
                     .arg(Thousands(static_cast<double>(f.goal.keystrokesPerHour)))
                     .arg(f.goal.accuracy) +
                 QString::fromStdString(journal::ForecastText(f.forecast, f.goal));
  if (f.forecast.outcome == journal::GoalForecast::Outcome::InRuns &&
      f.practice.runsLast28Days > 0 && f.today.isValid()) {
    // At the pace of the last four weeks.
    const double perDay = static_cast<double>(f.practice.runsLast28Days) / 28.0;
    const auto days = static_cast<qint64>(std::ceil(static_cast<double>(f.forecast.runs) / perDay));
    const QDate when = f.today.addDays(days);
    text += QStringLiteral("照近 4 周每周约 %1 次的练习，约在 %2。")
                .arg(perDay * 7, 0, 'f', 1)
                .arg(when.year() == f.today.year()
                         ? when.toString(QStringLiteral("M 月 d 日"))
                         : when.toString(QStringLiteral("yyyy 年 M 月 d 日")));
  }
  return text;
}

}  // namespace

QStringList SummaryLines(const SummaryPanel::Facts& facts) {
  return {Medians(facts.practice), Practice(facts.practice), WeakKeys(facts.skills),
          GoalLine(facts)};
}

SummaryPanel::SummaryPanel(QWidget* parent) : JournalPanel(parent), text_(new QLabel(this)) {
  setObjectName(QStringLiteral("pnlSummary"));
  text_->setWordWrap(true);
  text_->setObjectName(QStringLiteral("stSummary"));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setFocusPolicy(Qt::StrongFocus);
  text_->setAccessibleName(QStringLiteral("概况"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
}

void SummaryPanel::Show(const JournalSelection& selection) {
  Facts facts;
  facts.practice = journal::Summarize(selection.runs, QDateTime::currentMSecsSinceEpoch());
  facts.goal = selection.goal;
  facts.skills = selection.skills;
  facts.forecast = journal::ForecastGoal(selection.trend, selection.goal);
  facts.today = QDate::currentDate();
  Show(facts);
}

void SummaryPanel::Show(const Facts& facts) {
  const QString text = SummaryLines(facts).join(QLatin1Char('\n'));
  text_->setText(text);
  // In the name, which a screen reader reads for a label; the description,
  // which it never reads for one, has the text as shown.
  text_->setAccessibleName(QStringLiteral("概况：") + text);
  text_->setAccessibleDescription(text);
}

QString SummaryPanel::Text() const {
  return text_->text();
}

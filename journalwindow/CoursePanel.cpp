#include "CoursePanel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "Course.h"
#include "CourseForecast.h"
#include "Pace.h"
#include "Programs.h"
#include "Words.h"

namespace {

QString KeyName(size_t key) {
  return QString::fromStdString(journal::KeyName(key));
}

QString GroupName(size_t group) {
  return QString::fromStdString(journal::KeyNames(journal::CourseGroups()[group]));
}

// A key's score against the goal: its share of the goal in percent (100 at
// the goal), or why it has none.
QString KeyScore(const journal::KeySkill& skill) {
  if (!skill.measured) return QStringLiteral("样本不足");
  if (!std::isfinite(skill.score)) return QStringLiteral("远超目标");
  return QStringLiteral("%1%").arg(std::floor(skill.score * 100), 0, 'f', 0);
}

// Keys with their scores, the focus marked.
QString KeysLine(const journal::Skills& skills, const std::vector<size_t>& keys,
                 const std::optional<size_t>& focus) {
  QStringList texts;
  for (size_t key : keys) {
    QString text = QStringLiteral("%1 %2").arg(KeyName(key), KeyScore(skills.keys[key]));
    if (focus == key) text += QStringLiteral("（重点）");
    texts << text;
  }
  return texts.join(QStringLiteral("，"));
}

// One open group.
QString GroupLine(const journal::Skills& skills, size_t group, const std::optional<size_t>& focus) {
  return KeysLine(skills, journal::CourseGroups()[group], focus);
}

}  // namespace

CoursePanel::CoursePanel(QWidget* parent) : QGroupBox(QStringLiteral("课程"), parent) {
  setObjectName(QStringLiteral("grpCourse"));
  auto* column = new QVBoxLayout(this);
  // Both lines are stops of the Tab order, where a screen reader reads them.
  stKeys_ = new QLabel(this);
  stKeys_->setWordWrap(true);
  stKeys_->setObjectName(QStringLiteral("stCourseKeys"));
  stKeys_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  stKeys_->setFocusPolicy(Qt::StrongFocus);
  stKeys_->setToolTip(QStringLiteral(
      "键按 4 5 6、7 8 9、1 2 3、0、小数点 分组开放（只练整数时跳过小数点）：开放的键"
      "分数全都到了 40%，下一组才开放。每个键的分数是它的速度和正确率中离目标较远的一项"
      "占目标的百分比，100% 即达标；样本不足的键还没有分数。"
      "也可以在键位图上自选要练的键（方向键移动，空格键或单击选定），针对练习就只练这些键。"));
  stForecast_ = new QLabel(this);
  stForecast_->setWordWrap(true);
  stForecast_->setObjectName(QStringLiteral("stCourseForecast"));
  stForecast_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  stForecast_->setFocusPolicy(Qt::StrongFocus);
  btnTargeted_ = new QPushButton(QStringLiteral("针对练习"), this);
  btnTargeted_->setObjectName(QStringLiteral("btnTargeted"));
  btnTargeted_->setToolTip(QStringLiteral("打开练习窗口：练习时的数字着重练本轮重点键"));
  btnCourse_ = new QPushButton(QStringLiteral("按课程练习"), this);
  btnCourse_->setObjectName(QStringLiteral("btnCourse"));
  btnCourse_->setToolTip(QStringLiteral("取消键位图上所有已选的键，针对练习回到课程"));
  btnCourse_->hide();
  column->addWidget(stKeys_);
  column->addWidget(stForecast_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnTargeted_);
  buttons->addWidget(btnCourse_);
  buttons->addStretch(1);
  column->addLayout(buttons);
  startTargeted = [] { return StartTargetedPractice(); };
  connect(btnTargeted_, &QPushButton::clicked, this, &CoursePanel::StartClick);
  connect(btnCourse_, &QPushButton::clicked, this, &CoursePanel::CourseAsked);
}

void CoursePanel::Show(journal::Journal& journal, const journal::Skills& skills,
                       const journal::KeyChoice& chosen, const journal::KeySet& typed) {
  const auto buttonShown = qScopeGuard([this, shown = journal::AnyChosen(chosen)] {
    // 按课程练习 pressed goes with the keys chosen: the focus goes to the
    // course it brought back, which a screen reader reads, rather than on
    // to the next button.
    if (!shown && btnCourse_->hasFocus()) stKeys_->setFocus(Qt::OtherFocusReason);
    btnCourse_->setVisible(shown);
  });
  try {
    if (journal::AnyChosen(chosen)) {
      const journal::CoursePlan plan = journal::PlanChosen(skills, chosen);
      std::vector<size_t> keys;
      for (const std::vector<size_t>& group : journal::CourseGroups()) {
        for (size_t key : group) {
          if (chosen[key]) keys.push_back(key);
        }
      }
      stKeys_->setText(
          QStringLiteral("针对练习按自选的键：%1").arg(KeysLine(skills, keys, plan.focus)));
      stForecast_->setText(
          QStringLiteral("课程暂停：针对练习只出这些键。按“按课程练习”，或在键位图上取消所有已选的"
                         "键，即回到课程。"));
      return;
    }
    const journal::CoursePlan plan = journal::PlanCourse(skills, typed);
    const journal::GroupForecast forecast = journal::ForecastNextGroup(journal, skills.goal, typed);
    const auto& groups = journal::CourseGroups();
    // A group of keys the runs never type is passed over (the point's, for
    // whole numbers).
    QStringList locked;
    for (size_t g = plan.openGroups; g < groups.size(); ++g) {
      if (typed[groups[g].front()]) locked << GroupName(g);
    }
    QStringList lines;
    for (size_t g = 0; g < plan.openGroups; ++g) {
      if (plan.open[groups[g].front()]) lines << GroupLine(skills, g, plan.focus);
    }
    if (!locked.isEmpty()) {
      lines << QStringLiteral("未开放：%1").arg(locked.join(QStringLiteral("，")));
    }
    stKeys_->setText(lines.join(QLatin1Char('\n')));
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    stForecast_->setText(QString::fromStdString(
        journal::GroupForecastText(forecast, journal::PaceOf(journal, now), now)));
  } catch (const std::exception&) {
    stKeys_->setText(QStringLiteral("无法读取课程。"));
    stForecast_->clear();
  }
}

void CoursePanel::StartClick() {
  if (!startTargeted || !startTargeted()) {
    QMessageBox::warning(this, window()->windowTitle(),
                         QStringLiteral("无法启动练习程序（tallowpad）。"));
  }
}

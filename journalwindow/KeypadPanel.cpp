#include "KeypadPanel.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

#include "KeypadBox.h"
#include "KeypadMap.h"
#include "RunDetail.h"
#include "Skill.h"
#include "WrappedLabel.h"

namespace {

// What the slowest transitions are, of the practice runs or the exams.
QString TransitionsTip(bool exams) {
  return QStringLiteral(
             "同一格里一个数字键到下一个数字键的用时：取所选%1中这对数字全部用时的中位数。"
             "出现不到 %2 次的衔接不排名。")
      .arg(exams ? QStringLiteral("考核") : QStringLiteral("练习"))
      .arg(journal::kMinTransitionSamples);
}

}  // namespace

KeypadPanel::KeypadPanel(QWidget* parent) : JournalPanel(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* mapBox = new QGroupBox(QStringLiteral("键位图"), this);
  mapBox_ = mapBox;
  auto* mapColumn = new QVBoxLayout(mapBox);
  auto* box = new KeypadBox(mapBox);
  keypad_ = box->map();
  keypad_->setAccessibleName(mapBox->title());
  mapColumn->addWidget(box, 1);
  // Wrapped, so that the counts, when they come, do not widen the column.
  stKeypadShare_ = new WrappedLabel(mapBox);
  stKeypadShare_->setObjectName(QStringLiteral("stKeypadShare"));
  mapColumn->addWidget(stKeypadShare_);
  column->addWidget(mapBox, 1);

  auto* transitionsBox = new QGroupBox(QStringLiteral("最慢的数字衔接"), this);
  auto* transitionsColumn = new QVBoxLayout(transitionsBox);
  stTransitions_ = new WrappedLabel(transitionsBox);
  stTransitions_->setObjectName(QStringLiteral("stTransitions"));
  stTransitions_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stTransitions_->setToolTip(TransitionsTip(false));
  transitionsColumn->addWidget(stTransitions_);
  column->addWidget(transitionsBox);
  // Takes the room only while the map, which has it otherwise, is hidden:
  // the transitions then stay at the top.
  column->addStretch(0);
}

void KeypadPanel::SetCounts(const QString& share, const QString& transitions) {
  stKeypadShare_->setText(share);
  stTransitions_->setText(transitions);
}

KeypadPanel::~KeypadPanel() {
  if (counter_ != nullptr) counter_->wait();
  delete counter_;
}

void KeypadPanel::Show(const JournalSelection& selection) {
  // An exam keeps no figures per key (it judges whole entries) and takes
  // its keys from the keypad alone: the map and the keypad's share say
  // nothing of it. Its steps from digit to digit are timed as a run's.
  const bool exams = selection.filter.mode == journal::kExamRun;
  if (mapBox_->isHidden() != exams) mapBox_->setHidden(exams);
  stTransitions_->setToolTip(TransitionsTip(exams));
  keypad_->SetSkills(selection.skills);
  Count(selection.path, selection.filter);
}

void KeypadPanel::ShowSkills(const journal::Skills& skills) {
  keypad_->SetSkills(skills);
}

void KeypadPanel::Count(const std::string& path, const journal::RunFilter& filter) {
  SetCounts(QStringLiteral("小键盘输入的数字：正在统计…"), QStringLiteral("正在统计…"));
  keypad_->SetRatesUnknown(QStringLiteral("正在统计…"));
  if (counter_ != nullptr) counter_->wait();
  delete std::exchange(counter_, nullptr);
  const int asked = ++asked_;
  QPointer<KeypadPanel> panel(this);
  counter_ = QThread::create([panel, asked, path, filter] {
    QString text, transitions;
    bool rated = false;
    try {
      journal::Journal j(path, journal::Journal::Mode::Browse);
      QMetaObject::invokeMethod(qApp, [panel, asked, rates = journal::KeypadMap(j, filter)] {
        if (panel && panel->asked_ == asked) panel->keypad_->SetRates(rates);
      });
      rated = true;
      transitions = QString::fromStdString(
          journal::TransitionsText(journal::SlowestTransitions(j, filter, kTransitionsShown),
                                   filter.mode == journal::kExamRun));
      const auto [keypad, all] = journal::KeypadDigits(j, filter);
      text = all == 0 ? QStringLiteral("小键盘输入的数字：还没有数据")
                      : QStringLiteral("小键盘输入的数字：%1%（%2 / %3）")
                            .arg(100.0 * static_cast<double>(keypad) / static_cast<double>(all), 0,
                                 'f', 1)
                            .arg(keypad)
                            .arg(all);
    } catch (const std::exception&) {
      text = QStringLiteral("小键盘输入的数字：无法统计");
      if (transitions.isEmpty()) transitions = QStringLiteral("无法统计。");
    }
    QMetaObject::invokeMethod(qApp, [panel, asked, text, transitions, rated] {
      if (panel && panel->asked_ == asked) {
        panel->SetCounts(text, transitions);
        if (!rated) panel->keypad_->SetRatesUnknown(QStringLiteral("无法统计"));
      }
    });
  });
  counter_->start(QThread::LowPriority);
}

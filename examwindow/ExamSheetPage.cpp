#include "ExamSheetPage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "Balloons.h"
#include "ExamKeyMap.h"
#include "ExamKinds.h"
#include "ExamSheetView.h"
#include "ExamTape.h"
#include "ExamTexts.h"
#include "Fonts.h"
#include "Format.h"
#include "Ports.h"

namespace {

const QString kBack = QStringLiteral("返回");
const QString kHandIn = QStringLiteral("提前交卷");

}  // namespace

ExamInput::ExamInput(QWidget* parent) : QLineEdit(parent) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  setAcceptDrops(false);
  // An input method would hold digits back while it composes.
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

void ExamInput::keyPressEvent(QKeyEvent* event) {
  NoteNumLock(*this, *event);
  if (const std::optional<ExamKey> key = ExamKeyOf(*event)) {
    event->accept();
    if (onKey) onKey(*key);
    return;
  }
  event->ignore();
}

ExamSheetPage::ExamSheetPage(QWidget* parent) : QWidget(parent) {
  stExam_ = new QLabel(this);
  stExam_->setObjectName(QStringLiteral("stExam"));
  stExam_->setFont(SansFont(16, true));
  stTimeLeft_ = new QLabel(this);
  stTimeLeft_->setObjectName(QStringLiteral("stTimeLeft"));
  stTimeLeft_->setFont(SansFont(16, true));
  stTimeLeft_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* top = new QHBoxLayout;
  top->addWidget(stExam_);
  top->addStretch(1);
  top->addWidget(stTimeLeft_);

  sheet_ = new ExamSheetView(this);
  sheet_->setObjectName(QStringLiteral("sheetView"));
  sheet_->setAccessibleName(QStringLiteral("试题"));

  addingPanel_ = new QWidget(this);
  addingPanel_->setObjectName(QStringLiteral("pnlAdding"));
  stRunningTotal_ = new QLabel(addingPanel_);
  stRunningTotal_->setObjectName(QStringLiteral("stRunningTotal"));
  stRunningTotal_->setFont(SansFont(16));
  tape_ = new ExamTape(addingPanel_);
  tape_->setObjectName(QStringLiteral("tape"));
  tape_->setAccessibleName(QStringLiteral("纸带"));
  auto* adding = new QVBoxLayout(addingPanel_);
  adding->setContentsMargins(0, 0, 0, 0);
  adding->addWidget(stRunningTotal_);
  adding->addWidget(tape_, 1);
  auto* middle = new QHBoxLayout;
  middle->addStretch(1);
  middle->addWidget(sheet_, 3);
  middle->addWidget(addingPanel_, 2);
  middle->addStretch(1);

  lblEntry_ = new QLabel(QStringLiteral("录入："), this);
  lblEntry_->setObjectName(QStringLiteral("lblEntry"));
  lblEntry_->setFont(SansFont(18));
  // Two lines in one place, one shown at a time (see NextLine). No buddy: a
  // screen reader reads a line's label in place of its name, and the name
  // is what carries the number.
  auto* lines = new QStackedLayout;
  lines->setStackingMode(QStackedLayout::StackAll);
  for (ExamInput*& line : lines_) {
    line = new ExamInput(this);
    line->setObjectName(QStringLiteral("edtEntry"));
    line->setFont(SansFont(22));
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->setAccessibleName(QStringLiteral("录入"));
    line->onKey = [this](ExamKey key) { Key(key); };
    // Whatever reached the line without a key (a middle-click paste) goes.
    connect(line, &QLineEdit::textEdited, this, [line, this] { line->setText(shownEntry_); });
    lines->addWidget(line);
  }
  edtEntry_ = lines_[0];
  lines_[1]->hide();
  auto* entry = new QHBoxLayout;
  entry->addWidget(lblEntry_);
  entry->addLayout(lines, 1);

  stKeys_ = new QLabel(this);
  stKeys_->setObjectName(QStringLiteral("stKeys"));
  stKeys_->setWordWrap(true);
  btnStop_ = new QPushButton(kBack, this);
  btnStop_->setObjectName(QStringLiteral("btnStop"));
  btnStop_->setAutoDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(stKeys_, 1);
  bottom->addWidget(btnStop_, 0, Qt::AlignBottom);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(entry);
  layout->addLayout(bottom);
  setTabOrder(lines_[0], lines_[1]);
  setTabOrder(lines_[1], btnStop_);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("examTimer"));
  timer_->setSingleShot(true);
  // The seconds shown are counted by the candidate: a coarse timer may wake
  // up to 5 % early.
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  connect(btnStop_, &QPushButton::clicked, this, [this] { StopClicked(); });
}

void ExamSheetPage::Begin(Exam& exam, MilliClock& clock) {
  exam_ = &exam;
  clock_ = &clock;
  timer_->stop();
  const ExamRecord& record = exam.Record();
  adding_ = record.kind == ExamAdding;
  stExam_->setText(QStringLiteral("%1 · %2").arg(ExamKindName(record.kind),
                                                 ExamLengthText(record.lengthSeconds)));
  sheet_->SetExam(&exam);
  tape_->Clear(record.decimalSeparator);
  addingPanel_->setVisible(adding_);
  stKeys_->setText(adding_ ? QStringLiteral("每笔金额输入后按＋加入（按－则减去），按回车结束一列；"
                                            "退格改正还没加入的一笔。数字键用小键盘或主键盘均可。")
                           : QStringLiteral("每条输入后按回车确认，退格改正还没确认的一条；"
                                            "数字键用小键盘或主键盘均可。"));
  edtEntry_->setAccessibleDescription(
      adding_ ? QStringLiteral("按加号加入这一笔，按减号减去，按回车结束这一列")
              : QStringLiteral("输入后按回车确认"));
  btnStop_->setText(kBack);
  tapedEntries_ = 0;
  stRunningTotal_->setText(
      QStringLiteral("本列累计 %1")
          .arg(QString::fromStdString(FormatFixed(0, 2, record.decimalSeparator))));
  ShowTimeLeft(exam.RemainingMs(clock.Now()));
  ShowEntry();
  NameEntry();
}

void ExamSheetPage::Key(ExamKey key) {
  if (exam_ == nullptr) return;
  const bool wasStarted = exam_->Started();
  const ExamStep step = exam_->Key(key, clock_->Now());
  if (step == ExamStep::NotTaken) {
    if (exam_->Over()) End();
    return;
  }
  if (!wasStarted) {
    btnStop_->setText(kHandIn);
    Tick();
  }
  ShowEntry();
  if (step != ExamStep::Typed) {
    if (adding_) PrintTape(step == ExamStep::ColumnClosed);
    sheet_->Moved();
    NextLine();
  }
  if (exam_->Over()) End();
}

void ExamSheetPage::PrintTape(bool columnClosed) {
  const ExamRecord& record = exam_->Record();
  // An Enter adds what is still typed before it closes the column.
  for (; tapedEntries_ < record.entries.size(); ++tapedEntries_) {
    tape_->AddAmount(record.entries[tapedEntries_]);
  }
  if (columnClosed) tape_->AddTotal(record.columns.back());
  ShowRunningTotal();
}

void ExamSheetPage::ShowRunningTotal() {
  stRunningTotal_->setText(QStringLiteral("本列累计 %1")
                               .arg(QString::fromStdString(FormatFixed(
                                   exam_->RunningCents(), 2, exam_->Record().decimalSeparator))));
}

void ExamSheetPage::keyPressEvent(QKeyEvent* event) {
  // The button takes Enter and the space bar itself; a digit typed on it
  // (Tab went one step too far) belongs to the exam.
  if (const std::optional<ExamKey> key = ExamKeyOf(*event); key && edtEntry_->isVisible()) {
    event->accept();
    edtEntry_->setFocus(Qt::OtherFocusReason);
    Key(*key);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ExamSheetPage::Tick() {
  if (exam_ == nullptr || !exam_->Started()) return;
  const uint32_t now = clock_->Now();
  if (exam_->TimeUp(now)) {
    End();
    return;
  }
  const uint32_t left = exam_->RemainingMs(now);
  ShowTimeLeft(left);
  // Woken as the second shown runs out, once a second.
  const uint32_t intoSecond = left % 1000;
  timer_->start(static_cast<int>(intoSecond == 0 ? 1000 : intoSecond));
}

void ExamSheetPage::StopClicked() {
  if (exam_ == nullptr) return;
  if (!exam_->Started()) {
    if (onBack) onBack();
    return;
  }
  exam_->Stop(clock_->Now());
  End();
}

void ExamSheetPage::ShowTimeLeft(uint32_t ms) {
  QString text = QStringLiteral("剩余时间 %1").arg(MinutesSeconds(ms));
  if (!exam_->Started()) text += QStringLiteral("（按第一个键开始计时）");
  if (stTimeLeft_->text() != text) stTimeLeft_->setText(text);
}

void ExamSheetPage::ShowEntry() {
  const QString pending = QString::fromStdString(exam_->PendingText());
  if (pending == shownEntry_ && edtEntry_->text() == pending) return;
  shownEntry_ = pending;
  edtEntry_->setText(pending);
}

void ExamSheetPage::NameEntry() {
  const uint32_t item = exam_->CurrentItem();
  // The number first, its place after it: a candidate types as soon as the
  // number is heard, and the first key cuts the rest.
  QString name;
  if (!adding_) {
    name = item == kNoItem ? QStringLiteral("试题已录完")
                           : QStringLiteral("%1，第 %2 条")
                                 .arg(QString::fromStdString(exam_->Sheet()[item].text))
                                 .arg(item + 1);
  } else {
    const uint32_t column = exam_->CurrentColumn() + 1;
    name = item == kNoItem ? QStringLiteral("第 %1 列十笔已录，按回车结束这一列").arg(column)
                           : QStringLiteral("%1，第 %2 列第 %3 笔")
                                 .arg(QString::fromStdString(exam_->Sheet()[item].text))
                                 .arg(column)
                                 .arg(item % kColumnAmounts + 1);
  }
  edtEntry_->setAccessibleName(name);
}

void ExamSheetPage::NextLine() {
  // A screen reader (Orca 43 over Qt 6.4) says nothing of a new name while
  // the focus stays in a line, nor of the focus told anew on a fresh
  // accessible object for it, which it meets with the old one gone: the
  // next number comes on the other line, which takes the focus and is read
  // as a line the focus comes to. The one it leaves hides after, so that
  // the focus never passes on to the button meanwhile.
  ExamInput* const before = edtEntry_;
  edtEntry_ = before == lines_[0] ? lines_[1] : lines_[0];
  edtEntry_->setText(shownEntry_);
  // How to confirm goes with the first number alone: read after every
  // number, it would keep the next one waiting behind it.
  edtEntry_->setAccessibleDescription(QString());
  NameEntry();
  edtEntry_->show();
  edtEntry_->raise();
  if (before->hasFocus()) edtEntry_->setFocus(Qt::OtherFocusReason);
  before->hide();
}

void ExamSheetPage::End() {
  timer_->stop();
  if (onOver) onOver();
}

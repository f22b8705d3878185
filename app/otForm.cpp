#include "otForm.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "AccessibleNames.h"
#include "Application.h"
#include "Fonts.h"
#include "Forms.h"
#include "FramePlace.h"
#include "Kinds.h"
#include "ProgramIcon.h"
#include "Reglib.h"
#include "decisionForm.h"
#include "mainForm.h"

namespace {

constexpr QPoint kPlace(245, 177);

const QColor kBackground(238, 238, 238);

// Tab stops at the checked button of a group only, as in any radio group of
// a dialog; the arrow keys still move within the group.
void FollowCheckForTabStop(QRadioButton* button, bool checked) {
  button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

QString KindName(NumKind kind) {
  return QString::fromUtf8(NumKindNameOf(kind));
}

QString KindName(SpeedKind kind) {
  return QString::fromUtf8(SpeedKindOf(kind)->name);
}

QRadioButton* KindButton(const QString& caption, const char* name, const QRect& geometry,
                         QWidget* parent) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  FollowCheckForTabStop(button, false);
  QObject::connect(button, &QRadioButton::toggled, button,
                   [button](bool checked) { FollowCheckForTabStop(button, checked); });
  return button;
}

QLabel* Label(const QString& caption, const char* name, const QRect& geometry, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  return label;
}

QLineEdit* TimeBox(const char* name, const QRect& geometry, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(geometry);
  box->setMaxLength(std::numeric_limits<int>::max());
  return box;
}

}  // namespace

TfrmOtSet::TfrmOtSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmOtSet"));
  setWindowTitle(QStringLiteral("选项设置"));
  setWindowIcon(ProgramIcon());
  setFont(SansFont(11));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  setAutoFillBackground(true);
  setFixedSize(362, 329);
  move(kPlace);

  btnConfirm = new QPushButton(QStringLiteral("确定"), this);
  btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
  btnConfirm->setGeometry(136, 296, 75, 25);
  // The confirm stores and loads settings, either of which may throw: the
  // error is shown here, before it could unwind through Qt's signal delivery.
  connect(btnConfirm, &QPushButton::clicked, this,
          [this] { RunHandler([this] { btnConfirmClick(); }); });

  BuildKinds();
  BuildTimes();
  SetTabOrder();
  btnConfirm->setFocus();
  NameControls(*this);
}

void TfrmOtSet::BuildKinds() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 362, 153);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(1);

  GroupBox1 = new QGroupBox(QStringLiteral("输入数据"), Panel1);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(1, 1, 180, 151);
  rbAllNumWithoutDot = KindButton(KindName(AllNumWithoutDot), "rbAllNumWithoutDot",
                                  QRect(11, 24, 153, 17), GroupBox1);
  rbPartNumWithDot =
      KindButton(KindName(PartNumWithDot), "rbPartNumWithDot", QRect(11, 48, 145, 17), GroupBox1);
  rbAllNumWithDot =
      KindButton(KindName(AllNumWithDot), "rbAllNumWithDot", QRect(11, 72, 145, 17), GroupBox1);
  rbPartNumWithDot5 =
      KindButton(KindName(PartNumWithDot5), "rbPartNumWithDot5", QRect(11, 96, 153, 17), GroupBox1);
  rbAllNumWithDot5 =
      KindButton(KindName(AllNumWithDot5), "rbAllNumWithDot5", QRect(11, 120, 153, 17), GroupBox1);
  rbAllNumWithoutDot->setChecked(true);

  GroupBox2 = new QGroupBox(QStringLiteral("测试速度"), Panel1);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(181, 1, 180, 151);
  rbClickSpeed = KindButton(KindName(ClickSpeed), "rbClickSpeed", QRect(12, 43, 81, 17), GroupBox2);
  rbWordSpeed = KindButton(KindName(WordSpeed), "rbWordSpeed", QRect(12, 83, 81, 17), GroupBox2);
  rbClickSpeed->setChecked(true);
}

void TfrmOtSet::BuildTimes() {
  GroupBox3 = new QGroupBox(QStringLiteral("其它属性"), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  GroupBox3->setGeometry(0, 153, 362, 136);
  StaticText1 = Label(QStringLiteral("测试时间"), "StaticText1", QRect(16, 32, 52, 17), GroupBox3);
  edtTimeTest = TimeBox("edtTimeTest", QRect(88, 32, 121, 21), GroupBox3);
  StaticText3 = Label(QStringLiteral("秒"), "StaticText3", QRect(216, 32, 16, 17), GroupBox3);
  StaticText2 = Label(QStringLiteral("显示出错信息的延迟时间"), "StaticText2",
                      QRect(16, 64, 136, 17), GroupBox3);
  edtTimeDelay = TimeBox("edtTimeDelay", QRect(88, 88, 121, 21), GroupBox3);
  StaticText4 = Label(QStringLiteral("毫秒"), "StaticText4", QRect(216, 88, 28, 17), GroupBox3);
}

// Tab visits only the checked button of each radio group, so listing every
// button of a group in its place gives: confirm, number kind, speed, banner
// time, test length.
void TfrmOtSet::SetTabOrder() {
  QWidget* const order[] = {
      btnConfirm,       rbPartNumWithDot5, rbAllNumWithDot, rbAllNumWithDot5, rbAllNumWithoutDot,
      rbPartNumWithDot, rbClickSpeed,      rbWordSpeed,     edtTimeDelay,     edtTimeTest};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmOtSet::CheckNumKind(int32_t kind) {
  switch (kind) {
    case AllNumWithoutDot:
      rbAllNumWithoutDot->setChecked(true);
      break;
    case PartNumWithDot:
      rbPartNumWithDot->setChecked(true);
      break;
    case AllNumWithDot:
      rbAllNumWithDot->setChecked(true);
      break;
    case AllNumWithDot5:
      rbAllNumWithDot5->setChecked(true);
      break;
    case PartNumWithDot5:
      rbPartNumWithDot5->setChecked(true);
      break;
    default:
      break;
  }
}

void TfrmOtSet::CheckSpeedKind(int32_t kind) {
  if (kind == ClickSpeed) rbClickSpeed->setChecked(true);
  if (kind == WordSpeed) rbWordSpeed->setChecked(true);
}

void TfrmOtSet::SetTestTimeText(const std::string& text) {
  edtTimeTest->setText(QString::fromStdString(text));
}

void TfrmOtSet::SetDelayText(const std::string& text) {
  edtTimeDelay->setText(QString::fromStdString(text));
}

void TfrmOtSet::StoreChoices(TReg& reg) {
  const std::pair<QRadioButton*, const char*> numKinds[] = {
      {rbAllNumWithoutDot, "1"}, {rbPartNumWithDot, "2"},  {rbAllNumWithDot, "3"},
      {rbAllNumWithDot5, "4"},   {rbPartNumWithDot5, "5"},
  };
  for (const auto& [button, digit] : numKinds) {
    if (button->isChecked()) reg.SetValue("dataOT", digit);
  }
  if (rbClickSpeed->isChecked()) reg.SetValue("speedOT", "1");
  if (rbWordSpeed->isChecked()) reg.SetValue("speedOT", "2");
  // The boxes are stored as typed; the loader is the one that judges them.
  if (!edtTimeTest->text().isEmpty()) reg.SetValue("tmTest", edtTimeTest->text().toStdString());
  if (!edtTimeDelay->text().isEmpty()) {
    reg.SetValue("tmDelay", edtTimeDelay->text().toStdString());
  }
}

// At its place on every opening. The confirm hides the dialog while the
// fresh start choice dialog runs; the window manager lets go of it then and
// leaves its client area where the frame stood, with no frame around it.
void TfrmOtSet::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) PlaceFrame(*this, [](const QMargins&) { return kPlace; });
  QDialog::showEvent(event);
}

void TfrmOtSet::btnConfirmClick() {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  StoreChoices(reg);
  hide();
  // Hidden from here on, the dialog must be ended however the rest ends, a
  // load that throws included: a modal dialog nobody can see would hold the
  // main window for good. (Qt's hide already makes the modal loop return
  // once this handler is left; done() ends the dialog in full, result and
  // finished signal too, on every path.) Locals go in reverse order: the
  // fresh start choice dialog, then this dialog, then the key.
  const auto endModal = qScopeGuard([this] { done(QDialog::Rejected); });
  const auto decision = std::make_unique<TfrmDecision>();
  ShowModal(*decision);
  // A program that is ending starts no run: its modal dialogs would return
  // at once and a failing load would show an error box nobody could read.
  if (!Terminated()) frmMain->DoChoice();
}

// There is no default and no cancel button: Enter and Esc mean nothing to
// the dialog as a whole (a focused button still takes Enter itself).
void TfrmOtSet::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

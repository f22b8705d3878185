#include "decisionForm.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QShowEvent>

#include "AccessibleNames.h"
#include "Application.h"
#include "Fonts.h"
#include "Forms.h"
#include "FramePlace.h"
#include "KeyboardChoices.h"
#include "Kinds.h"
#include "Links.h"
#include "MakerLinks.h"
#include "ProgramIcon.h"
#include "ScreenCursor.h"
#include "mainForm.h"

namespace {

// Where the dialog stands on a screen with room for it.
constexpr QPoint kPlace(299, 177);

const QColor kTitleColour(242, 253, 251);
const QColor kPanelColour(238, 238, 238);

void FillBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// A choice is made with the mouse only: a button that never takes the focus
// cannot be reached or selected with Tab, the arrow keys or the space bar
// (unless a screen reader listens: see OfferChoicesToKeyboard).
QRadioButton* ChoiceButton(const QString& caption, const char* name, int top, QWidget* parent) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(176, top, 113, 17);
  button->setFont(SansFont(16));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TfrmDecision::TfrmDecision(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmDecision"));
  setWindowTitle(QStringLiteral("Tallowpad"));
  setWindowIcon(ProgramIcon());
  setFont(SansFont(11));
  setFixedSize(471, 349);
  move(kPlace);
  BuildTitle();
  BuildChoices();
  BuildLinks();
  NameControls(*this);
}

void TfrmDecision::BuildTitle() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 471, 41);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(1);

  titleName = new QLabel(QStringLiteral("Tallowpad"), Panel1);
  titleName->setObjectName(QStringLiteral("titleName"));
  titleName->setGeometry(1, 1, 469, 39);
  titleName->setAlignment(Qt::AlignCenter);
  titleName->setFont(LishuFont(37, true));
  FillBackground(titleName, kTitleColour);
}

void TfrmDecision::BuildChoices() {
  Panel2 = new TPanel(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(0, 41, 471, 308);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2->setLineWidth(1);
  FillBackground(Panel2, kPanelColour);
  connect(Panel2, &TPanel::mouseMoved, this, [this] { RunHandler([this] { Panel2MouseMove(); }); });

  StaticText1 = new QLabel(QStringLiteral("请选择:"), Panel2);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setGeometry(104, 16, 102, 31);
  StaticText1->setFont(LishuFont(27));

  rbExercise = ChoiceButton(QStringLiteral("练习"), "rbExercise", 64, Panel2);
  rbTest = ChoiceButton(QStringLiteral("测试"), "rbTest", 104, Panel2);
  rbExit = ChoiceButton(QStringLiteral("退出"), "rbExit", 144, Panel2);
  // A choice acts when its button becomes selected; the button selected
  // before has already been cleared by then. Each handler of the dialog runs
  // through RunHandler, so that an error is shown where Qt calls it and never
  // unwinds through Qt's signal delivery.
  connect(rbExercise, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RunHandler([this] { rbExerciseClick(); });
  });
  connect(rbTest, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RunHandler([this] { rbTestClick(); });
  });
  connect(rbExit, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RunHandler([this] { rbExitClick(); });
  });
  OfferChoicesToKeyboard({rbExercise, rbTest, rbExit});
}

void TfrmDecision::BuildLinks() {
  BuildMakerLinks(*this, Panel2, SansFont(24), 80, 216, 248);
  StaticText2->adjustSize();
  StaticText3->adjustSize();
  FillBackground(StaticText3, kPanelColour);
}

void TfrmDecision::SaveChoice() {
  if (rbExercise->isChecked()) frmMain->choice = Exercise;
  if (rbTest->isChecked()) frmMain->choice = Test;
  if (rbExit->isChecked()) frmMain->choice = Exit;
}

void TfrmDecision::rbExerciseClick() {
  SaveChoice();
  accept();
}

void TfrmDecision::rbTestClick() {
  SaveChoice();
  accept();
}

// Ends every modal run, this one first; whoever opened the dialog goes on to
// its end and finds the program terminating.
void TfrmDecision::rbExitClick() {
  Terminate();
}

void TfrmDecision::StaticText2Click() {
  OpenLink(FeedbackMailLink());
}

void TfrmDecision::StaticText3Click() {
  OpenLink(HomePageLink());
}

void TfrmDecision::StaticText2MouseMove() {
  SetScreenCursorHand();
}

void TfrmDecision::StaticText3MouseMove() {
  SetScreenCursorHand();
}

void TfrmDecision::Panel2MouseMove() {
  SetScreenCursorDefault();
}

// Without a cancel button Esc means nothing here; the base class would close
// the dialog without a choice.
void TfrmDecision::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// At its designed place, or moved onto a screen too small for it there.
void TfrmDecision::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) KeepFrameOnScreen(*this, kPlace);
  QDialog::showEvent(event);
}

#include "mainForm.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "About.h"
#include "AccessibleNames.h"
#include "AccessibleStatusBar.h"
#include "Announcements.h"
#include "Application.h"
#include "Balloons.h"
#include "FocusSelection.h"
#include "Fonts.h"
#include "Forms.h"
#include "FramePlace.h"
#include "JournalRecorder.h"
#include "PracticeSettings.h"
#include "QtPorts.h"
#include "decisionForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

namespace {

// Where the frame stands on a screen with room for it.
constexpr QPoint kPlace(230, 169);

const QColor kPanelBlue(183, 191, 211);  // 13877175
const QColor kPaleBar(242, 253, 251);    // 16514546

constexpr int kTargetTop = 96;
constexpr int kInputTop = 160;
constexpr std::array<int, 5> kColumnLeft{18, 138, 250, 362, 474};

// The dialogs run control opens, and the closing of the main window.
class FormsRunDialogs : public RunDialogs {
 public:
  int32_t RunPracticeTimeDialog() override {
    ShowModal(*frmTime);
    return frmTime->seconds;
  }
  void RunResultDialog(int32_t speedKind) override {
    frmResult->ShowResult(speedKind);
    ShowModal(*frmResult);
  }
  void CloseMainWindow() override { frmMain->close(); }
};

// The options dialog is created after the main window, so the settings
// loader reaches its controls at the time of each call. A main window built
// without it (in tests) loads the run state alone.
class OptionsForwarder : public OptionControls {
 public:
  void CheckNumKind(int32_t kind) override {
    if (OptionControls* options = Target()) options->CheckNumKind(kind);
  }
  void CheckSpeedKind(int32_t kind) override {
    if (OptionControls* options = Target()) options->CheckSpeedKind(kind);
  }
  void SetTestTimeText(const std::string& text) override {
    if (OptionControls* options = Target()) options->SetTestTimeText(text);
  }
  void SetDelayText(const std::string& text) override {
    if (OptionControls* options = Target()) options->SetDelayText(text);
  }

 private:
  static OptionControls* Target() { return frmOtSet; }
};

void Paint(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(role, colour);
  widget.setPalette(palette);
}

void FillBackground(QWidget& widget, const QColor& colour) {
  Paint(widget, QPalette::Window, colour);
  widget.setAutoFillBackground(true);
}

QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow bevel) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | bevel);
  panel->setLineWidth(1);
  return panel;
}

}  // namespace

struct TfrmMain::Ports {
  explicit Ports(TfrmMain& form) : waiter(tickClock), settings(form, options) {}

  std::array<std::unique_ptr<EditText>, 5> targets;
  std::array<std::unique_ptr<EditText>, 5> inputs;
  std::unique_ptr<LabelText> stTime, stSpeed, stWordNum, stCorrRate, stFlagError;
  SteadyMilliClock runClock;
  SteadyMilliClock tickClock;  // the banner's wait
  std::unique_ptr<QtRunTimer> timer1;
  QtEventWaiter waiter;
  FormsRunDialogs dialogs;
  OptionsForwarder options;
  PracticeSettings settings;
};

uint16_t VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return kEnterKey;
  // Qt numbers the keys that type no character from Escape on. Their low
  // 16 bits would meet the characters' codes (F5's are the digit 4's,
  // Shift's the space's), and so would the codes the journal recorded for
  // them before: they are placed in Unicode's private use area instead,
  // where no key of a keypad or of the main rows types a character and the
  // journal's earlier codes for these keys never were.
  constexpr int kPrivateUse = 0xE000;
  constexpr int kPrivateUseRoom = 0x1900;  // up to U+F8FF
  constexpr uint16_t kBeyondPrivateUse = 0xFFFF;
  if (key >= Qt::Key_Escape) {
    const int place = key - Qt::Key_Escape;
    return place < kPrivateUseRoom ? static_cast<uint16_t>(kPrivateUse + place) : kBeyondPrivateUse;
  }
  constexpr uint16_t kReplacementCharacter = 0xFFFD;
  if (key > 0xFFFF) return kReplacementCharacter;
  return key == kEnterKey ? 0 : static_cast<uint16_t>(key);
}

QString ClockFormat(const QString& longTimeFormat) {
  QString clock;
  bool quoted = false;
  for (const QChar c : longTimeFormat) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    clock += c;
  }
  return clock.simplified();
}

QString ClockText(const QTime& time) {
  // The system locale is read once per process.
  static const QString format = ClockFormat(QLocale::system().timeFormat(QLocale::LongFormat));
  return QLocale::system().toString(time, format);
}

InputBox::InputBox(QWidget* parent, std::function<void(uint16_t)> keyDown)
    : QLineEdit(parent), keyDown_(std::move(keyDown)) {}

void InputBox::keyPressEvent(QKeyEvent* event) {
  // Tab and Backtab move the focus and are never a keystroke of the drill.
  const int key = event->key();
  if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
    NoteKeyFromKeypad(event->modifiers().testFlag(Qt::KeypadModifier));
    NoteNumLock(*this, *event);
    // A handler that failed has ended the key's handling: the box does not
    // take it.
    if (!RunHandler([&] { keyDown_(VirtualKeyOf(*event)); })) return;
  }
  QLineEdit::keyPressEvent(event);
}

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ports_(std::make_unique<Ports>(*this)) {
  setObjectName(QStringLiteral("frmMain"));
  SetMainWindow(this);
  setWindowTitle(QStringLiteral("Tallowpad"));
  setFont(SansFont(11));
  // The button face colour, set as the window colour: a background role set
  // here would pass on to every child and hide their own colours.
  Paint(*this, QPalette::Window, palette().color(QPalette::Button));
  resize(577, 382);
  move(kPlace);
  decimalSeparator = QLocale::system().decimalPoint().toStdString();

  BuildLayout();
  BuildBoxes();
  BuildStatistics();
  BuildButtons();
  SetTabOrder();
  Wire();
  // Before anything is named: naming asks for the interfaces it changes.
  ExposeStatusBar(*Panel3, {stTime, stSpeed, stCorrRate, stWordNum, stFlagError});
  NameControls(*this);
  AnnounceWhenShown(*stFlagError);
  AnnounceNewRows(*edtRONum[0]);
  LabelInputsByTargets(edtRONum, {edtNum[0], edtNum[1], edtNum[2], edtNum[3], edtNum[4]}, *Timer1);
  FocusWithoutSelecting(edtRONum);

  keyCount = 0.0;
  errorCount = 0.0;
  entryCount = 0.0;
  startTick = 0;
  elapsedMs = 0;
  Timer2->start();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildLayout() {
  Panel3 = MakePanel(this, "Panel3", QFrame::Raised);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel3);

  titleName = new QLabel(QStringLiteral("Tallowpad"), Panel3);
  titleName->setObjectName(QStringLiteral("titleName"));
  titleName->setAlignment(Qt::AlignCenter);
  titleName->setFont(LishuFont(37, true));
  titleName->setFixedHeight(41);
  FillBackground(*titleName, kPaleBar);

  Panel1 = MakePanel(Panel3, "Panel1", QFrame::Raised);
  Panel1->setFixedHeight(287);
  FillBackground(*Panel1, kPanelBlue);

  Panel2 = MakePanel(Panel3, "Panel2", QFrame::Raised);
  Panel2->setMinimumHeight(0);
  FillBackground(*Panel2, kPaleBar);

  // The title and the middle panel are docked at the top and widen with the
  // window; the button bar takes the rest.
  auto* docks = new QVBoxLayout(Panel3);
  docks->setContentsMargins(0, 0, 0, 0);  // inside the panel's bevel
  docks->setSpacing(0);
  docks->addWidget(titleName);
  docks->addWidget(Panel1);
  docks->addWidget(Panel2, 1);
}

void TfrmMain::BuildBoxes() {
  for (int i = 0; i < 5; ++i) {
    const QString digit = QString::number(i + 1);
    auto* target = new QLineEdit(Panel1);
    target->setObjectName(QStringLiteral("edtRONum") + digit);
    target->setReadOnly(true);
    edtRONum[i] = target;

    const uint32_t position = i + 1;
    auto* input =
        new InputBox(Panel1, [this, position](uint16_t key) { edtNumKeyDown(position, key); });
    input->setObjectName(QStringLiteral("edtNum") + digit);
    edtNum[i] = input;

    for (QLineEdit* box : {static_cast<QLineEdit*>(target), static_cast<QLineEdit*>(input)}) {
      box->setFrame(false);
      box->setFont(SansFont(16, true));
    }
    target->setGeometry(kColumnLeft[i], kTargetTop, 80, 25);
    input->setGeometry(kColumnLeft[i], kInputTop, 80, 25);
  }
  Paint(*edtRONum[0], QPalette::Text, Qt::black);

  stFlagError = new QLabel(QStringLiteral("输入错误"), Panel1);
  stFlagError->setObjectName(QStringLiteral("stFlagError"));
  stFlagError->setGeometry(200, 208, 156, 41);
  stFlagError->setFont(LishuFont(37));
  FillBackground(*stFlagError, kPanelBlue);
  Paint(*stFlagError, QPalette::WindowText, QColor(255, 0, 0));
}

void TfrmMain::BuildStatistics() {
  // Children of the outer panel lying on top of the middle one.
  auto make = [this](const char* name, const QString& caption, QRect geometry) {
    auto* label = new QLabel(caption, Panel3);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(LishuFont(19));
    FillBackground(*label, kPanelBlue);
    label->raise();
    return label;
  };
  stTime = make("stTime", QStringLiteral("剩余时间:0 秒"), QRect(16, 64, 134, 23));
  stSpeed = make("stSpeed", QStringLiteral("击键速度:0 字/分"), QRect(224, 64, 164, 23));
  stCorrRate = make("stCorrRate", QStringLiteral("正确率:0 %"), QRect(456, 64, 104, 23));
  stWordNum = make("stWordNum", QStringLiteral("击键数:0"), QRect(24, 288, 84, 23));
  stSysTime = make("stSysTime", QStringLiteral("系统时间"), QRect(476, 288, 84, 23));
}

void TfrmMain::BuildButtons() {
  auto make = [this](const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, Panel2);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 17, 80, 25);
    button->setFont(SansFont(11));
    // Neither default nor cancel: Enter and Esc in an input box reach its
    // key handler. Enter presses the button that has the focus, as the
    // space bar does (outside a dialog that is all auto-default does).
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
  };
  bbtnExercise = make("bbtnExercise", QStringLiteral("练习"), 32);
  bbtnTest = make("bbtnTest", QStringLiteral("测试"), 136);
  bbtnOT = make("bbtnOT", QStringLiteral("选项"), 240);
  bbtnAbout = make("bbtnAbout", QStringLiteral("关于"), 352);
  bbtnExit = make("bbtnExit", QStringLiteral("退出"), 456);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  // The user counts its ticks: a coarse timer may fire up to 5 % early, so
  // that a second of the run would end before it has gone by.
  Timer1->setTimerType(Qt::PreciseTimer);
  // The clock's timer first ticks 100 ms after it starts, then just after
  // each second begins (see Timer2Timer): the shown time changes there and
  // nowhere else, and waking ten times a second to find it unchanged would
  // cost more CPU than all the rest of the program's idle time.
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setTimerType(Qt::PreciseTimer);
  Timer2->setInterval(100);
}

void TfrmMain::SetTabOrder() {
  const std::array<QWidget*, 15> order{edtRONum[0], edtRONum[4], edtRONum[3],  edtRONum[2],
                                       edtRONum[1], edtNum[4],   edtNum[3],    edtNum[2],
                                       edtNum[1],   edtNum[0],   bbtnExercise, bbtnTest,
                                       bbtnOT,      bbtnExit,    bbtnAbout};
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmMain::Wire() {
  Ports& p = *ports_;
  for (int i = 0; i < 5; ++i) {
    p.targets[i] = std::make_unique<EditText>(*edtRONum[i]);
    p.inputs[i] = std::make_unique<EditText>(*edtNum[i]);
  }
  p.stTime = std::make_unique<LabelText>(*stTime, true);
  p.stSpeed = std::make_unique<LabelText>(*stSpeed, true);
  p.stWordNum = std::make_unique<LabelText>(*stWordNum, true);
  p.stCorrRate = std::make_unique<LabelText>(*stCorrRate, true);
  p.stFlagError = std::make_unique<LabelText>(*stFlagError, false);
  p.timer1 = std::make_unique<QtRunTimer>(*Timer1);

  Wiring w;
  for (int i = 0; i < 5; ++i) {
    w.targets[i] = p.targets[i].get();
    w.inputs[i] = p.inputs[i].get();
  }
  w.stTime = p.stTime.get();
  w.stSpeed = p.stSpeed.get();
  w.stWordNum = p.stWordNum.get();
  w.stCorrRate = p.stCorrRate.get();
  w.stFlagError = p.stFlagError.get();
  w.runClock = &p.runClock;
  w.timer1 = p.timer1.get();
  w.waiter = &p.waiter;
  w.dialogs = &p.dialogs;
  w.settings = &p.settings;
  Attach(w);

  auto handle = [this](auto* source, auto signal, auto handler) {
    connect(source, signal, this, [handler] { RunHandler(handler); });
  };
  handle(bbtnExercise, &QPushButton::clicked, [this] { bbtnExerciseClick(); });
  handle(bbtnTest, &QPushButton::clicked, [this] { bbtnTestClick(); });
  handle(bbtnOT, &QPushButton::clicked, [this] { bbtnOTClick(); });
  handle(bbtnAbout, &QPushButton::clicked, [this] { bbtnAboutClick(); });
  handle(bbtnExit, &QPushButton::clicked, [this] { bbtnExitClick(); });
  handle(Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
  handle(Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
}

void TfrmMain::SetRunClock(MilliClock& clock) {
  Wiring w = wiring();
  w.runClock = &clock;
  Attach(w);
}

void TfrmMain::ShowFirstTime() {
  show();
  if (Terminated()) return;
  activateWindow();
  RunHandler([this] { FirstActivation(); });
}

// The activation handling runs once, when the window first comes up after
// the start choice. Whether a window manager sends an activation at all, and
// again after each modal dialog, differs from system to system; this does
// not depend on it.
void TfrmMain::FirstActivation() {
  if (activated_) return;
  activated_ = true;
  edtRONum[0]->setFocus();
  FormActivate();
}

void TfrmMain::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) KeepFrameOnScreen(*this, kPlace);
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    RunHandler([this] { FormShow(); });
  }
  QWidget::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  event->accept();
  Terminate();
}

void TfrmMain::FormShow() {
  // A main window built alone (in tests) has no start choice dialog.
  if (frmDecision != nullptr) ShowModal(*frmDecision);
}

void TfrmMain::bbtnExerciseClick() {
  StartExercise();
}

void TfrmMain::bbtnTestClick() {
  StartTest();
}

void TfrmMain::bbtnOTClick() {
  if (frmOtSet != nullptr) ShowModal(*frmOtSet);
}

void TfrmMain::bbtnAboutClick() {
  if (AboutBox != nullptr) ShowModal(*AboutBox);
}

void TfrmMain::bbtnExitClick() {
  close();
}

void TfrmMain::edtNumKeyDown(uint32_t position, uint16_t key) {
  InputKeyDown(position, key);
}

void TfrmMain::Timer2Timer() {
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  const qint64 second = (ms >= 0 ? ms : ms - 999) / 1000;
  // A few milliseconds late rather than early: the wall clock may be slewed
  // against the timer's steady clock.
  constexpr qint64 kLateMs = 5;
  Timer2->setInterval(static_cast<int>((second + 1) * 1000 - ms + kLateMs));
  // Local offsets are whole seconds, so the shown time changes only where
  // the UTC second does. (Reading the local time looks at the system's time
  // zone file each time.)
  if (second == clockSecond_ && stSysTime->text() == clockText_) return;
  clockSecond_ = second;
  clockText_ = ClockText(QDateTime::fromMSecsSinceEpoch(ms).time());
  stSysTime->setText(clockText_);
  stSysTime->adjustSize();
}

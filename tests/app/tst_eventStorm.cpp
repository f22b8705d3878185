#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <random>

#include "About.h"
#include "AppTestKit.h"
#include "Forms.h"
#include "Random.h"
#include "Startup.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

// The whole program under a storm of random user input: keys into the main
// window's boxes (digits, the decimal point, Enter, Backspace, letters,
// Tab), clicks on its button bar and ticks of both timers, with a 1 ms error
// banner so that keys and whole entries land inside the banner's wait, and
// every dialog that comes up answered at random. Each event is delivered
// only where a user could deliver it: to the focused widget of the main
// window while no modal dialog is up, else to the dialog on top.
//
// STORM_SECONDS (default 10) sets how long each storm lasts; STORM_SEED the
// random seed (default 1).

namespace {

int StormSeconds() {
  const int seconds = qEnvironmentVariableIntValue("STORM_SECONDS");
  return seconds > 0 ? seconds : 10;
}

uint32_t StormSeed() {
  bool ok = false;
  const uint32_t seed = qEnvironmentVariable("STORM_SEED").toUInt(&ok);
  return ok ? seed : 1;
}

class Storm {
 public:
  Storm(int32_t speedKind, uint32_t seed, int seconds)
      : speedKind_(speedKind), random_(seed), seconds_(seconds) {}

  void Start() {
    clock_.start();
    Schedule();
  }
  bool finished() const { return finished_; }

  // What was delivered, and the first broken rule with the event it followed.
  int events = 0;
  int keys = 0;
  int keysDuringWait = 0;
  int entriesDuringWait = 0;
  int clicks = 0;
  int ticks = 0;
  int answers = 0;
  int results = 0;
  int maxDepth = 0;
  QString violation;

 private:
  // Each step posts the next before it delivers its event, so the next one
  // runs inside whatever this one waits in: the banner's wait or a modal
  // dialog's loop.
  void Schedule() {
    QTimer::singleShot(0, &context_, [this] { Step(); });
  }

  void Step() {
    if (clock_.elapsed() >= seconds_ * 1000) {
      Finish();
      return;
    }
    Schedule();
    if (depth_ >= kMaxDepth) {
      // No deeper: only a dialog on top is closed, so the steps below can
      // return.
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++answers;
        ++events;
        modal->close();
      }
      return;
    }
    ++depth_;
    maxDepth = std::max(maxDepth, depth_);
    const auto leave = qScopeGuard([this] { --depth_; });
    Deliver();
    Check();
  }

  int Roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

  void Deliver() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      Answer(*modal);
      return;
    }
    const int roll = Roll(100);
    if (roll < 60) {
      RandomKey();
    } else if (roll < 75) {
      TypeTarget();
    } else if (roll < 92) {
      Key(Qt::Key_Return);
    } else if (roll < 94) {
      ClickRunButton();
    } else if (roll < 95) {
      Click(Roll(2) == 0 ? frmMain->bbtnOT : frmMain->bbtnAbout);
    } else if (roll < 98) {
      // A tick comes only while the run timer is on.
      if (frmMain->Timer1->isActive()) {
        ++ticks;
        ++events;
        frmMain->Timer1Timer();
      }
    } else {
      ++ticks;
      ++events;
      frmMain->Timer2Timer();
    }
  }

  void RandomKey() {
    const int roll = Roll(100);
    if (roll < 50) {
      const auto digit = static_cast<Qt::Key>(Qt::Key_0 + Roll(10));
      Key(digit, Roll(2) == 0 ? Qt::KeypadModifier : Qt::NoModifier);
    } else if (roll < 60) {
      Key(Qt::Key_Period, Qt::KeypadModifier);
    } else if (roll < 75) {
      Key(Qt::Key_Backspace);
    } else if (roll < 92) {
      Key(static_cast<Qt::Key>(Qt::Key_A + Roll(26)));
    } else if (roll < 95) {
      Key(Qt::Key_Enter, Qt::KeypadModifier);
    } else if (roll < 98) {
      Key(Qt::Key_Tab);
    } else {
      Key(Qt::Key_Backtab, Qt::ShiftModifier);
    }
  }

  // A key goes where the user's keys go: to the main window's focused
  // widget. (The offscreen platform does not hand the activation back to
  // the main window after a dialog, as a window manager does.)
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = frmMain->focusWidget();
    if (focus == nullptr) return;
    // Enter presses a focused button; on "退出" it would end the program, and
    // the storm goes on.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && focus == frmMain->bbtnExit) return;
    ++keys;
    ++events;
    if (frmMain->stFlagError->isVisible()) {
      ++keysDuringWait;
      if (key == Qt::Key_Return || key == Qt::Key_Enter) ++entriesDuringWait;
    }
    QTest::keyClick(focus, key, modifiers);
  }

  // The focused position's target typed right and confirmed; right only
  // when the box was empty.
  void TypeTarget() {
    for (int i = 0; i < 5; ++i) {
      if (frmMain->focusWidget() != frmMain->edtNum[i]) continue;
      for (const QChar c : frmMain->edtRONum[i]->text()) {
        Key(c == QLatin1Char('.') ? Qt::Key_Period : static_cast<Qt::Key>(c.unicode()));
      }
      Key(Qt::Key_Return);
      return;
    }
    RandomKey();
  }

  void ClickRunButton() { Click(Roll(2) == 0 ? frmMain->bbtnExercise : frmMain->bbtnTest); }

  void Click(QAbstractButton* button) {
    ++clicks;
    ++events;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  void Answer(QWidget& modal) {
    ++answers;
    ++events;
    const QString name = modal.objectName();
    if (name == QLatin1String("frmTime")) {
      static const char* const kTexts[] = {"1", "0", "2", " 1 ", "1.5", "-1", "abc", "", "1e0"};
      if (Roll(5) == 0) {
        modal.close();
        return;
      }
      frmTime->cbxTime->setEditText(QString::fromLatin1(kTexts[Roll(std::size(kTexts))]));
      if (Roll(2) == 0) {
        QTest::keyClick(frmTime->cbxTime, Qt::Key_Return);
      } else {
        QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
      }
    } else if (name == QLatin1String("frmResult")) {
      ++results;
      modal.close();
    } else if (name == QLatin1String("frmOtSet")) {
      if (Roll(2) == 0) {
        modal.close();
      } else {
        QTest::mouseClick(frmOtSet->btnConfirm, Qt::LeftButton);
      }
    } else if (name == QLatin1String("frmDecision")) {
      // Never the exit choice: the storm goes on.
      const int roll = Roll(10);
      const char* radio = roll < 5 ? "rbExercise" : roll < 9 ? "rbTest" : nullptr;
      if (radio == nullptr) {
        modal.close();
      } else {
        ClickNearLeft(*Find<QRadioButton>(modal, radio));
      }
    } else if (name == QLatin1String("AboutBox")) {
      if (Roll(2) == 0) {
        QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
      } else {
        QTest::keyClick(&modal, Qt::Key_Return);
      }
    } else {
      Fail("an unexpected modal window " + name);
      modal.close();
    }
  }

  void Fail(const QString& what) {
    if (violation.isEmpty()) violation = what + QStringLiteral(" after event %1").arg(events);
  }

  // What holds between any two events once a run has loaded the settings:
  // every error is an entry, and the count follows the speed kind.
  void Check() {
    const TfrmMain& m = *frmMain;
    if (m.speedKind != speedKind_) {
      Fail(QStringLiteral("speed kind %1").arg(m.speedKind));
    } else if (m.errorCount > m.entryCount) {
      Fail(QStringLiteral("errors %1 above entries %2").arg(m.errorCount).arg(m.entryCount));
    } else if (speedKind_ == WordSpeed && m.keyCount != m.entryCount) {
      Fail(QStringLiteral("count %1 is not the entries %2").arg(m.keyCount).arg(m.entryCount));
    } else if (speedKind_ == ClickSpeed && m.keyCount < m.entryCount) {
      Fail(QStringLiteral("keys %1 below entries %2").arg(m.keyCount).arg(m.entryCount));
    }
  }

  // Ends the storm: dialogs still up are closed, and once no step is left
  // waiting the main window closes, which ends the message loop.
  void Finish() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      QTimer::singleShot(0, &context_, [this] { Finish(); });
      modal->close();
      return;
    }
    if (depth_ > 0) {
      QTimer::singleShot(1, &context_, [this] { Finish(); });
      return;
    }
    if (finished_) return;
    finished_ = true;
    Check();
    frmMain->close();
  }

  static constexpr int kMaxDepth = 30;
  const int32_t speedKind_;
  std::mt19937 random_;
  const int seconds_;
  QElapsedTimer clock_;
  QObject context_;
  int depth_ = 0;
  bool finished_ = false;
};

}  // namespace

class EventStormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FreshConfig> config_;
  std::unique_ptr<BoxRecorder> boxes_;

 private slots:
  void init() {
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
    boxes_ = std::make_unique<BoxRecorder>();
    SeedRandom(1);
    CreateForms();
  }
  void cleanup() {
    DestroyForms();
    boxes_.reset();
    config_.reset();
  }

  void storm_of_user_events_keeps_the_run_consistent_data() {
    QTest::addColumn<int>("speedKind");
    QTest::newRow("keystrokes") << 1;
    QTest::newRow("entries") << 2;
  }
  void storm_of_user_events_keeps_the_run_consistent() {
    QFETCH(int, speedKind);
    // Test runs of 2 s, a 1 ms banner.
    StoreSetSettings("2", "1", speedKind == 1 ? "1" : "2");

    Storm storm(speedKind, StormSeed(), StormSeconds());
    Script script;
    script
        .OnModal(QStringLiteral("frmDecision"),
                 [](QWidget& dialog) { ClickNearLeft(*Find<QRadioButton>(dialog, "rbTest")); })
        .When([] { return frmMain->isVisible() && frmMain->Timer1->isActive(); },
              [&] { storm.Start(); }, QStringLiteral("the first run"));

    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&] {
      timedOut = true;
      Terminate();
    });
    watchdog.start((StormSeconds() + 120) * 1000);
    QCOMPARE(RunMessageLoop(), 0);

    qInfo(
        "storm of speed kind %d, seed %u: %d events delivered (%d keys, %d of them during the "
        "banner's wait, %d of those Enter; %d clicks, %d ticks, %d dialog answers, %d results "
        "shown), nesting depth %d; final counts: %g keys, %g entries, %g errors",
        speedKind, StormSeed(), storm.events, storm.keys, storm.keysDuringWait,
        storm.entriesDuringWait, storm.clicks, storm.ticks, storm.answers, storm.results,
        storm.maxDepth, frmMain->keyCount, frmMain->entryCount, frmMain->errorCount);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QVERIFY(!timedOut);
    QVERIFY(storm.finished());
    QVERIFY2(storm.violation.isEmpty(), qPrintable(storm.violation));
    // Only the practice time dialog's own message, for the texts it refuses.
    QCOMPARE(boxes_->errors, QStringList());
    QCOMPARE(boxes_->messages.size(),
             boxes_->messages.count(QStringLiteral("请确定你的输入是否合法!")));
    QVERIFY(!frmMain->stFlagError->isVisible());
    const QRegularExpression target(QStringLiteral("^([0-9]|[1-9][0-9])?$"));
    for (QLineEdit* box : frmMain->edtRONum) {
      QVERIFY2(target.match(box->text()).hasMatch(), qPrintable(box->text()));
    }
    // The storm did what it is for: many keys, whole entries inside the
    // banner's wait, dialogs and ended runs.
    QVERIFY(storm.keys > 1000);
    QVERIFY(storm.entriesDuringWait > 0);
    QVERIFY(storm.results > 0);
  }
};

TALLOWPAD_TEST_MAIN(EventStormTest)
#include "tst_eventStorm.moc"

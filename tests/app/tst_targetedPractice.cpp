#include <sys/inotify.h>
#include <unistd.h>

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../DoubledDigits.h"
#include "../SqliteFile.h"
#include "Announcements.h"
#include "AppTestKit.h"
#include "Balloons.h"
#include "CommandLine.h"
#include "DrillFixture.h"
#include "Forms.h"
#include "Journal.h"
#include "JournalMenu.h"
#include "JournalRecorder.h"
#include "Kinds.h"
#include "Programs.h"
#include "Random.h"
#include "TargetedPractice.h"
#include "mainForm.h"
#include "timeForm.h"

namespace {

// Another program holding the journal's lock until it lets it go: `begin`
// is BEGIN EXCLUSIVE (no one reads) or BEGIN IMMEDIATE (no one else writes).
class JournalLock {
 public:
  JournalLock(const std::string& path, const char* begin) : file_(path) {
    file_.Exec(begin);
    held_ = true;
  }
  ~JournalLock() {
    if (releaser_.joinable()) releaser_.join();
    Release();
  }
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;

  bool held() const { return held_; }
  void Release() {
    if (held_.exchange(false)) file_.Exec("COMMIT");
  }
  // Let go from a thread of its own, `after` from now.
  void ReleaseAfter(std::chrono::milliseconds after) {
    releaser_ = std::thread([this, after] {
      std::this_thread::sleep_for(after);
      Release();
    });
  }

 private:
  SqliteFile file_;
  std::atomic<bool> held_ = false;
  std::thread releaser_;
};

}  // namespace

// Targeted practice through the real main window: practice runs draw from
// the targeted generator and say what they aim at; test runs, and practice
// runs with the mode off, draw the drill's own sequence.
class TargetedPracticeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DrillWindows> drill_;
  ManualClock clock_;
  std::vector<std::pair<QObject*, QAccessible::Event>> heard_;

  static QStringList Targets() {
    QStringList texts;
    for (QLineEdit* box : frmMain->edtRONum) texts << box->text();
    return texts;
  }

  // Starts a practice run of `seconds`; `whileAsked` runs while the practice
  // time dialog is open, before it is confirmed.
  void StartPractice(const QString& seconds = QStringLiteral("60"),
                     const std::function<void()>& whileAsked = {}) {
    Script script;
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
      if (whileAsked) whileAsked();
      frmTime->cbxTime->setEditText(seconds);
      QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QVERIFY(script.finished());
  }

  // Types a row into a run of two seconds, lets its time run out and closes
  // its result; false when the result did not come.
  bool TypeRowToTheEnd() {
    TypeRow();
    Script script;
    script.OnModal(QStringLiteral("frmResult"), [](QWidget& dialog) { dialog.close(); });
    clock_.now = frmMain->startTick + 2007;
    return WaitFor([&] { return script.finished(); });
  }

  // The focus balloon once it is up.
  static QLabel* ShownAim() {
    QLabel* balloon = nullptr;
    WaitFor([&] {
      balloon = qobject_cast<QLabel*>(FocusHint());
      return balloon != nullptr && balloon->isVisible();
    });
    return balloon;
  }

  // Types the five targets, each into its box, and confirms each.
  static void TypeRow() {
    for (int i = 0; i < 5; ++i) {
      TypeKeys(*frmMain->edtNum[i], frmMain->edtRONum[i]->text());
      PressEnter(*frmMain->edtNum[i]);
    }
  }

 private slots:
  void initTestCase() {
    SetAnnouncementListener([this](QObject* object, QAccessible::Event type) {
      heard_.push_back({object, type});
    });
  }
  void cleanupTestCase() { SetAnnouncementListener({}); }
  void init() {
    drill_ = std::make_unique<DrillWindows>(clock_);
    QVERIFY(drill_->ok());
    frmMain->ShowFirstTime();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    heard_.clear();
  }
  void cleanup() {
    if (frmMain != nullptr) SetTargetedPractice(*frmMain, false);
    drill_.reset();
  }

  void the_command_line_asks_for_it_before_the_windows_are_built() {
    drill_.reset();
    FreshConfig config;
    QVERIFY(config.ok());
    for (bool asked : {false, true}) {
      QStringList arguments{QStringLiteral("tallowpad")};
      if (asked) arguments << QStringLiteral("--targeted");
      QString said;
      QTextStream out(&said);
      QTextStream err(&said);
      QVERIFY(HandleCommandLine(arguments, out, err).run);
      QCOMPARE(said, QString());
      QCOMPARE(TargetedPracticeRequested(), asked);
      CreateForms();
      QCOMPARE(TargetedPracticeOn(*frmMain), asked);
      QCOMPARE(frmMain->practiceNumbers() != nullptr, asked);
      DestroyForms();
    }
    RequestTargetedPractice(false);
  }

  void practice_targets_use_only_the_open_keys_and_hold_the_focus_data() {
    QTest::addColumn<QString>("numKind");
    for (const char* kind : {"1", "2", "3", "4", "5"}) QTest::newRow(kind) << QString(kind);
  }
  void practice_targets_use_only_the_open_keys_and_hold_the_focus() {
    QFETCH(QString, numKind);
    StoreSetSettings("600", "100", "1", qPrintable(numKind));
    SetTargetedPractice(*frmMain, true);
    QVERIFY(TargetedPracticeOn(*frmMain));
    const RandomState before = GlobalRandomState();
    StartPractice();
    QVERIFY(frmMain->DrawsFromPracticeSource());

    // No journal yet: the course's first group, aimed at its first key.
    QStringList seen;
    for (int row = 0; row < 3; ++row) {
      seen << Targets();
      TypeRow();
    }
    for (const QString& target : seen) {
      QVERIFY2(!target.isEmpty(), qPrintable(seen.join(' ')));
      QVERIFY2(QRegularExpression(QStringLiteral("^[456]+$")).match(target).hasMatch(),
               qPrintable(target));
      QVERIFY2(target.contains(QLatin1Char('4')), qPrintable(target));
    }
    QCOMPARE(frmMain->errorCount, 0.0);
    QCOMPARE(frmMain->entryCount, 15.0);
    // The drill's own sequence was not drawn from.
    QCOMPARE(GlobalRandomState().low, before.low);
    QCOMPARE(GlobalRandomState().high, before.high);
  }

  void practice_start_shows_and_announces_its_aim() {
    SetTargetedPractice(*frmMain, true);
    StartPractice();
    QLabel* balloon = ShownAim();
    QVERIFY(balloon != nullptr);
    const QString text = QStringLiteral("本轮重点：4，尚无足够样本");
    QCOMPARE(balloon->text(), text);
    QCOMPARE(balloon->accessibleName(), text);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(balloon);
    QVERIFY(seen != nullptr);
    // Orca speaks a notification that shows; an alert that shows it does not.
    QCOMPARE(seen->role(), QAccessible::Notification);
    QCOMPARE(seen->text(QAccessible::Name), text);
    bool alerted = false;
    for (const auto& [object, type] : heard_)
      alerted |= object == balloon && type == QAccessible::Alert;
    QVERIFY(alerted);
    // The balloon takes no focus from the first box.
    QCOMPARE(frmMain->focusWidget(), frmMain->edtNum[0]);
  }

  void the_drills_own_numbers_when_off_and_in_test_runs() {
    const QStringList first{"49", "4", "86", "44", "12"};
    // Off (switched on and off again): practice draws the drill's sequence.
    SetTargetedPractice(*frmMain, true);
    SetTargetedPractice(*frmMain, false);
    QVERIFY(!TargetedPracticeOn(*frmMain));
    StartPractice();
    QVERIFY(!frmMain->DrawsFromPracticeSource());
    QCOMPARE(Targets(), first);

    // On, a test run draws the sequence too, where a fresh program would.
    SeedRandom(1);
    SetTargetedPractice(*frmMain, true);
    StoreSetSettings("600", "100");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QVERIFY(!frmMain->DrawsFromPracticeSource());
    QCOMPARE(Targets(), first);
    // And a targeted practice run between does not move it on.
    SeedRandom(1);
    StartPractice();
    QVERIFY(frmMain->DrawsFromPracticeSource());
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QCOMPARE(Targets(), first);
  }

  void the_menu_entry_switches_it_and_the_run_is_recorded_as_targeted() {
    AddJournalMenu(
        *frmMain, [] { return true; }, TargetedSwitchFor(*frmMain));
    auto entry = []() -> QAction* {
      RightClick(*frmMain->Panel1);
      QMenu* menu = OpenJournalMenu();
      if (menu == nullptr) return nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text() == kTargetedMenuText) return action;
      }
      return nullptr;
    };
    QAction* aimed = entry();
    QVERIFY(aimed != nullptr);
    QVERIFY(aimed->isCheckable());
    QVERIFY(!aimed->isChecked());
    aimed->trigger();
    OpenJournalMenu()->close();
    QVERIFY(TargetedPracticeOn(*frmMain));
    aimed = entry();
    QVERIFY(aimed != nullptr);
    QVERIFY(aimed->isChecked());
    OpenJournalMenu()->close();

    AttachJournal(*frmMain);
    StartPractice(QStringLiteral("2"));
    QVERIFY(TypeRowToTheEnd());
    DetachJournal(*frmMain);  // finishes the record handed over

    journal::Journal journal(journal::JournalPath(), journal::Journal::Mode::Read);
    const std::vector<journal::RunRow> runs = journal.Runs();
    QCOMPARE(runs.size(), size_t{1});
    QCOMPARE(runs[0].mode, journal::kTargetedRun);
    QCOMPARE(runs[0].focusKey, std::string("4"));
    const std::vector<journal::EntryRow> entries = journal.Entries();
    QCOMPARE(entries.size(), size_t{5});
    for (const journal::EntryRow& row : entries) {
      const QString target = QString::fromStdString(row.entry.target);
      QVERIFY2(QRegularExpression(QStringLiteral("^[456]*4[456]*$")).match(target).hasMatch(),
               qPrintable(target));
      QVERIFY(row.entry.right);
    }
  }

  // A journal whose home row is measured, 5 slow (short of the course's mark
  // of 1,125 ms) and 4 and 6 at the goal:
  // a whole targeted run through the main window aims at 5, and the journal
  // gives it back with that focus key beside an earlier practice run
  // without one.
  void a_whole_targeted_run_is_recorded_with_its_focus_key() {
    {
      journal::Journal journal(journal::JournalPath(), journal::Journal::Mode::Write);
      // 25 entries of each key, enough to be measured.
      journal.Record(DoubledDigitsRun(1765880000000, {{'4', 300}, {'5', 1200}, {'6', 300}}, 25));
    }
    SetTargetedPractice(*frmMain, true);
    AttachJournal(*frmMain);
    StartPractice(QStringLiteral("2"));
    QLabel* balloon = ShownAim();
    QVERIFY(balloon != nullptr);
    QCOMPARE(balloon->text(), QStringLiteral("本轮重点：5，最近中位 1200 毫秒，目标 450 毫秒"));
    const QStringList typed = Targets();
    QVERIFY(TypeRowToTheEnd());
    DetachJournal(*frmMain);

    journal::Journal journal(journal::JournalPath(), journal::Journal::Mode::Read);
    const std::vector<journal::RunRow> runs = journal.Runs();
    QCOMPARE(runs.size(), size_t{2});
    QCOMPARE(runs[0].focusKey, std::string());
    QCOMPARE(runs[1].mode, journal::kTargetedRun);
    QCOMPARE(runs[1].focusKey, std::string("5"));
    QCOMPARE(runs[1].entries, int64_t{5});
    journal::RunFilter aimedAtFive;
    aimedAtFive.focusKey = "5";
    QStringList recorded;
    for (const journal::EntryRow& row : journal.Entries(aimedAtFive)) {
      recorded << QString::fromStdString(row.entry.target);
      QVERIFY2(row.entry.target.find('5') != std::string::npos, row.entry.target.c_str());
    }
    QCOMPARE(recorded, typed);
  }

  // A journal where 5 is slow in the home row, 8 and 2 slower outside it:
  // the course aims at 5; with 8 and 2 chosen in the journal, at the slower
  // of the two and at them alone, and the run draws them only; the choice
  // cleared, at the course again.
  void the_aim_follows_the_keys_chosen_in_the_journal() {
    const std::string path = journal::JournalPath();
    {
      journal::Journal journal(path, journal::Journal::Mode::Write);
      journal.Record(DoubledDigitsRun(
          1765880000000, {{'4', 300}, {'5', 1200}, {'6', 300}, {'8', 600}, {'2', 900}}, 25));
    }
    const auto open = [](const TargetedAim& aim) {
      QString keys;
      for (size_t key = 0; key < journal::kSkillKeys; ++key) {
        if (aim.aim.open[key]) keys += key == 10 ? QChar('.') : QChar('0' + static_cast<int>(key));
      }
      return keys;
    };
    QCOMPARE(open(AimFromJournal(path)), QStringLiteral("456"));
    QCOMPARE(AimFromJournal(path).aim.focus, 5);

    journal::KeyChoice chosen{};
    chosen[2] = chosen[8] = true;
    journal::Journal(path, journal::Journal::Mode::Write)
        .SetSetting(journal::kChosenKeysSetting, journal::ChoiceBits(chosen));
    const TargetedAim aim = AimFromJournal(path);
    QCOMPARE(open(aim), QStringLiteral("28"));
    // 2 at 450 / 900 = 50 % of the goal, 8 at 75 %.
    QCOMPARE(aim.aim.focus, 2);
    QCOMPARE(aim.reason, QStringLiteral("本轮重点：2，最近中位 900 毫秒，目标 450 毫秒"));
    SetTargetedPractice(*frmMain, true);
    StartPractice();
    for (const QString& target : Targets()) {
      QVERIFY2(QRegularExpression(QStringLiteral("^[28]*2[28]*$")).match(target).hasMatch(),
               qPrintable(target));
    }

    journal::Journal(path, journal::Journal::Mode::Write)
        .SetSetting(journal::kChosenKeysSetting, 0);
    QCOMPARE(open(AimFromJournal(path)), QStringLiteral("456"));
    QCOMPARE(AimFromJournal(path).aim.focus, 5);
  }

  // The home row measured, 5 slow: the journal is read while the practice
  // time dialog is open. A run recorded meanwhile (6 now slowest: its newest
  // 50 times, 25 at 2,000 ms and 25 at 300, a median of 1,150) is in the
  // aim all the same: the start finds the journal changed and reads it
  // again; otherwise the start takes what was read ahead.
  void the_aim_is_the_journals_at_the_runs_start_data() {
    QTest::addColumn<bool>("recordedMeanwhile");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("readsAtStart");
    QTest::newRow("nothing recorded meanwhile")
        << false << QStringLiteral("本轮重点：5，最近中位 1200 毫秒，目标 450 毫秒") << 0;
    QTest::newRow("a run recorded meanwhile")
        << true << QStringLiteral("本轮重点：6，最近中位 1150 毫秒，目标 450 毫秒") << 1;
  }
  void the_aim_is_the_journals_at_the_runs_start() {
    QFETCH(bool, recordedMeanwhile);
    QFETCH(QString, reason);
    QFETCH(int, readsAtStart);
    journal::Journal(journal::JournalPath(), journal::Journal::Mode::Write)
        .Record(DoubledDigitsRun(1765880000000, {{'4', 300}, {'5', 1200}, {'6', 300}}, 25));
    SetTargetedPractice(*frmMain, true);
    auto* source = dynamic_cast<TargetedSource*>(frmMain->practiceNumbers());
    QVERIFY(source != nullptr);
    const int readsBefore = source->readsAtStart();
    bool readAhead = false;
    StartPractice(QStringLiteral("60"), [&] {
      readAhead = QTest::qWaitFor([&] { return source->ReadAheadDone(); }, 5000);
      if (recordedMeanwhile) {
        journal::Journal(journal::JournalPath(), journal::Journal::Mode::Write)
            .Record(DoubledDigitsRun(1765880100000, {{'4', 300}, {'5', 300}, {'6', 2000}}, 25));
      }
    });
    QVERIFY(readAhead);
    QVERIFY(frmMain->DrawsFromPracticeSource());
    QCOMPARE(source->readsAtStart() - readsBefore, readsAtStart);
    QCOMPARE(source->aim()->reason, reason);
    QLabel* balloon = ShownAim();
    QVERIFY(balloon != nullptr);
    QCOMPARE(balloon->text(), reason);
    const QChar focus = reason.at(5);
    for (const QString& target : Targets()) QVERIFY2(target.contains(focus), qPrintable(target));
  }

  // Another program holds the journal's lock as the practice time dialog
  // opens, for longer than a reading waits, and lets it go before Enter:
  // the start reads the journal then, and aims at the chosen 4 and 5 by
  // their skill. Still held at the start, the run says it could not read
  // the journal instead of aiming as if it had none; the next run reads it.
  void a_journal_locked_as_the_dialog_opens_is_read_again_data() {
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<bool>("releasedBeforeEnter");
    QTest::addColumn<QString>("reason");
    const QString measured = QStringLiteral("本轮重点：5，最近中位 800 毫秒，目标 450 毫秒");
    const QString unread = QStringLiteral("本轮重点：4（练习记录无法读取，按课程开始）");
    QTest::newRow("exclusive, released") << QByteArray("BEGIN EXCLUSIVE") << true << measured;
    QTest::newRow("immediate, released") << QByteArray("BEGIN IMMEDIATE") << true << measured;
    QTest::newRow("exclusive, held") << QByteArray("BEGIN EXCLUSIVE") << false << unread;
  }
  void a_journal_locked_as_the_dialog_opens_is_read_again() {
    QFETCH(QByteArray, begin);
    QFETCH(bool, releasedBeforeEnter);
    QFETCH(QString, reason);
    const std::string path = journal::JournalPath();
    {
      journal::Journal journal(path, journal::Journal::Mode::Write);
      journal.Record(DoubledDigitsRun(1765880000000, {{'4', 300}, {'5', 800}, {'6', 300}}, 25));
      journal::KeyChoice chosen{};
      chosen[4] = chosen[5] = true;
      journal.SetSetting(journal::kChosenKeysSetting, journal::ChoiceBits(chosen));
    }
    SetTargetedPractice(*frmMain, true);
    auto* source = dynamic_cast<TargetedSource*>(frmMain->practiceNumbers());
    QVERIFY(source != nullptr);
    auto lock = std::make_unique<JournalLock>(path, begin.constData());
    QVERIFY(lock->held());
    if (releasedBeforeEnter) lock->ReleaseAfter(std::chrono::milliseconds(1500));
    bool readAhead = false;
    bool released = false;
    StartPractice(QStringLiteral("60"), [&] {
      readAhead = QTest::qWaitFor([&] { return source->ReadAheadDone(); }, 10000);
      released = QTest::qWaitFor([&] { return !lock->held(); }, 5000);
    });
    QVERIFY(readAhead);
    QCOMPARE(released, releasedBeforeEnter);
    QCOMPARE(source->aim()->reason, reason);
    QLabel* balloon = ShownAim();
    QVERIFY(balloon != nullptr);
    QCOMPARE(balloon->text(), reason);
    const QRegularExpression keys(releasedBeforeEnter ? QStringLiteral("^[45]*5[45]*$")
                                                      : QStringLiteral("^[456]*4[456]*$"));
    for (const QString& target : Targets())
      QVERIFY2(keys.match(target).hasMatch(), qPrintable(target));
    if (releasedBeforeEnter) return;

    lock.reset();
    StartPractice(QStringLiteral("60"), [&] {
      readAhead = QTest::qWaitFor([&] { return source->ReadAheadDone(); }, 10000);
    });
    QVERIFY(readAhead);
    QCOMPARE(source->aim()->reason,
             QStringLiteral("本轮重点：5，最近中位 800 毫秒，目标 450 毫秒"));
  }

  // A run recorded while the practice time dialog is open, then the journal
  // locked by another program past Enter: the start does not wait for it.
  // With no one reading (exclusive) it takes the reading made ahead and says
  // so; a lock that only keeps others from writing lets it read the run in.
  // The next run, the lock gone, aims at the journal as it is.
  void a_start_never_waits_for_a_locked_journal_data() {
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<QString>("reason");
    QTest::newRow("exclusive") << QByteArray("BEGIN EXCLUSIVE")
                               << QStringLiteral(
                                      "本轮重点：5，最近中位 1200 毫秒，目标 450 "
                                      "毫秒（练习记录无法读取，按上次读到的记录）");
    QTest::newRow("immediate") << QByteArray("BEGIN IMMEDIATE")
                               << QStringLiteral("本轮重点：6，最近中位 1150 毫秒，目标 450 毫秒");
  }
  void a_start_never_waits_for_a_locked_journal() {
    QFETCH(QByteArray, begin);
    QFETCH(QString, reason);
    const std::string path = journal::JournalPath();
    journal::Journal(path, journal::Journal::Mode::Write)
        .Record(DoubledDigitsRun(1765880000000, {{'4', 300}, {'5', 1200}, {'6', 300}}, 25));
    SetTargetedPractice(*frmMain, true);
    auto* source = dynamic_cast<TargetedSource*>(frmMain->practiceNumbers());
    QVERIFY(source != nullptr);
    const std::function<void(const TargetedAim&)> shown = source->onStart;
    using Clock = std::chrono::steady_clock;
    Clock::time_point confirmed, started;
    source->onStart = [&](const TargetedAim& aim) {
      started = Clock::now();
      shown(aim);
    };
    std::unique_ptr<JournalLock> lock;
    bool readAhead = false;
    StartPractice(QStringLiteral("60"), [&] {
      readAhead = QTest::qWaitFor([&] { return source->ReadAheadDone(); }, 10000);
      journal::Journal(path, journal::Journal::Mode::Write)
          .Record(DoubledDigitsRun(1765880100000, {{'4', 300}, {'5', 300}, {'6', 2000}}, 25));
      lock = std::make_unique<JournalLock>(path, begin.constData());
      lock->ReleaseAfter(std::chrono::milliseconds(2000));
      confirmed = Clock::now();
    });
    source->onStart = shown;
    QVERIFY(readAhead);
    QVERIFY(lock != nullptr);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(started - confirmed);
    qInfo("the start took %lld ms", static_cast<long long>(took.count()));
    // Far less than the lock is held, and than a reading waits for one.
    QVERIFY2(took < std::chrono::milliseconds(200), qPrintable(QString::number(took.count())));
    QVERIFY(lock->held() || begin != "BEGIN EXCLUSIVE");
    QCOMPARE(source->aim()->reason, reason);
    QLabel* balloon = ShownAim();
    QVERIFY(balloon != nullptr);
    QCOMPARE(balloon->text(), reason);

    lock.reset();
    StartPractice(QStringLiteral("60"), [&] {
      readAhead = QTest::qWaitFor([&] { return source->ReadAheadDone(); }, 10000);
    });
    QVERIFY(readAhead);
    QCOMPARE(source->aim()->reason,
             QStringLiteral("本轮重点：6，最近中位 1150 毫秒，目标 450 毫秒"));
  }

  // A reading taken ahead leaves the numbers as they are: run after run, one
  // seed gives the numbers of starts that read the journal themselves, of
  // the start's kind and written with its separator.
  void a_reading_ahead_leaves_the_numbers_as_they_are_data() {
    QTest::addColumn<QString>("separator");
    QTest::newRow("point") << ".";
    QTest::newRow("comma") << ",";
  }
  void a_reading_ahead_leaves_the_numbers_as_they_are() {
    QFETCH(QString, separator);
    const std::string path = journal::JournalPath();
    journal::KeyChoice chosen{};
    chosen[4] = chosen[5] = chosen[kPointKey] = true;
    journal::Journal(path, journal::Journal::Mode::Write)
        .SetSetting(journal::kChosenKeysSetting, journal::ChoiceBits(chosen));
    const auto draw = [](TargetedSource& source) {
      QStringList numbers;
      for (int i = 0; i < 20; ++i) numbers << QString::fromStdString(source.NextNumber());
      return numbers;
    };

    TargetedSource ahead(path, 7);
    TargetedSource atStart(path, 7);
    QStringList drawnAhead, drawnAtStart;
    for (int run = 0; run < 2; ++run) {
      ahead.Prepare();
      QVERIFY(WaitFor([&] { return ahead.ReadAheadDone(); }));
      ahead.StartRun(AllNumWithDot, separator.toStdString());
      atStart.StartRun(AllNumWithDot, separator.toStdString());
      drawnAhead << draw(ahead);
      drawnAtStart << draw(atStart);
    }
    QCOMPARE(ahead.readsAtStart(), 0);
    QCOMPARE(atStart.readsAtStart(), 2);
    QCOMPARE(drawnAhead, drawnAtStart);
    // Of the start's kind: tenths, written with its separator only.
    const QRegularExpression shape(
        QStringLiteral("^[45]+(%1[45])?$").arg(QRegularExpression::escape(separator)));
    int tenths = 0;
    for (const QString& number : drawnAhead) {
      QVERIFY2(shape.match(number).hasMatch(), qPrintable(number));
      tenths += number.contains(separator) ? 1 : 0;
    }
    QVERIFY2(tenths >= 30, qPrintable(drawnAhead.join(' ')));
  }

  // A run handed to the journal's writer just before is in the next run's
  // aim even while the journal is still locked when that run is set up: the
  // reading made while the dialog is open waits for the writer, so that the
  // start finds it current and takes it.
  void the_run_just_handed_over_is_written_before_the_next_aim_is_read() {
    journal::Journal(journal::JournalPath(), journal::Journal::Mode::Write)
        .Record(DoubledDigitsRun(1765880000000, {{'4', 300}, {'5', 1200}, {'6', 300}}, 25));
    SetTargetedPractice(*frmMain, true);
    auto* source = dynamic_cast<TargetedSource*>(frmMain->practiceNumbers());
    QVERIFY(source != nullptr);
    AttachJournal(*frmMain);
    // Another program holds the journal's write lock: the writer waits.
    JournalLock lock(journal::JournalPath(), "BEGIN IMMEDIATE");
    QVERIFY(lock.held());
    StartPractice(QStringLiteral("2"));
    QVERIFY(TypeRowToTheEnd());
    QCOMPARE(JournalRunsSoFar().waiting(), 1);

    const std::function<void(const TargetedAim&)> shown = source->onStart;
    int waitingAtStart = -1;
    source->onStart = [&](const TargetedAim& aim) {
      waitingAtStart = JournalRunsSoFar().waiting();
      shown(aim);
    };
    const int readsBefore = source->readsAtStart();
    lock.ReleaseAfter(std::chrono::milliseconds(300));
    bool readAhead = false;
    StartPractice(QStringLiteral("60"), [&] {
      readAhead = QTest::qWaitFor([&] { return source->ReadAheadDone(); }, 10000);
    });
    source->onStart = shown;
    DetachJournal(*frmMain);
    QVERIFY(readAhead);
    QCOMPARE(waitingAtStart, 0);
    QCOMPARE(source->readsAtStart(), readsBefore);
    QCOMPARE(source->aim()->aim.focus, 5);
    QCOMPARE(journal::Journal(journal::JournalPath(), journal::Journal::Mode::Browse).Runs().size(),
             size_t{2});
  }

  // A specified practice run opens no file of the journal and starts no
  // thread, while the dialog is open or after; a targeted one, for contrast,
  // reads the journal.
  void a_specified_practice_run_reads_nothing_and_starts_no_thread() {
    journal::Journal(journal::JournalPath(), journal::Journal::Mode::Write)
        .Record(DoubledDigitsRun(1765880000000, {{'4', 300}}, 25));
    const QString folder = QFileInfo(QString::fromStdString(journal::JournalPath())).path();
    auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).count(); };
    for (bool targeted : {false, true}) {
      const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      QVERIFY(watch >= 0);
      QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder).constData(),
                                IN_OPEN | IN_ACCESS | IN_CREATE) >= 0);
      SetTargetedPractice(*frmMain, targeted);
      const uint before = threads();
      uint whileAsked = 0;
      StartPractice(QStringLiteral("60"), [&] { whileAsked = threads(); });
      const uint after = threads();
      char events[4096];
      const ssize_t got = read(watch, events, sizeof events);
      close(watch);
      QCOMPARE(frmMain->DrawsFromPracticeSource(), targeted);
      if (!targeted) {
        QCOMPARE(got, ssize_t{-1});
        QCOMPARE(whileAsked, before);
        QCOMPARE(after, before);
      } else {
        QVERIFY(got > 0);
      }
    }
  }

  // The journal window's 针对练习 starts the drill it finds from its own
  // folder, directly and with --targeted: a stand-in program records the
  // arguments it got.
  void the_journal_window_starts_the_drill_for_targeted_practice() {
    const QFileInfo drill(QString::fromUtf8(TALLOWPAD_PROGRAM));
    QCOMPARE(DrillProgram(drill.absolutePath()), drill.canonicalFilePath());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(DrillProgram(dir.path()), QString());
    // As packaged: the window's program in a private folder, the drill among
    // the programs.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("libexec/tallowpad")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    const QString standIn = dir.filePath(QStringLiteral("bin/tallowpad"));
    QFile script(standIn);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
    QCOMPARE(DrillProgram(dir.filePath(QStringLiteral("libexec/tallowpad"))),
             QFileInfo(standIn).canonicalFilePath());

    QVERIFY(StartTargetedPractice(standIn));
    QFile args(standIn + QStringLiteral(".args"));
    QTRY_VERIFY_WITH_TIMEOUT(args.exists(), 10000);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray("--targeted\n"));
    QVERIFY(!StartTargetedPractice(QString()));
  }

  // Every digit at the goal, the point never typed: a run of whole numbers
  // aims at a digit, one with a point at the point, its group being open.
  void the_point_is_aimed_at_only_in_numbers_with_a_point() {
    const std::string path = journal::JournalPath();
    std::vector<std::pair<char, uint32_t>> digits;
    for (char d = '0'; d <= '9'; ++d) digits.push_back({d, d == '7' ? 420u : 300u});
    journal::Journal(path, journal::Journal::Mode::Write)
        .Record(DoubledDigitsRun(1765880000000, digits, 25));
    TargetedSource source(path, 7);
    source.StartRun(AllNumWithoutDot, ".");
    QCOMPARE(source.aim()->aim.focus, 7);
    QVERIFY(!source.aim()->aim.open[kPointKey]);
    for (int i = 0; i < 20; ++i) {
      const std::string number = source.NextNumber();
      QVERIFY2(number.find('.') == std::string::npos && number.find('7') != std::string::npos,
               number.c_str());
    }
    source.StartRun(AllNumWithDot, ".");
    QCOMPARE(source.aim()->aim.focus, kPointKey);
    QCOMPARE(source.aim()->reason, QStringLiteral("本轮重点：小数点，尚无足够样本"));
  }

  // Every key measured at 400 ms and never missed but 6: at 430 ms, better
  // than the goal's 450, it misses 2.4 % against the goal's 2 %, and it is
  // its accuracy that the balloon names.
  void the_reason_names_the_half_that_falls_short() {
    journal::Skills skills;
    for (journal::KeySkill& key : skills.keys) {
      key.measured = true;
      key.medianMs = 400;
      key.accuracy = 1;
    }
    skills.keys[6].medianMs = 430;
    skills.keys[6].errorRate = 0.024;
    skills.keys[6].accuracy = 0.976;
    const TargetedAim aim = AimFromSkills(journal::Rescored(skills, journal::SkillGoal{}));
    QCOMPARE(aim.aim.focus, 6);
    QCOMPARE(aim.reason, QStringLiteral("本轮重点：6，最近正确率 97.6%，目标 98%"));
  }

  // Two sources made without a seed, as two program starts make theirs,
  // over the same journal (none: the course's first group, aimed at 4)
  // draw numbers of their own; one seed gives one sequence.
  void each_start_draws_numbers_of_its_own() {
    const std::string path = drill_->dataHome().toStdString() + "/no/journal";
    const auto draw = [&](TargetedSource& source) {
      source.StartRun(AllNumWithoutDot, ".");
      QStringList numbers;
      for (int i = 0; i < 20; ++i) numbers << QString::fromStdString(source.NextNumber());
      return numbers;
    };
    TargetedSource first(path), second(path);
    const QStringList drawn = draw(first);
    QCOMPARE(first.aim()->aim.focus, 4);
    QVERIFY2(drawn != draw(second), qPrintable(drawn.join(' ')));
    TargetedSource seeded(path, 7), again(path, 7);
    QCOMPARE(draw(seeded), draw(again));
  }

  // 4 5 6 7 9 at 400 ms, 8 at 1,200, short of the course's mark (1,125):
  // 1 2 3 stay closed, and 8 is aimed at for its time.
  void aim_and_reason_follow_the_course_over_the_skills() {
    journal::Skills skills;
    auto measure = [&](size_t key, double medianMs) {
      journal::KeySkill& k = skills.keys[key];
      k.measured = true;
      k.medianMs = medianMs;
      k.accuracy = 1;
    };
    for (size_t key : {4, 5, 6, 7, 9}) measure(key, 400);
    measure(8, 1200);
    const TargetedAim aim = AimFromSkills(journal::Rescored(skills, journal::SkillGoal{}));
    QCOMPARE(aim.aim.focus, 8);
    for (size_t key = 0; key < journal::kSkillKeys; ++key) {
      QCOMPARE(aim.aim.open[key], key >= 4 && key <= 9);
    }
    QCOMPARE(aim.reason, QStringLiteral("本轮重点：8，最近中位 1200 毫秒，目标 450 毫秒"));

    // A journal that cannot be read is a course not begun.
    const TargetedAim none = AimFromJournal(drill_->dataHome().toStdString() + "/no/journal");
    QCOMPARE(none.aim.focus, 4);
    QCOMPARE(none.reason, QStringLiteral("本轮重点：4，尚无足够样本"));
  }
};

TALLOWPAD_TEST_MAIN(TargetedPracticeTest)
#include "tst_targetedPractice.moc"

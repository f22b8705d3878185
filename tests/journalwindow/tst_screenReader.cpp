// What the journal window hands a screen reader: the texts it reads (the
// summary's sentences, a row's cells in words, the filters' names), what it
// is told again as it changes under the focus (a filter's choice, a key
// chosen on the map, the goal's forecast), and the keyboard: Return on the
// window's buttons, the focus kept in view. The Orca walk (orca_journal.py)
// hears the same under a screen reader; these pin each down.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "../DoubledDigits.h"
#include "FocusAnnouncement.h"
#include "Journal.h"
#include "JournalApplication.h"
#include "JournalRuns.h"
#include "KeypadMap.h"
#include "RunsModel.h"
#include "journalForm.h"

namespace {

// A focus the window told of, with the object it was told of as it was
// then.
struct Told {
  QObject* object;
  int child;
  QAccessible::Id id;
  QString name;
  QString description;
};
std::vector<Told> told;

void Record(QObject& object, int child) {
  QAccessibleInterface* about = QAccessible::queryAccessibleInterface(&object);
  if (about != nullptr && child >= 0) about = about->child(child);
  told.push_back({&object, child, about != nullptr ? QAccessible::uniqueId(about) : 0,
                  about != nullptr ? about->text(QAccessible::Name) : QString(),
                  about != nullptr ? about->text(QAccessible::Description) : QString()});
}

// The last focus told of `object` (or of a child of it) since `from`.
const Told* LastFocus(QObject* object, size_t from = 0) {
  const Told* last = nullptr;
  for (size_t i = from; i < told.size(); ++i) {
    if (told[i].object == object) last = &told[i];
  }
  return last;
}

QAccessible::Id IdOf(QObject* object) {
  return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object));
}

}  // namespace

class ScreenReaderTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::string path_;

  // Five targeted runs on 5 a day apart, then a test run, the newest and
  // the fastest. None has a drill count.
  void RecordRuns() {
    journal::Journal j(path_, journal::Journal::Mode::Write);
    for (int day = 0; day < 5; ++day) {
      journal::RunRecord run = DoubledDigitsRun(
          1765880000000 + day * 86400000LL,
          {{'4', 300}, {'5', static_cast<uint32_t>(800 - 50 * day)}, {'6', 300}}, 5);
      run.mode = journal::kTargetedRun;
      run.focusKey.assign(1, '5');  // not = "5": GCC 12 warns wrongly of it here
      j.Record(run);
    }
    j.Record(Run(1765880000000 + 5 * 86400000LL, journal::kTestRun, 1, 140, 97, 300));
  }

  template <typename T>
  static T& Find(TfrmJournal& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no %s", name);
    return *found;
  }
  static void Show(TfrmJournal& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }

 private slots:
  void initTestCase() { SetFocusListener(Record); }
  void cleanupTestCase() { SetFocusListener({}); }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = (dir_->path() + QStringLiteral("/journal.sqlite")).toStdString();
    RecordRuns();
    told.clear();
  }
  void cleanup() { dir_.reset(); }

  // A label is read by its name alone: the summary's sentences are in it.
  void the_summary_is_read_whole() {
    TfrmJournal w(path_);
    auto& summary = Find<QLabel>(w, "stSummary");
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&summary);
    QVERIFY(summary.text().count(QLatin1Char('\n')) == 3);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("概况：") + summary.text());
    const QString before = summary.text();
    Find<QSpinBox>(w, "edtGoalRate").setValue(20000);
    QTRY_VERIFY(summary.text() != before);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("概况：") + summary.text());
  }

  // Every cell of a row in words: a best's star and a dash of none are
  // silent in a voice.
  void a_row_is_read_in_words() {
    TfrmJournal w(path_);
    QAccessibleTableInterface& table =
        *QAccessible::queryAccessibleInterface(&Find<QTableView>(w, "tblRuns"))->tableInterface();
    QCOMPARE(table.columnCount(), static_cast<int>(RunsModel::ColumnCount));
    QStringList newest, before;
    for (int column = 0; column < table.columnCount(); ++column) {
      newest << table.cellAt(0, column)->text(QAccessible::Name);
      before << table.cellAt(1, column)->text(QAccessible::Name);
    }
    // The test run, newest: the best keys per hour (18000) and speed.
    QCOMPARE(newest.mid(1),
             (QStringList{"测试", "18000 最佳", "97%", "140 击键/分 最佳", "全部数字不带小数点",
                          "击键速度", "60", "300", "无", "100", "0", "无"}));
    QCOMPARE(before.last(), QStringLiteral("5"));
    for (const QString& cell : newest + before) {
      QVERIFY2(!cell.contains(QStringLiteral("★")) && !cell.contains(QStringLiteral("—")),
               qPrintable(cell));
    }
  }

  // A filter is named by what it filters, through the label Qt on Linux
  // reads for a combo box; a choice made with the arrows is told again on
  // a new object, after the window has followed it.
  void a_filter_is_named_and_its_new_choice_told() {
    TfrmJournal w(path_);
    Show(w);
    for (const char* name : {"cbxMode", "cbxNumKind", "cbxSpeedKind", "cbxFocus"}) {
      auto& box = Find<QComboBox>(w, name);
      const auto labels =
          QAccessible::queryAccessibleInterface(&box)->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels.front().first->text(QAccessible::Name), box.accessibleName());
      QVERIFY(box.accessibleName().startsWith(QStringLiteral("按")));
      QCOMPARE(box.accessibleDescription(), box.currentText());
    }
    auto& mode = Find<QComboBox>(w, "cbxMode");
    mode.setFocus();
    const QAccessible::Id before = IdOf(&mode);
    const size_t from = told.size();
    QTest::keyClick(&mode, Qt::Key_Down);
    QCOMPARE(mode.currentText(), QStringLiteral("练习"));
    QTRY_VERIFY(LastFocus(&mode, from) != nullptr);
    QVERIFY(LastFocus(&mode, from)->id != before);
    QCOMPARE(LastFocus(&mode, from)->description, QStringLiteral("练习"));
    // Away from the box, a new choice is only shown.
    Find<QPushButton>(w, "btnExport").setFocus();
    const size_t away = told.size();
    mode.setCurrentIndex(0);
    QTest::qWait(50);
    QCOMPARE(LastFocus(&mode, away), nullptr);
  }

  // The key chosen with the space bar is told again, 已选 in its name, on a
  // new object; the frame around the map is no window's frame.
  void a_key_chosen_is_told_again() {
    TfrmJournal w(path_);
    Show(w);
    auto& map = Find<KeypadMap>(w, "keypadMap");
    QCOMPARE(QAccessible::queryAccessibleInterface(map.parentWidget())->role(),
             QAccessible::Client);
    map.setFocus();
    map.SetCurrentKey(QStringLiteral("8"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&map);
    const int item = static_cast<int>(KeypadMap::ChoosableKeys().indexOf(QStringLiteral("8")));
    const QAccessible::Id before = QAccessible::uniqueId(list->child(item));
    const size_t from = told.size();
    QTest::keyClick(&map, Qt::Key_Space);
    QTRY_VERIFY(LastFocus(&map, from) != nullptr);
    const Told& again = *LastFocus(&map, from);
    QCOMPARE(again.child, item);
    QVERIFY(again.id != before);
    QVERIFY2(again.name.startsWith(QStringLiteral("8（已选）")), qPrintable(again.name));
    QVERIFY(list->child(item)->state().selected);
    QCOMPARE(list->focusChild(), list->child(item));
  }

  // The forecast of a goal typed is in the boxes' description, and told
  // again in the box with the focus once it changes.
  void the_forecast_of_a_goal_typed_is_told() {
    TfrmJournal w(path_);
    Show(w);
    auto& rate = Find<QSpinBox>(w, "edtGoalRate");
    auto& accuracy = Find<QSpinBox>(w, "edtGoalAccuracy");
    const QString forecast = Find<QLabel>(w, "stForecast").text();
    QVERIFY(rate.accessibleDescription().startsWith(forecast + QLatin1Char('\n')));
    QVERIFY(rate.accessibleDescription().endsWith(rate.toolTip()));
    QCOMPARE(accuracy.accessibleDescription(), forecast);
    rate.setFocus();
    const size_t from = told.size();
    rate.selectAll();
    QTest::keyClicks(rate.findChild<QLineEdit*>(), QStringLiteral("20000"));
    QTRY_VERIFY(Find<QLabel>(w, "stForecast").text() != forecast);
    const QString now = Find<QLabel>(w, "stForecast").text();
    QTRY_VERIFY(LastFocus(&rate, from) != nullptr);
    QVERIFY(LastFocus(&rate, from)->description.startsWith(now));
    QCOMPARE(LastFocus(&accuracy, from), nullptr);
  }

  // Return presses the focused button, as the space bar does: 按课程练习
  // lets the chosen keys go, and the focus goes to the course it brought
  // back rather than on past the hidden button.
  void return_presses_the_windows_buttons() {
    TfrmJournal w(path_);
    Show(w);
    for (QPushButton* button : w.findChildren<QPushButton*>()) {
      QVERIFY2(button->autoDefault(), qPrintable(button->objectName()));
    }
    auto& map = Find<KeypadMap>(w, "keypadMap");
    map.Toggle(QStringLiteral("5"));
    auto& back = Find<QPushButton>(w, "btnCourse");
    QVERIFY(back.isVisible());
    back.setFocus();
    QTest::keyClick(&back, Qt::Key_Return);
    QVERIFY(!journal::AnyChosen(map.chosen()));
    QVERIFY(!back.isVisible());
    QCOMPARE(QApplication::focusWidget(), &Find<QLabel>(w, "stCourseKeys"));
    QVERIFY(!Find<QLabel>(w, "stCourseKeys").text().startsWith(QStringLiteral("针对练习按自选")));
  }

  // The control that takes the focus is scrolled into view, however the
  // focus came (Tab from the buttons below the panels wraps to the top).
  void the_focus_is_kept_in_view() {
    TfrmJournal w(path_);
    w.resize(900, 420);
    Show(w);
    auto& area = Find<QScrollArea>(w, "scrPanels");
    auto& summary = Find<QLabel>(w, "stSummary");
    const auto inView = [&](QWidget& widget) {
      const QRect place(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
      return area.viewport()->rect().intersects(place) && place.top() >= 0;
    };
    Find<QLabel>(w, "stCourseForecast").setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(inView(Find<QLabel>(w, "stCourseForecast")));
    QVERIFY(!inView(summary));
    auto& clear = Find<QPushButton>(w, "btnClear");
    clear.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&clear, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &summary);
    QTRY_VERIFY(inView(summary));
  }

  // The line an export writes is said on its button, where the focus is
  // or comes back to from the file dialog.
  void the_export_is_said_on_its_button() {
    TfrmJournal w(path_);
    QVERIFY(w.ExportTo(dir_->path() + QStringLiteral("/runs.csv")));
    QCOMPARE(Find<QPushButton>(w, "btnExport").accessibleDescription(),
             Find<QLabel>(w, "stExported").text());
    QVERIFY(Find<QLabel>(w, "stExported").text().startsWith(QStringLiteral("已把 6 次练习导出到")));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpJournalApplication();
  ScreenReaderTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_screenReader.moc"

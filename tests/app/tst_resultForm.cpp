#include <QKeyEvent>
#include <QLabel>
#include <QtTest>
#include <limits>
#include <optional>

#include "AppTestKit.h"
#include "Forms.h"
#include "mainForm.h"
#include "resultForm.h"

namespace {
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
}  // namespace

class ResultFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    frmMain = new TfrmMain();
    frmResult = new TfrmResult();
  }
  void cleanup() {
    delete std::exchange(frmResult, nullptr);
    delete std::exchange(frmMain, nullptr);
  }

  void rating_follows_accuracy_then_speed_bands_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("corrRate");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("rating");

    const QString poor = QStringLiteral("正确率太差!");
    QTest::newRow("accuracy 89, kind 1") << 1 << 89 << 500 << poor;
    QTest::newRow("accuracy 89, kind 2") << 2 << 89 << 500 << poor;
    QTest::newRow("no entries: accuracy 0") << 1 << 0 << 0 << poor;
    QTest::newRow("speed 200 at accuracy 85") << 1 << 85 << 200 << poor;
    QTest::newRow("negative accuracy") << 2 << kMin << 100 << poor;

    QTest::newRow("kind 1, 180") << 1 << 90 << 180 << QStringLiteral("击键速度太棒了,希望保持!");
    QTest::newRow("kind 1, huge") << 1 << 100 << kMax << QStringLiteral("击键速度太棒了,希望保持!");
    QTest::newRow("kind 1, 179") << 1 << 90 << 179 << QStringLiteral("击键速度很棒,继续发扬!");
    QTest::newRow("kind 1, 150") << 1 << 90 << 150 << QStringLiteral("击键速度很棒,继续发扬!");
    QTest::newRow("kind 1, 149") << 1 << 90 << 149 << QStringLiteral("击键速度还可以,继续努力!");
    QTest::newRow("kind 1, 120") << 1 << 90 << 120 << QStringLiteral("击键速度还可以,继续努力!");
    QTest::newRow("kind 1, 119") << 1 << 90 << 119 << QStringLiteral("击键速度一般,还需努力!");
    QTest::newRow("kind 1, 90") << 1 << 90 << 90 << QStringLiteral("击键速度一般,还需努力!");
    QTest::newRow("kind 1, 89") << 1 << 90 << 89 << QStringLiteral("击键速度太慢,赶快练吧!");
    QTest::newRow("kind 1, negative")
        << 1 << 100 << kMin << QStringLiteral("击键速度太慢,赶快练吧!");

    QTest::newRow("kind 2, 80") << 2 << 90 << 80 << QStringLiteral("单词速度太棒了,希望保持!");
    QTest::newRow("kind 2, 79") << 2 << 90 << 79 << QStringLiteral("单词速度很棒,继续发扬!");
    QTest::newRow("kind 2, 70") << 2 << 90 << 70 << QStringLiteral("单词速度很棒,继续发扬!");
    QTest::newRow("kind 2, 69") << 2 << 90 << 69 << QStringLiteral("单词速度还可以,继续努力!");
    QTest::newRow("kind 2, 60") << 2 << 90 << 60 << QStringLiteral("单词速度还可以,继续努力!");
    QTest::newRow("kind 2, 59") << 2 << 90 << 59 << QStringLiteral("单词速度一般了,还需努力!");
    QTest::newRow("kind 2, 50") << 2 << 90 << 50 << QStringLiteral("单词速度一般了,还需努力!");
    QTest::newRow("kind 2, 49 (gap)")
        << 2 << 90 << 49 << QStringLiteral("单词速度太慢了,赶快练吧!");
    QTest::newRow("kind 2, 40 (gap)")
        << 2 << 100 << 40 << QStringLiteral("单词速度太慢了,赶快练吧!");
    QTest::newRow("kind 2, 39") << 2 << 90 << 39 << QStringLiteral("单词速度太慢了,赶快练吧!");
    QTest::newRow("kind 2, 0") << 2 << 90 << 0 << QStringLiteral("单词速度太慢了,赶快练吧!");
  }
  void rating_follows_accuracy_then_speed_bands() {
    QFETCH(int, kind);
    QFETCH(int, corrRate);
    QFETCH(int, speed);
    QFETCH(QString, rating);
    QCOMPARE(RatingText(kind, corrRate, speed), std::optional<QString>(rating));
  }

  void other_speed_kinds_have_no_rating() {
    for (int32_t kind : {0, 3, -1, kMax}) {
      QVERIFY2(!RatingText(kind, 100, 500).has_value(), qPrintable(QString::number(kind)));
    }
  }

  void lines_show_the_main_windows_figures() {
    frmMain->speed = -12;
    frmMain->corrRate = 95;
    frmMain->timeLimit = static_cast<uint32_t>(-5);  // a negative length typed in
    frmResult->ShowResult(ClickSpeed);

    QCOMPARE(frmResult->stSpeed->text(), QStringLiteral("速度: -12/分"));
    QCOMPARE(frmResult->stCorrRate->text(), QStringLiteral("正确率: 95%"));
    QCOMPARE(frmResult->stTime->text(), QStringLiteral("时间: 4294967291秒"));
    QCOMPARE(frmResult->stOption->text(), QStringLiteral("击键速度太慢,赶快练吧!"));
    // The lines size themselves to their new texts from a fixed left edge.
    QCOMPARE(frmResult->stTime->x(), 16);
    QCOMPARE(frmResult->stTime->size(), frmResult->stTime->sizeHint());
  }

  void unknown_kind_keeps_the_rating_line() {
    frmMain->speed = 500;
    frmMain->corrRate = 100;
    frmMain->timeLimit = 60;
    frmResult->ShowResult(0);
    QCOMPARE(frmResult->stOption->text(), QStringLiteral("评 价："));
    QCOMPARE(frmResult->stSpeed->text(), QStringLiteral("速度: 500/分"));

    frmResult->ShowResult(WordSpeed);
    QCOMPARE(frmResult->stOption->text(), QStringLiteral("单词速度太棒了,希望保持!"));
    frmMain->speed = 1;
    frmResult->ShowResult(7);
    QCOMPARE(frmResult->stSpeed->text(), QStringLiteral("速度: 1/分"));
    QCOMPARE(frmResult->stOption->text(), QStringLiteral("单词速度太棒了,希望保持!"));
  }

  // Shown without a rating (an unknown speed kind), the rating line keeps
  // its caption, sized to it like the filled lines.
  void every_line_is_sized_to_its_text_when_shown() {
    frmResult->ShowResult(0);
    frmResult->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmResult));
    for (const QLabel* line :
         {frmResult->stSpeed, frmResult->stCorrRate, frmResult->stTime, frmResult->stOption}) {
      QCOMPARE(line->size(), line->sizeHint());
    }
    frmResult->close();
  }

  void escape_does_not_close_the_dialog() {
    frmResult->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmResult));
    QTest::keyClick(frmResult, Qt::Key_Escape);
    QVERIFY(frmResult->isVisible());
    frmResult->close();
    QVERIFY(!frmResult->isVisible());
  }

  void window_as_designed() {
    QCOMPARE(frmResult->windowTitle(), QStringLiteral("测试结果"));
    QCOMPARE(frmResult->StaticText1->text(), QStringLiteral("测试结果"));
    QCOMPARE(frmResult->size(), QSize(247, 191));
    QCOMPARE(frmResult->StaticText1->geometry(), QRect(0, 0, 247, 24));
    QCOMPARE(frmResult->stOption->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(frmResult->stSpeed->font().pixelSize(), 16);
    QVERIFY(frmResult->stSpeed->font().bold());
    const int tops[] = {40, 72, 104, 136};
    const QLabel* lines[] = {frmResult->stSpeed, frmResult->stCorrRate, frmResult->stTime,
                             frmResult->stOption};
    for (int i = 0; i < 4; ++i) QCOMPARE(lines[i]->pos(), QPoint(16, tops[i]));
    QVERIFY(frmResult->focusWidget() == nullptr);
  }
};

TALLOWPAD_TEST_MAIN(ResultFormTest)
#include "tst_resultForm.moc"

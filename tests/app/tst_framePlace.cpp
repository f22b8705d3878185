#include <QtTest>

#include "FramePlace.h"

// Where a window's frame goes to lie on the screen's free area: the free
// area here starts past a dock on the left and ends above a taskbar, as on
// a desktop, so that its edges are not the screen's.
class FramePlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void frame_moves_onto_the_free_area_no_further_than_it_must_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("placed");
    // Free area: x 40 to 839, y 0 to 567.
    QTest::newRow("on it, untouched") << QRect(230, 169, 585, 399) << QPoint(230, 169);
    QTest::newRow("against every edge, untouched") << QRect(40, 0, 800, 568) << QPoint(40, 0);
    QTest::newRow("across the right edge") << QRect(299, 177, 600, 100) << QPoint(240, 177);
    QTest::newRow("across the bottom edge") << QRect(230, 400, 100, 200) << QPoint(230, 368);
    QTest::newRow("across both") << QRect(700, 500, 300, 300) << QPoint(540, 268);
    QTest::newRow("under the dock") << QRect(10, 100, 100, 100) << QPoint(40, 100);
    QTest::newRow("above the top") << QRect(100, -30, 100, 100) << QPoint(100, 0);
    QTest::newRow("wider than it") << QRect(230, 169, 900, 100) << QPoint(40, 169);
    QTest::newRow("taller than it, and across the right")
        << QRect(800, 169, 100, 600) << QPoint(740, 0);
    QTest::newRow("larger than it") << QRect(-500, 900, 1733, 1171) << QPoint(40, 0);
  }
  void frame_moves_onto_the_free_area_no_further_than_it_must() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, placed);
    QCOMPARE(FrameOnScreen(frame, QRect(40, 0, 800, 568)), placed);
  }
};

QTEST_GUILESS_MAIN(FramePlaceTest)
#include "tst_framePlace.moc"

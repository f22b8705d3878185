#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "../FrameOnScreen.h"
#include "ExamTestKit.h"

using examtest::ExamWindowFixture;

// The exam's window on the screen it is shown on: an X display of a given
// size under a window manager, at the scale factor CTest gives
// (tests/examwindow/CMakeLists.txt runs this on a 1024x768 screen and on a
// 2048x1536 one at scale 2). On each page the frame fits the screen's free
// area, every control shows whole inside the window and no text is cut
// off. A picture of each page goes to $TALLOWPAD_SCREENSHOT_DIR when it is
// set (the documentation's pictures are made so).
namespace {

// Texts wider or taller than the room their label or button has.
QStringList Clipped(const QWidget& page) {
  QStringList clipped;
  for (const QLabel* label : page.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    const QRect room = label->contentsRect();
    QSize needs;
    if (label->wordWrap()) {
      needs = QSize(0, label->heightForWidth(label->width()));
    } else {
      needs =
          QSize(label->fontMetrics().boundingRect(room, label->alignment(), label->text()).width(),
                label->fontMetrics().tightBoundingRect(label->text()).height());
    }
    if (needs.width() > room.width() || needs.height() > label->height()) {
      clipped << QStringLiteral("%1 needs %2x%3 in %4x%5")
                     .arg(label->objectName())
                     .arg(needs.width())
                     .arg(needs.height())
                     .arg(room.width())
                     .arg(label->height());
    }
  }
  for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
    if (!button->isVisible()) continue;
    if (button->sizeHint().width() > button->width() ||
        button->minimumSizeHint().height() > button->height()) {
      clipped << button->objectName() + QStringLiteral(" cut short");
    }
  }
  return clipped;
}

// Shown controls of the page not wholly inside the window.
QStringList Outside(const QWidget& window, const QWidget& page) {
  QStringList outside;
  for (const QWidget* control : page.findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty()) continue;
    const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
    if (!window.rect().contains(at)) outside << control->objectName();
  }
  return outside;
}

}  // namespace

class ExamScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void each_page_fits_and_shows_every_control_data() {
    QTest::addColumn<QString>("page");
    for (const char* page : {"setup", "sheet", "adding", "result"}) QTest::newRow(page) << page;
  }
  void each_page_fits_and_shows_every_control() {
    QFETCH(QString, page);
    ExamWindowFixture f;  // a drawn sheet, seed 7
    TfrmExam& w = *f.window;
    f.Get<QLineEdit>("edtCandidate").setText(QStringLiteral("张小明"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY_WITH_TIMEOUT(w.frameGeometry() != w.geometry(), 5000);
    if (page == QLatin1String("sheet") || page == QLatin1String("result")) {
      f.Start(ExamMixed, 300);
      // Two entries typed as the sheet has them, the third wrong, a fourth
      // begun.
      for (int i = 0; i < 3; ++i) {
        std::string text = f.window->exam()->Sheet()[size_t(i)].text;
        if (i == 2) text.back() = text.back() == '1' ? '2' : '1';
        f.Type((text + "E").c_str(), 300);
      }
      f.Type("12", 300);
    } else if (page == QLatin1String("adding")) {
      f.Start(ExamAdding, 300);
      for (int i = 0; i < 13; ++i) {
        std::string text = f.window->exam()->Sheet()[size_t(i)].text;
        f.Type((text + (i == 9 ? "E" : "+")).c_str(), 300);
      }
    }
    if (page == QLatin1String("sheet") || page == QLatin1String("adding")) {
      f.window->sheetPage()->Tick();  // the time left as the page's timer shows it
    }
    if (page == QLatin1String("result")) f.Get<QAbstractButton>("btnStop").click();
    QTest::qWait(300);

    qInfo("screen %dx%d at scale %g; window %dx%d, frame %dx%d", w.screen()->geometry().width(),
          w.screen()->geometry().height(), w.devicePixelRatio(), w.width(), w.height(),
          w.frameGeometry().width(), w.frameGeometry().height());
    const QString beyond = FrameBeyondFreeArea(w);
    QVERIFY2(beyond.isEmpty(), qPrintable(beyond));
    QWidget* shown = w.centralWidget()->findChild<QWidget*>(
        page == QLatin1String("setup")    ? QStringLiteral("pgSetup")
        : page == QLatin1String("result") ? QStringLiteral("pgResult")
                                          : QStringLiteral("pgSheet"));
    QVERIFY(shown != nullptr && shown->isVisible());
    const QStringList clipped = Clipped(*shown);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    const QStringList outside = Outside(w, *shown);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));

    const QString folder = qEnvironmentVariable("TALLOWPAD_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      const QSize screen = w.screen()->geometry().size() * w.devicePixelRatio();
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(w.grab().save(QStringLiteral("%1/exam-%2-%3x%4.png")
                                .arg(folder, page)
                                .arg(screen.width())
                                .arg(screen.height())));
    }
  }
};

TALLOWPAD_TEST_MAIN(ExamScreensTest)
#include "exam_screens.moc"

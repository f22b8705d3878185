#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSet>
#include <QtTest>
#include <memory>

#include "AppTestKit.h"
#include "Forms.h"
#include "Random.h"
#include "Startup.h"
#include "mainForm.h"
#include "resultForm.h"

// Pictures of the main window during a run and of the result dialog, drawn
// by the program itself. They go to $TALLOWPAD_SCREENSHOT_DIR when it is set
// (the documentation's pictures are made so), else to a temporary folder.
class ScreenshotTest : public QObject {
  Q_OBJECT

  static QString Folder(const QTemporaryDir& fallback) {
    const QString wanted = qEnvironmentVariable("TALLOWPAD_SCREENSHOT_DIR");
    return wanted.isEmpty() ? fallback.path() : wanted;
  }

  // A picture that shows something: the widget's size, and more than a few
  // colours (text, panels, boxes).
  static bool Drawn(const QImage& image, const QWidget& widget) {
    if (image.isNull() || image.size() != widget.size() * widget.devicePixelRatio()) return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    return colours.size() > 20;
  }

  static void TypeFocused(int entries) {
    for (int i = 0; i < entries; ++i) {
      QWidget* box = frmMain->focusWidget();
      for (int p = 0; p < 5; ++p) {
        if (frmMain->edtNum[p] != box) continue;
        TypeKeys(*box, frmMain->edtRONum[p]->text());
        PressEnter(*box);
        break;
      }
    }
  }

 private slots:
  void main_window_during_a_run_and_the_result() {
    FreshConfig config;
    QTemporaryDir fallback;
    const QString folder = Folder(fallback);
    QVERIFY(QDir().mkpath(folder));
    BoxRecorder boxes;
    StoreSetSettings("7", "100");
    SeedRandom(1);
    CreateForms();
    ManualClock clock;
    clock.now = 10000;
    frmMain->SetRunClock(clock);

    QImage mainPicture;
    QImage resultPicture;
    Script script;
    script
        .OnModal(QStringLiteral("frmDecision"),
                 [](QWidget& dialog) { ClickNearLeft(*Find<QRadioButton>(dialog, "rbTest")); })
        .When([] { return frmMain->isVisible() && frmMain->Timer1->isActive(); },
              [&] {
                TypeFocused(7);
                TypeKeys(*frmMain->focusWidget(), frmMain->edtRONum[2]->text().left(1));
                clock.now += 5000;
              },
              QStringLiteral("the run"))
        .When([&] { return frmMain->elapsedMs == 5000; },
              [&] {
                mainPicture = frmMain->grab().toImage();
                TypeKeys(*frmMain->focusWidget(), frmMain->edtRONum[2]->text().mid(1));
                PressEnter(*frmMain->focusWidget());
                TypeFocused(2);
                clock.now += 2000;
              },
              QStringLiteral("a tick at 5 s"))
        .OnModal(QStringLiteral("frmResult"), [&](QWidget& dialog) {
          resultPicture = dialog.grab().toImage();
          dialog.close();
          frmMain->close();
        });
    QTimer::singleShot(20000, [] { Terminate(); });
    RunMessageLoop();
    const bool finished = script.finished();
    const QString pending = script.pending();

    QVERIFY2(finished, qPrintable(pending));
    QVERIFY(boxes.errors.isEmpty());
    QVERIFY(Drawn(mainPicture, *frmMain));
    QVERIFY(Drawn(resultPicture, *frmResult));
    QCOMPARE(frmResult->stOption->text(), QStringLiteral("击键速度很棒,继续发扬!"));
    QVERIFY(mainPicture.save(folder + QStringLiteral("/main-window.png")));
    QVERIFY(resultPicture.save(folder + QStringLiteral("/result.png")));
    DestroyForms();
  }
};

TALLOWPAD_TEST_MAIN(ScreenshotTest)
#include "tst_screenshots.moc"

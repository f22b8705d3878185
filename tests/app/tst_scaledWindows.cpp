#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QtTest>
#include <memory>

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

// Every window at the scale factor CTest runs this with (QT_SCALE_FACTOR):
// drawn at the screen's full resolution rather than enlarged afterwards, and
// no text cut off by its control. The pictures go to
// $TALLOWPAD_SCREENSHOT_DIR when it is set (the documentation's pictures are
// made so), else to a temporary folder.

namespace {

QWidget* Window(const QString& name) {
  for (QWidget* window : std::initializer_list<QWidget*>{frmMain, frmDecision, frmOtSet, frmResult,
                                                         frmTime, AboutBox}) {
    if (window->objectName() == name) return window;
  }
  return nullptr;
}

QString ShownText(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    return label->pixmap().isNull() ? label->text() : QString();
  }
  return QString();
}

// Static texts whose text is wider or taller than the room they have.
QStringList Clipped(const QWidget& window) {
  QStringList clipped;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    const QString text = ShownText(*label);
    if (text.isEmpty() || !label->isVisibleTo(&window)) continue;
    const QRect room = label->contentsRect();
    // The line's width, and the height of its ink: a face's line height
    // (ascent, descent and leading) may be more than the box's, with the
    // glyphs themselves well inside.
    const int width = label->fontMetrics().boundingRect(room, label->alignment(), text).width();
    const int height = label->fontMetrics().tightBoundingRect(text).height();
    if (width > room.width() || height > room.height()) {
      clipped << QStringLiteral("%1 (%2 needs %3x%4 in %5x%6)")
                     .arg(label->objectName(), text)
                     .arg(width)
                     .arg(height)
                     .arg(room.width())
                     .arg(room.height());
    }
  }
  return clipped;
}

}  // namespace

class ScaledWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramWindows> windows_;

 private slots:
  void init() {
    SeedRandom(1);
    windows_ = std::make_unique<ProgramWindows>();
    QVERIFY(windows_->ok());
  }
  void cleanup() { windows_.reset(); }

  void each_window_is_crisp_and_unclipped_data() {
    QTest::addColumn<QString>("window");
    for (const char* name :
         {"frmMain", "frmDecision", "frmOtSet", "frmResult", "frmTime", "AboutBox"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }
  void each_window_is_crisp_and_unclipped() {
    QFETCH(QString, window);
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QWidget* widget = Window(window);
    if (widget == frmMain) {
      Script script;
      script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { dialog.close(); });
      frmMain->ShowFirstTime();
      QVERIFY(script.finished());
    } else {
      if (widget == frmResult) frmResult->ShowResult(1);
      widget->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(widget));

    const QImage picture = widget->grab().toImage();
    QCOMPARE(widget->devicePixelRatioF(), scale);
    QCOMPARE(picture.size(), (QSizeF(widget->size()) * scale).toSize());
    const QStringList clipped = Clipped(*widget);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));

    QTemporaryDir fallback;
    QString folder = qEnvironmentVariable("TALLOWPAD_SCREENSHOT_DIR");
    if (folder.isEmpty()) folder = fallback.path();
    QVERIFY(QDir().mkpath(folder));
    const QString file = QStringLiteral("%1/%2-scale%3.png")
                             .arg(folder, window, QString::number(scale).replace('.', '_'));
    QVERIFY(picture.save(file));
  }
};

TALLOWPAD_TEST_MAIN(ScaledWindowsTest)
#include "tst_scaledWindows.moc"

/*
 * Checks the About box on screen and the program icon: texts, closing keys, placement, hand cursor
 * and drawing. Tests that only look show the box without blocking and move the real pointer over
 * it. Tests that close it first queue a Script step, then run the box modally, and judge
 * afterwards what the step recorded. The override cursor and the settings folder's environment
 * variables are process-wide, so they are set up and put back around the tests.
 */
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "About.h"
#include "AppTestKit.h"
#include "DialogTestKit.h"
#include "Links.h"
#include "ProgramIcon.h"
#include "ScreenCursor.h"

namespace {

// The share of an image's pixels that are clearly blue: the gear's body.
double BlueShare(const QImage& image) {
  int blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Blue must lead both other channels: (30, 90, 200) counts, since 200 > 90 and 200 > 120,
      // while a light grey (200, 200, 200) does not.
      if (c.alpha() > 128 && c.blue() > c.red() + 60 && c.blue() > c.green() + 30) ++blue;
    }
  }
  // An empty image gives 0.0 / 0, which is not a number, so the callers' "> 0.3" fails for it as
  // well.
  return double(blue) / (image.width() * image.height());
}

}  // namespace

// Qt Test runs init and cleanup around each data row too, so the rows of one test share no
// settings folder.
class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The new object sets the environment before the assignment would destroy an old one, whose
    // destructor unsets the same variables. The reset in cleanup keeps the two from overlapping.
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
  }
  void cleanup() {
    // Runs even when a check ends a test early, so a hand left showing does not reach the next
    // test.
    SetScreenCursorDefault();
    config_.reset();
  }

  void shows_name_version_author_and_links_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << "StaticText4" << QStringLiteral("软件名称：Tallowpad");
    QTest::newRow("version") << "StaticText5" << QStringLiteral("软件版本：1.4");
    QTest::newRow("author") << "StaticText1" << QStringLiteral("作者: Tallowpad 开发组");
    QTest::newRow("mail") << "StaticText2" << QStringLiteral("Email: ") + FeedbackMailAddress();
    QTest::newRow("web") << "StaticText3" << QStringLiteral("网址: ") + HomePageAddress();
  }
  void shows_name_version_author_and_links() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    TAboutBox box;
    auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    // Sized to its text as the box is shown, not cut off.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(label->size(), label->sizeHint());
  }

  void enter_or_space_closes_the_box_and_esc_does_not_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
  }
  void enter_or_space_closes_the_box_and_esc_does_not() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TAboutBox box;
    QString focused;
    bool upAfterEsc = false;
    Script script;
    // Queued before the box opens, because the modal run blocks until the box closes. The step
    // only records: a failed QVERIFY in here would leave the lambda, not the test.
    script.OnModal("AboutBox", [&](QWidget&) {
      focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      // Read before the closing key is sent, as after it the box is gone whichever key closed it.
      upAfterEsc = box.isVisible() && QApplication::activeModalWidget() == &box;
      QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                      static_cast<Qt::KeyboardModifiers>(modifiers));
    });
    QVERIFY2(EndsByItself(box), "the key did not close the box");
    QCOMPARE(focused, QStringLiteral("OKButton"));
    QVERIFY2(upAfterEsc, "Esc closed the box");
    // A box ended by the time guard would have -1 here.
    QCOMPARE(box.result(), 1);
  }

  void opens_centred_on_the_screen_each_time() {
    TAboutBox box;
    for (int showing = 0; showing < 2; ++showing) {
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      const QPoint offset = box.frameGeometry().center() - box.screen()->geometry().center();
      // Leaves room for rounding in the two centres: an offset of (1, -1) adds up to 2 and passes,
      // (2, 1) adds up to 3 and fails.
      QVERIFY2(offset.manhattanLength() <= 2,
               qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
      box.hide();
      // Moves the hidden box away, so the second round passes only if showing it centres it again.
      box.move(0, 0);
    }
  }

  // The hand stays over the picture and the other texts; only the panel's
  // free area puts the default back.
  void links_show_the_hand_until_the_pointer_reaches_the_panels_free_area() {
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QPoint freeArea(200, 140);
    // With a child at this point, the moves below would reach that child and not the panel.
    QVERIFY(box.Panel1->childAt(freeArea) == nullptr);

    MoveOver(*box.StaticText2);
    QVERIFY(HandCursor());
    MoveOver(*box.ProgramIcon);
    MoveOver(*box.StaticText4);
    MoveOver(*box.StaticText1);
    QVERIFY2(HandCursor(), "the picture or a text changed the cursor");
    MoveOver(*box.Panel1, freeArea);
    QVERIFY(DefaultCursor());
    MoveOver(*box.StaticText3);
    QVERIFY(HandCursor());
    MoveOver(*box.Panel1, freeArea);
    QVERIFY(DefaultCursor());
  }

  void closing_puts_the_default_cursor_back() {
    TAboutBox box;
    Script script;
    script.OnModal("AboutBox", [&](QWidget&) {
      MoveOver(*box.StaticText3);
      QTest::mouseClick(box.OKButton, Qt::LeftButton);
    });
    QVERIFY(EndsByItself(box));
    // Shows that the link was really hovered; without that, the default cursor below would prove
    // nothing.
    QVERIFY(script.finished());
    QVERIFY(DefaultCursor());
  }

  void shows_the_gear_picture_stretched_to_its_frame() {
    TAboutBox box;
    QCOMPARE(box.ProgramIcon->geometry(), QRect(8, 8, 65, 57));
    // The picture is 4 pixels smaller than its frame each way, so scaling is what fills the frame.
    QVERIFY(box.ProgramIcon->hasScaledContents());
    const QImage picture = box.ProgramIcon->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(61, 53));
    QVERIFY(!picture.hasAlphaChannel());
    QVERIFY2(BlueShare(picture) > 0.3, "no gear drawn");
    QVERIFY(!box.windowIcon().isNull());
  }

  void the_program_icon_has_the_three_sizes_each_drawn() {
    const QIcon icon = ProgramIcon();
    for (const int size : {16, 32, 48}) {
      // QIcon can scale a larger picture down to the size asked for, so the size must also be
      // listed as its own.
      QVERIFY(icon.availableSizes().contains(QSize(size, size)));
      const QImage image = icon.pixmap(size, size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      QVERIFY2(BlueShare(image) > 0.3, qPrintable(QString::number(size)));
      // The corners are outside the wheel and stay clear.
      QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
  }

 private:
  std::unique_ptr<FreshConfig> config_;
};

TALLOWPAD_TEST_MAIN(AboutTest)

#include "tst_about.moc"

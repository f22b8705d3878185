#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include <QRadioButton>
#include <QScreen>
#include <optional>

#include "About.h"
#include "AppTestKit.h"
#include "Application.h"
#include "Forms.h"
#include "Startup.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

// The program's windows on a real X display, as a window manager treats
// them. wm_session.sh runs this program under Xvfb with openbox, and once
// more without a window manager for what only shows without one.

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether the X server has the window mapped: on the screen, as opposed to
// minimised or withdrawn. Qt's own flags tell what Qt asked for.
bool Mapped(QWidget& window) {
  xcb_connection_t* connection = Connection();
  const auto cookie = xcb_get_window_attributes(connection, window.winId());
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
      xcb_get_window_attributes_reply(connection, cookie, nullptr), &free);
  return reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool WindowManagerRunning() {
  xcb_connection_t* connection = Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                            nullptr),
      &free);
  if (atom == nullptr || atom->atom == XCB_NONE) return false;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
          nullptr),
      &free);
  return property != nullptr && xcb_get_property_value_length(property.get()) > 0;
}

xcb_atom_t Atom(const char* name) {
  xcb_connection_t* connection = Connection();
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
          nullptr),
      &free);
  return atom != nullptr ? atom->atom : XCB_NONE;
}

// The window manager's frame of a window on the screen, as the X server has
// it: the client's origin and size grown by the frame's extents; an empty
// rectangle while the window has no frame.
QRect FrameRect(QWidget& window) {
  xcb_connection_t* connection = Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
      xcb_translate_coordinates_reply(
          connection, xcb_translate_coordinates(connection, window.winId(), root, 0, 0), nullptr),
      &free);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> size(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window.winId()), nullptr),
      &free);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> extents(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window.winId(),
                                              Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
                             nullptr),
      &free);
  if (origin == nullptr || size == nullptr || extents == nullptr ||
      xcb_get_property_value_length(extents.get()) != 16) {
    return QRect();
  }
  const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
  return QRect(origin->dst_x, origin->dst_y, size->width, size->height)
      .marginsAdded(QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3])));
}

// The frame once it has stood still for 250 ms (at most 3 s): longer than
// a window of the program takes to put itself right after it came up.
QRect SettledFrame(QWidget& window) {
  QRect frame = FrameRect(window);
  QDeadlineTimer deadline(3000);
  for (int still = 0; still < 10 && !deadline.hasExpired();) {
    QTest::qWait(25);
    const QRect now = FrameRect(window);
    still = now == frame ? still + 1 : 0;
    frame = now;
  }
  return frame;
}

QPoint FramePlace(QWidget& window) {
  const QRect frame = FrameRect(window);
  return frame.isEmpty() ? QPoint(-1, -1) : frame.topLeft();
}

// What a window manager that minimises a window on its own does: it marks
// the window iconic and unmaps it.
void IconifyAsAWindowManagerWould(QWidget& window) {
  xcb_connection_t* connection = Connection();
  const xcb_atom_t wmState = Atom("WM_STATE");
  const uint32_t iconic[2] = {3, XCB_NONE};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window.winId(), wmState, wmState, 32, 2,
                      iconic);
  xcb_unmap_window(connection, window.winId());
  xcb_flush(connection);
}

// What a taskbar does when its entry of a window is clicked: it asks the
// window manager to activate the window, which restores it when minimised.
void ActivateAsATaskbarWould(QWidget& window) {
  xcb_connection_t* connection = Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window.winId();
  message.type = Atom("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;  // from a pager or taskbar
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// A click of the left button inside a window, as the X server reports it.
void ClickInside(QWidget& window) {
  xcb_connection_t* connection = Connection();
  xcb_button_press_event_t press{};
  press.response_type = XCB_BUTTON_PRESS;
  press.detail = 1;
  press.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  press.event = window.winId();
  press.event_x = 20;
  press.event_y = 20;
  press.same_screen = 1;
  xcb_send_event(connection, 0, window.winId(), XCB_EVENT_MASK_BUTTON_PRESS,
                 reinterpret_cast<const char*>(&press));
  xcb_flush(connection);
}

// The screen's free area as the window manager reckons it, in the X
// server's pixels: the screen less the panels along its edges.
QRect WorkArea() {
  xcb_connection_t* connection = Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> area(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, root, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
          nullptr),
      &free);
  if (area == nullptr || xcb_get_property_value_length(area.get()) != 16) return QRect();
  const auto* at = static_cast<const uint32_t*>(xcb_get_property_value(area.get()));
  return QRect(int(at[0]), int(at[1]), int(at[2]), int(at[3]));
}

// A panel along one edge of the screen, as a desktop's taskbar is: a dock
// window whose strut the window manager keeps free of other windows, so that
// the screen's free area is smaller than the screen. Gone with the object.
class Panel {
 public:
  enum class Edge { Left, Bottom };

  Panel(Edge edge, int thickness) : connection_(Connection()) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const bool left = edge == Edge::Left;
    const auto width = static_cast<uint16_t>(left ? thickness : screen->width_in_pixels);
    const auto height = static_cast<uint16_t>(left ? screen->height_in_pixels : thickness);
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0,
                      static_cast<int16_t>(left ? 0 : screen->height_in_pixels - thickness), width,
                      height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t dock = Atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, Atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each along its edge.
    uint32_t strut[12] = {};
    if (left) {
      strut[0] = uint32_t(thickness);
      strut[5] = uint32_t(screen->height_in_pixels - 1);
    } else {
      strut[3] = uint32_t(thickness);
      strut[11] = uint32_t(screen->width_in_pixels - 1);
    }
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, Atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }
  ~Panel() {
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
  }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_;
};

// Where a frame of `size` designed to stand at `designed` must stand to lie
// on `room`, moved no further than it takes: along each side where it does
// not fit, against the edge it crosses, or at the room's start where it is
// larger than the room.
QPoint MovedOnto(QPoint designed, QSize size, const QRect& room) {
  const auto along = [](int at, int length, int start, int end) {
    if (length > end - start) return start;
    return std::clamp(at, start, end - length);
  };
  return QPoint(along(designed.x(), size.width(), room.left(), room.right() + 1),
                along(designed.y(), size.height(), room.top(), room.bottom() + 1));
}

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramWindows> windows_;

  // Clicks a button of the main window that opens a modal dialog and runs
  // `inside` in the dialog's modal loop; gives what `inside` found wrong.
  QString WithModal(QPushButton* button, QWidget& dialog, const std::function<QString()>& inside) {
    QString problem = QStringLiteral("the dialog never came up");
    QTimer::singleShot(0, this, [&] {
      if (!WaitFor([&] { return dialog.isVisible() && Mapped(dialog); })) return;
      problem = inside();
      dialog.close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return problem;
  }

  // The frame of a modal dialog, as run control and the buttons open it,
  // once it has come up and settled.
  QRect SettledFrameOfModal(QDialog& dialog) {
    QRect frame;
    QTimer::singleShot(0, this, [&] {
      if (WaitFor([&] { return dialog.isVisible() && Mapped(dialog); }, 10000)) {
        frame = SettledFrame(dialog);
      }
      dialog.close();
    });
    ShowModal(dialog);
    return frame;
  }

  // Waits until the window manager has framed the dialog and given it the
  // focus.
  static QString WaitManaged(QWidget& dialog) {
    if (!WaitFor([&] { return dialog.isActiveWindow() && Mapped(dialog); }, 10000)) {
      return QStringLiteral("%1 never came up").arg(dialog.objectName());
    }
    return QString();
  }

 private slots:
  // The program's six windows; the main window's first showing asks the
  // start choice, which is closed without one.
  void init() {
    windows_ = std::make_unique<ProgramWindows>();
    QVERIFY(windows_->ok());
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { dialog.close(); });
    frmMain->ShowFirstTime();
    QVERIFY(script.finished());
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QVERIFY(WaitFor([] { return Mapped(*frmMain); }));
  }
  void cleanup() { windows_.reset(); }

  void minimised_dialog_takes_the_main_window_along_and_comes_back_with_it_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("practice time") << "bbtnExercise"
                                   << "frmTime";
    QTest::newRow("About") << "bbtnAbout"
                           << "AboutBox";
  }
  void minimised_dialog_takes_the_main_window_along_and_comes_back_with_it() {
    if (!WindowManagerRunning()) QSKIP("needs a window manager");
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QWidget& modal = dialog == QLatin1String("frmTime") ? static_cast<QWidget&>(*frmTime)
                                                        : static_cast<QWidget&>(*AboutBox);
    const QString problem =
        WithModal(frmMain->findChild<QPushButton*>(button), modal, [&]() -> QString {
          // The title bar's minimise button asks the window manager as this does.
          // Managed by the window manager once it has the focus.
          if (!WaitFor([&] { return modal.isActiveWindow(); }, 10000)) {
            return QStringLiteral("the dialog never got the focus");
          }
          modal.showMinimized();
          if (!WaitFor([&] { return !Mapped(modal) && !Mapped(*frmMain); }, 10000)) {
            return QStringLiteral("minimised: dialog mapped %1, main window mapped %2")
                .arg(Mapped(modal))
                .arg(Mapped(*frmMain));
          }
          // Restoring the main window from a taskbar brings the dialog too.
          ActivateAsATaskbarWould(*frmMain);
          if (!WaitFor([&] { return Mapped(modal) && Mapped(*frmMain); }, 10000)) {
            return QStringLiteral("restored: dialog mapped %1, main window mapped %2")
                .arg(Mapped(modal))
                .arg(Mapped(*frmMain));
          }
          return QString();
        });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!modal.isVisible());
    QVERIFY(Mapped(*frmMain));
  }

  // The options dialog stands at its place on every opening, also after
  // its confirm hid it for the fresh start choice dialog.
  void options_dialog_opens_at_its_place_every_time() {
    if (!WindowManagerRunning()) QSKIP("needs a window manager");
    QList<QPoint> places;
    for (int opening = 0; opening < 3; ++opening) {
      Script script;
      // The user takes a moment to choose.
      script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) {
        QTimer::singleShot(
            500, &dialog, [&dialog] { ClickNearLeft(*dialog.findChild<QRadioButton*>("rbTest")); });
      });
      const QString problem = WithModal(frmMain->bbtnOT, *frmOtSet, [&]() -> QString {
        const QString managed = WaitManaged(*frmOtSet);
        if (!managed.isEmpty()) return managed;
        places << FramePlace(*frmOtSet);
        QTimer::singleShot(0, [] { QTest::mouseClick(frmOtSet->btnConfirm, Qt::LeftButton); });
        return QString();
      });
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      QVERIFY2(WaitFor([&] { return script.finished(); }), qPrintable(script.pending()));
    }
    QCOMPARE(places, QList<QPoint>(3, QPoint(245, 177)));
  }

  // Centred on the screen, frame and all, the first time as every time. (On
  // the first showing its frame is not known yet and the main window's is
  // taken, whose bottom edge is a resize handle a few pixels deeper.)
  void about_box_is_centred_on_its_first_showing() {
    if (!WindowManagerRunning()) QSKIP("needs a window manager");
    QList<QPoint> offsets;
    for (int showing = 0; showing < 2; ++showing) {
      const QString problem = WithModal(frmMain->bbtnAbout, *AboutBox, [&]() -> QString {
        const QString managed = WaitManaged(*AboutBox);
        if (!managed.isEmpty()) return managed;
        // As the X server has it once the window manager has done framing
        // and placing it: just after the window comes up, the frame's
        // extents or place are now and then not there yet.
        const QRect frame = SettledFrame(*AboutBox);
        if (frame.isEmpty() || frame.size() == AboutBox->size()) {
          return QStringLiteral("no frame");
        }
        const QPoint centre = AboutBox->screen()->geometry().center();
        offsets << frame.center() - centre;
        return QString();
      });
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    for (const QPoint& offset : offsets) {
      QVERIFY2(offset.manhattanLength() <= 2,
               qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }
  }

  // Every window at its designed place where the screen has room for it
  // there (tests/CMakeLists.txt runs this on screens too small for some,
  // and at scale factors that make them so), else moved just far enough to
  // lie wholly on the screen's free area: a window off the screen cannot be
  // used. The screen has a taskbar and a dock, which windows do not cover.
  void every_window_lies_on_the_free_area_of_the_screen() {
    if (!WindowManagerRunning()) QSKIP("needs a window manager");
    const QRect whole = WorkArea();
    const Panel dock(Panel::Edge::Left, 40);
    const Panel taskbar(Panel::Edge::Bottom, 32);
    QVERIFY(WaitFor([&] {
      return WorkArea() != whole &&
             frmMain->screen()->availableGeometry() != frmMain->screen()->geometry();
    }));
    const QRect room = WorkArea();

    // The start choice dialog comes up first, before the main window.
    DestroyForms();
    CreateForms();
    QList<std::pair<QWidget*, QRect>> frames;
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [&](QWidget& dialog) {
      if (WaitFor([&] { return Mapped(dialog); }, 10000)) {
        frames.append({&dialog, SettledFrame(dialog)});
      }
      dialog.close();
    });
    frmMain->ShowFirstTime();
    QVERIFY(script.finished());
    QVERIFY(WaitFor([] { return Mapped(*frmMain); }, 10000));
    frames.append({frmMain, SettledFrame(*frmMain)});
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{frmOtSet, frmTime, frmResult, AboutBox}) {
      frames.append({dialog, SettledFrameOfModal(*dialog)});
    }

    // Each frame's top left corner as designed, in the program's pixels
    // (the X server's divided by the scale factor); the About box is
    // centred on the screen.
    const QHash<QString, QPoint> designed{{"frmMain", {230, 169}},
                                          {"frmDecision", {299, 177}},
                                          {"frmOtSet", {245, 177}},
                                          {"frmTime", {441, 291}},
                                          {"frmResult", {379, 223}}};
    const qreal scale = frmMain->devicePixelRatioF();
    // The program places its windows in its own pixels, and knows the
    // frame's margins in them: at a scale factor of 3 a window put against
    // an edge stands off it or across it by less than one of them.
    const int slack = qCeil(scale) - 1;
    QStringList wrong;
    for (const auto& [window, frame] : frames) {
      const QString name = window->objectName();
      if (frame.isEmpty()) {
        wrong << name + QStringLiteral(": no frame");
        continue;
      }
      QRect centred(QPoint(), frame.size());
      centred.moveCenter(QRect(QPoint(), window->screen()->size() * scale).center());
      const QPoint wanted = MovedOnto(
          designed.contains(name) ? designed[name] * scale : centred.topLeft(), frame.size(), room);
      const QPoint off = frame.topLeft() - wanted;
      const bool fits = frame.width() <= room.width() && frame.height() <= room.height();
      if (std::abs(off.x()) > slack || std::abs(off.y()) > slack ||
          (fits && !room.marginsAdded(QMargins(slack, slack, slack, slack)).contains(frame))) {
        wrong << QStringLiteral("%1: frame at %2,%3 (%4x%5), wanted at %6,%7 on %8,%9 %10x%11")
                     .arg(name)
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(wanted.x())
                     .arg(wanted.y())
                     .arg(room.x())
                     .arg(room.y())
                     .arg(room.width())
                     .arg(room.height());
      }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
  }

  // A window manager that minimises a dialog alone: a click in the blocked
  // main window brings the dialog back, so the program can be used and
  // closed again.
  void dialog_minimised_alone_comes_back_at_a_click_in_the_main_window() {
    if (WindowManagerRunning()) QSKIP("needs a display without a window manager");
    const QString problem = WithModal(frmMain->bbtnAbout, *AboutBox, [&]() -> QString {
      IconifyAsAWindowManagerWould(*AboutBox);
      if (!WaitFor([&] { return AboutBox->isMinimized() && !Mapped(*AboutBox); }, 10000)) {
        return QStringLiteral("the dialog was not minimised");
      }
      ClickInside(*frmMain);
      if (!WaitFor([&] { return Mapped(*AboutBox) && !AboutBox->isMinimized(); }, 10000)) {
        return QStringLiteral("the dialog stayed minimised");
      }
      return QString();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
};

TALLOWPAD_TEST_MAIN(WindowManagerTest)
#include "wm_windows.moc"

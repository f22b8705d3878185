#include "Application.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <stdexcept>
#include <utility>

#include "AccessibleWidgets.h"
#include "Announcements.h"
#include "ScreenCursor.h"
#include "ScreenReaderKeys.h"

namespace {

QString& TitleStore() {
  static QString title;
  return title;
}

MessageDisplay& ExceptionDisplayStore() {
  static MessageDisplay display;
  return display;
}

MessageDisplay& MessageDisplayStore() {
  static MessageDisplay display;
  return display;
}

bool& TerminatedFlag() {
  static bool terminated = false;
  return terminated;
}

QPointer<QWidget>& MainWindowStore() {
  static QPointer<QWidget> window;
  return window;
}

// Makes the dialog transient for the window it opens over: the modal dialog
// on top, else the main window. A dialog without one is transient for the
// program's hidden group leader, and a window manager then minimises it
// alone, leaving the main window blocked with nothing to click. A window not
// yet on the screen (the main window while its show event asks the start
// choice) is no owner.
void SetDialogOwner(QDialog& dialog) {
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr || owner == &dialog) owner = MainWindowStore();
  QWindow* ownerWindow = owner != nullptr ? owner->windowHandle() : nullptr;
  if (ownerWindow != nullptr && !ownerWindow->isVisible()) ownerWindow = nullptr;
  dialog.winId();
  if (QWindow* window = dialog.windowHandle()) window->setTransientParent(ownerWindow);
}

void ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  SetDialogOwner(box);
  box.exec();
}

// Brings a minimised modal dialog back when the user turns to a window it
// blocks (a click in it, or the window manager giving it the focus). Most
// window managers minimise a dialog with the window it belongs to; one that
// minimises it alone would leave a main window that takes no input and
// cannot be closed. Only X11 tells of clicks on blocked windows.
class HiddenModalRestorer : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t target = XCB_NONE;
    switch (event->response_type & 0x7F) {
      case XCB_BUTTON_PRESS:
        target = reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
        break;
      case XCB_FOCUS_IN:
        target = reinterpret_cast<const xcb_focus_in_event_t*>(event)->event;
        break;
      default:
        return false;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isMinimized() || target == modal->winId()) return false;
    // Not from inside the platform's event handling.
    QTimer::singleShot(0, modal, [modal] {
      modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
      modal->raise();
      modal->activateWindow();
    });
    return false;
  }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  TitleStore() = ApplicationTitle(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
  // The program ends through Terminate() alone (closing the main window asks
  // for it); Qt's own quitting when the last window closes would send close
  // events of its own and race with it.
  setQuitOnLastWindowClosed(false);
  static HiddenModalRestorer restorer;
  installNativeEventFilter(&restorer);
  InstallAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunHandler([&] {
    if (OfferKeyToScreenReader(receiver, event)) {
      handled = true;
    } else if (IsQuietActivation(receiver, *event)) {
      QEvent quiet(event->type());
      handled = QApplication::notify(receiver, &quiet);
    } else {
      handled = QApplication::notify(receiver, event);
    }
  });
  return handled;
}

bool RunHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error(""));
  }
  return false;
}

QString ApplicationTitle(const QString& programPath) {
  QString name = QFileInfo(programPath).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString AppTitle() {
  return TitleStore();
}

QString ExceptionText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
  return message;
}

void ShowException(const std::exception& error) {
  const QString text = ExceptionText(QString::fromUtf8(error.what()));
  if (ExceptionDisplayStore()) {
    ExceptionDisplayStore()(AppTitle(), text);
    return;
  }
  ShowBox(QMessageBox::Critical, AppTitle(), text);
}

void ShowMessage(const QString& text) {
  if (MessageDisplayStore()) {
    MessageDisplayStore()(AppTitle(), text);
    return;
  }
  ShowBox(QMessageBox::NoIcon, AppTitle(), text);
}

MessageDisplay SetExceptionDisplay(MessageDisplay display) {
  return std::exchange(ExceptionDisplayStore(), std::move(display));
}

MessageDisplay SetMessageDisplay(MessageDisplay display) {
  return std::exchange(MessageDisplayStore(), std::move(display));
}

void Terminate() {
  TerminatedFlag() = true;
  QCoreApplication::exit(0);
}

bool Terminated() {
  return TerminatedFlag();
}

void ClearTermination() {
  TerminatedFlag() = false;
}

void SetMainWindow(QWidget* window) {
  MainWindowStore() = window;
}

void ShowModal(QDialog& dialog) {
  // Once the program is ending a modal run would return at once and leave
  // the dialog on the screen.
  if (Terminated()) return;
  SetDialogOwner(dialog);
  dialog.exec();
  SetScreenCursorDefault();
}

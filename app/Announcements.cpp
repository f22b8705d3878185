#include "Announcements.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "Links.h"

namespace {

// How to use a dialog whose keys are not the usual ones: said after its
// text. The start choice's choices take the focus only while a screen reader
// listens; the result dialog has no button and ignores Esc. The start
// choice is read without its links, which no key reaches there (the About
// box has them too): its line, its choices and how to choose, in 6 s
// rather than 26.
struct KeyboardHint {
  const char* window;
  const char* how;
  bool withLinks;
};
constexpr KeyboardHint kKeyboardHints[] = {
    {"frmDecision", "按方向键在选项间移动，按空格键选择", false},
    {"frmResult", "按 Alt+F4 关闭", true},
};

// Whether a window has a control that takes the keyboard focus.
bool TakesFocus(const QWidget& window) {
  const QList<QWidget*> controls = window.findChildren<QWidget*>();
  return std::any_of(controls.begin(), controls.end(), [&window](const QWidget* control) {
    return control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&window);
  });
}

QPointer<const QWidget>& LastActivatedWindow() {
  static QPointer<const QWidget> window;
  return window;
}

AnnouncementListener& ListenerStore() {
  static AnnouncementListener listener;
  return listener;
}

// A menu that pops up (an input box's context menu) is on no list a screen
// reader can walk, and Qt (6.4.2) tells of nothing until an item is chosen:
// while one listens, the first item that can be chosen is made the current
// one as the menu opens, and the screen reader says it; a menu with none is
// told as the focus itself.
void OfferFirstItem(QMenu& menu) {
  if (!QAccessible::isActive()) return;
  QPointer<QMenu> shown = &menu;
  // Once the menu is on the screen, where it takes the keys.
  QTimer::singleShot(0, &menu, [shown] {
    if (shown == nullptr || !shown->isVisible() || shown->activeAction() != nullptr) return;
    const QList<QAction*> items = shown->actions();
    const auto first = std::find_if(items.begin(), items.end(), [](const QAction* item) {
      return item->isVisible() && item->isEnabled() && !item->isSeparator();
    });
    if (first != items.end()) {
      shown->setActiveAction(*first);
    } else {
      SendAccessibilityEvent(shown, QAccessible::Focus);
    }
  });
}

// As the menu goes, the focus is back where it was, which Qt does not tell:
// a screen reader would take the next focus for one from inside the menu.
void TellFocusBack() {
  if (!QAccessible::isActive()) return;
  QTimer::singleShot(0, qApp, [] {
    if (QWidget* focus = QApplication::focusWidget();
        focus != nullptr && QApplication::activePopupWidget() == nullptr) {
      SendAccessibilityEvent(focus, QAccessible::Focus);
    }
  });
}

// Each dialog, the message boxes included, is announced with its text as it
// opens; the text is read when it opens, so that the result dialog is
// announced with the figures it was just filled with.
class DialogAnnouncer : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* menu = qobject_cast<QMenu*>(watched);
        menu != nullptr && !event->spontaneous() && menu->isWindow()) {
      if (event->type() == QEvent::Show) OfferFirstItem(*menu);
      if (event->type() == QEvent::Hide) TellFocusBack();
      return false;
    }
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !dialog->isWindow()) return false;
    const KeyboardHint* hint = nullptr;
    for (const KeyboardHint& each : kKeyboardHints) {
      if (dialog->objectName() == QLatin1String(each.window)) hint = &each;
    }
    QString text = DialogText(*dialog, hint == nullptr || hint->withLinks);
    if (hint != nullptr) text += QStringLiteral("，") + QString::fromUtf8(hint->how);
    dialog->setAccessibleDescription(text);
    SendAccessibilityEvent(dialog, QAccessible::DialogStart);
    Announce(dialog);
    return false;
  }
};

// The banner as the engine shows it, after it has hidden it; never as it
// comes up with its window, before the window's activation hides it.
class ShowAnnouncer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::HideToParent) {
      hidden_ = true;
      if (!watched->property(kAnnouncedBanner).toBool()) {
        // A new interface, whose role no screen reader has kept yet.
        watched->setProperty(kAnnouncedBanner, true);
        if (QAccessibleInterface* quiet = QAccessible::queryAccessibleInterface(watched)) {
          QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(quiet));
        }
      }
    } else if (event->type() == QEvent::ShowToParent && hidden_) {
      hidden_ = false;
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isVisible()) Announce(widget);
    }
    return false;
  }

 private:
  bool hidden_ = false;
};

// Hands every event on to Qt's own way to the bus but the misleading ones.
void HandOnToBus(QAccessibleEvent* event) {
  if (event->type() == QAccessible::TextCaretMoved) {
    const auto* widget = qobject_cast<QWidget*>(event->object());
    if (widget != nullptr && !widget->hasFocus()) return;
  }
  if (event->type() == QAccessible::StateChanged &&
      static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active) {
    return;
  }
  // Called as the handler, or by the one that stands in for it for a while
  // (see FocusSelection): whichever it is goes back in.
  const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(current);
}

}  // namespace

void QuietenMisleadingEvents() {
  QAccessible::installUpdateHandler(HandOnToBus);
}

AnnouncementListener SetAnnouncementListener(AnnouncementListener listener) {
  return std::exchange(ListenerStore(), std::move(listener));
}

void SendAccessibilityEvent(QObject* object, QAccessible::Event type) {
  if (ListenerStore()) ListenerStore()(object, type);
  QAccessibleEvent event(object, type);
  QAccessible::updateAccessibility(&event);
}

void Announce(QObject* object) {
  SendAccessibilityEvent(object, QAccessible::Alert);
}

void AnnounceDialogs() {
  static DialogAnnouncer announcer;
  qApp->installEventFilter(&announcer);
}

bool IsQuietActivation(const QObject* receiver, const QEvent& event) {
  // Told to the window and then to each of its widgets.
  if (event.type() != QEvent::WindowActivate || !event.spontaneous() || !receiver->isWidgetType() ||
      !static_cast<const QWidget*>(receiver)->isWindow()) {
    return false;
  }
  auto* window = const_cast<QWidget*>(static_cast<const QWidget*>(receiver));
  const QWidget* before = std::exchange(LastActivatedWindow(), window);
  if (before == window) return false;
  if (!QAccessible::isActive() || before == nullptr) return false;
  // The window a closed dialog belonged to.
  if (qobject_cast<const QDialog*>(before) != nullptr && !before->isVisible()) {
    return before->windowHandle() != nullptr &&
           before->windowHandle()->transientParent() == window->windowHandle();
  }
  if (!before->isVisible() || qobject_cast<QDialog*>(window) == nullptr || TakesFocus(*window)) {
    return false;
  }
  // Once the window it covers has gone inactive: told as the focus.
  QTimer::singleShot(0, window, [window] { SendAccessibilityEvent(window, QAccessible::Focus); });
  return true;
}

QString DialogText(const QWidget& dialog, bool withLinks) {
  // A group box is read as a whole, its title first, where it stands: its
  // pieces are not mixed with those of a group beside it.
  struct Piece {
    QPoint place;  // of the piece, or of the group box it is in
    const QGroupBox* group;
    QPoint at;
    QString text;
  };
  std::vector<Piece> pieces;
  auto add = [&](const QWidget& widget, QString text) {
    text = text.trimmed();
    if (text.isEmpty()) return;
    const QGroupBox* group = nullptr;
    for (const QWidget* up = &widget; up != nullptr && up != &dialog; up = up->parentWidget()) {
      if (const auto* box = qobject_cast<const QGroupBox*>(up)) group = box;
    }
    const QPoint at = widget.mapTo(&dialog, QPoint(0, 0));
    pieces.push_back({group != nullptr ? group->mapTo(&dialog, QPoint(0, 0)) : at, group,
                      group == &widget ? QPoint(-1, -1) : at, std::move(text)});
  };
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    if (!child->isVisibleTo(&dialog)) continue;
    if (!withLinks && qobject_cast<TStaticText*>(child) != nullptr) continue;
    if (auto* label = qobject_cast<QLabel*>(child)) {
      add(*child, label->text());
    } else if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child)) {
      add(*child, static_cast<QAbstractButton*>(child)->text());
    } else if (auto* box = qobject_cast<QGroupBox*>(child)) {
      add(*child, box->title());
    }
  }
  auto before = [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
  std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
    if (a.place != b.place) return before(a.place, b.place);
    if (a.group != b.group) return a.group == nullptr;
    return before(a.at, b.at);
  });
  QStringList texts;
  for (const Piece& piece : pieces) texts << piece.text;
  return texts.join(QStringLiteral("，"));
}

void AnnounceWhenShown(QWidget& banner) {
  // Its text was set before its name, and a screen reader that listened
  // then has been given a plain label: the next asker gets the alert.
  if (QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(&banner)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
  }
  banner.installEventFilter(new ShowAnnouncer(&banner));
}

void AnnounceNewRows(QLineEdit& firstTarget) {
  // Only a new row fills the first target; an entry empties it.
  QObject::connect(&firstTarget, &QLineEdit::textChanged, &firstTarget,
                   [&firstTarget](const QString& text) {
                     if (!text.isEmpty()) Announce(&firstTarget);
                   });
}

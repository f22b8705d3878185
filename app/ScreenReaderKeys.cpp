#include "ScreenReaderKeys.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <memory>
#include <utility>

namespace {

// The accessibility bus, where the screen reader's registry hears keys; a
// connection of our own, as Qt keeps its own to itself. Looked for once: a
// bus that cannot be reached leaves the keys to Qt's bridge.
constexpr char kConnectionName[] = "tallowpad-keys";

void ConnectAccessibilityBus() {
  QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
  if (address.isEmpty()) {
    // Asked once, of the session bus's own bus launcher, which answers at once.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      address = reply.arguments().constFirst().toString();
    }
  }
  if (!address.isEmpty()) {
    QDBusConnection::connectToBus(address, QString::fromLatin1(kConnectionName));
  }
}

QDBusConnection AccessibilityBus() {
  static bool looked = false;
  if (!std::exchange(looked, true)) ConnectAccessibilityBus();
  return QDBusConnection(QString::fromLatin1(kConnectionName));
}

// The lock and modifier state as the X server keeps it, and the bit the
// accessibility bus has for NumLock, which a screen reader reads.
constexpr qint32 kXNumLockMask = 0x10;  // Mod2, where X keymaps put NumLock
constexpr qint32 kXStateMask = 0xff;
constexpr qint32 kBusNumLock = 1 << 14;
// How long a key waits for the screen reader's verdict before it is handed
// on regardless. The screen reader answers within milliseconds unless it is
// stuck; a key it took for a command after this arrives twice.
constexpr int kVerdictTimeoutMs = 1000;

bool NumLockOn(const QKeyEvent& key) {
  if (key.nativeModifiers() & kXNumLockMask) return true;
  if (!key.modifiers().testFlag(Qt::KeypadModifier)) return false;
  // A keypad key that gives a digit or the decimal sign gives it by NumLock.
  const QString text = key.text();
  return text.size() == 1 &&
         (text[0].isDigit() || text[0] == QLatin1Char('.') || text[0] == QLatin1Char(','));
}

// The registry's call for a key, with the event as Qt's own bridge sends it:
// type, key symbol, hardware code, modifiers, time stamp, text, whether it
// is text. The registry refuses the struct with any of its integers unsigned
// but the type.
QDBusMessage KeyCall(const QKeyEvent& key) {
  QString text = key.text();
  const bool isText = text.size() == 1 && text[0].isPrint();
  // A key that gives no printable character goes without text: the screen
  // reader names it by its key symbol ("KP_Enter", "Num_Lock").
  if (!isText) text.clear();
  qint32 modifiers = qint32(key.nativeModifiers()) & kXStateMask;
  if (NumLockOn(key)) modifiers |= kXNumLockMask | kBusNumLock;
  quint64 stamp = key.timestamp();
  if (stamp == 0) stamp = quint64(QDateTime::currentMSecsSinceEpoch());
  QDBusArgument event;
  event.beginStructure();
  event << quint32(key.type() == QEvent::KeyPress ? 0 : 1) << qint32(key.nativeVirtualKey())
        << qint32(key.nativeScanCode()) << modifiers << qint32(stamp & 0x7fffffff) << text
        << isText;
  event.endStructure();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.atspi.Registry"),
      QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
      QStringLiteral("org.a11y.atspi.DeviceEventController"),
      QStringLiteral("NotifyListenersSync"));
  call << QVariant::fromValue(event);
  return call;
}

// The keys offered and not yet given on, in the order typed.
class KeyHandOff : public QObject {
 public:
  using QObject::QObject;

  bool Offer(QObject* receiver, const QKeyEvent& key) {
    QDBusConnection bus = AccessibilityBus();
    if (!bus.isConnected() && held_.empty()) return false;
    held_.push_back(Held{next_, receiver, Copy(key), QApplication::activeModalWidget()});
    const quint64 serial = next_++;
    if (!bus.isConnected()) {
      Decide(serial, Fate::Give);
      return true;
    }
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(KeyCall(key), kVerdictTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial](QDBusPendingCallWatcher* answered) {
              answered->deleteLater();
              Decide(serial, Verdict(*answered));
            });
    return true;
  }

 private:
  enum class Fate { Waiting, Give, Drop };
  struct Held {
    quint64 serial;
    QPointer<QObject> receiver;
    std::unique_ptr<QKeyEvent> key;
    QPointer<QWidget> modalWhenTyped;
    Fate fate = Fate::Waiting;
  };

  static std::unique_ptr<QKeyEvent> Copy(const QKeyEvent& key) {
    auto copy = std::make_unique<QKeyEvent>(
        key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count(), key.device());
    copy->setTimestamp(key.timestamp());
    return copy;
  }

  static Fate Verdict(const QDBusPendingCallWatcher& answered) {
    const QDBusMessage reply = answered.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
      const bool taken = !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
      return taken ? Fate::Drop : Fate::Give;
    }
    const QDBusError error = answered.error();
    if (error.type() != QDBusError::NoReply && error.type() != QDBusError::Timeout) {
      qWarning("The screen reader's registry refused a key: %s: %s", qUtf8Printable(error.name()),
               qUtf8Printable(error.message()));
    }
    return Fate::Give;
  }

  // A modal dialog that came up after the key was typed, over the key's
  // window: the window system would have kept the key from it.
  static bool CoveredSinceTyped(const Held& held) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == held.modalWhenTyped) return false;
    auto* widget = qobject_cast<QWidget*>(held.receiver.data());
    return widget != nullptr && widget->window() != modal && !modal->isAncestorOf(widget);
  }

  void Decide(quint64 serial, Fate fate) {
    for (Held& held : held_) {
      if (held.serial == serial) held.fate = fate;
    }
    // Taken off the list before it is given: handling a key may wait for
    // later answers (the error banner's wait), which give the next keys then.
    while (!held_.empty() && held_.front().fate != Fate::Waiting) {
      Held held = std::move(held_.front());
      held_.pop_front();
      if (held.fate == Fate::Give && held.receiver != nullptr && !CoveredSinceTyped(held)) {
        QCoreApplication::sendEvent(held.receiver, held.key.get());
      }
    }
  }

  std::deque<Held> held_;
  quint64 next_ = 0;
};

}  // namespace

bool OfferKeyToScreenReader(QObject* receiver, QEvent* event) {
  if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
      !event->spontaneous() || !QAccessible::isActive()) {
    return false;
  }
  // Goes with the application object, and the keys it holds with it.
  static QPointer<KeyHandOff> handOff;
  if (handOff == nullptr) handOff = new KeyHandOff(qApp);
  if (!handOff->Offer(receiver, static_cast<const QKeyEvent&>(*event))) return false;
  event->accept();
  return true;
}

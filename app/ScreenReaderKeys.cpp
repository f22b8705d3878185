#include "ScreenReaderKeys.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QString>

namespace {

// The accessibility bus, where the screen reader's registry hears keys; a
// connection of our own, as Qt keeps its own to itself.
QDBusConnection AccessibilityBus() {
  const QString name = QStringLiteral("tallowpad-keys");
  QDBusConnection bus(name);
  if (bus.isConnected()) return bus;
  QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
  if (address.isEmpty()) {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      address = reply.arguments().constFirst().toString();
    }
  }
  if (address.isEmpty()) return bus;
  return QDBusConnection::connectToBus(address, name);
}

// The lock and modifier state as the X server keeps it, and the bit the
// accessibility bus has for NumLock, which a screen reader reads.
constexpr quint32 kXNumLockMask = 0x10;  // Mod2, where X keymaps put NumLock
constexpr quint32 kXStateMask = 0xff;
constexpr quint32 kBusNumLock = 1U << 14;
// How long a key waits for the screen reader's verdict before it goes on.
constexpr int kScreenReaderReplyMs = 500;

bool NumLockOn(const QKeyEvent& key) {
  if (key.nativeModifiers() & kXNumLockMask) return true;
  // A keypad key that gives a digit or the decimal sign gives it by NumLock.
  const QString text = key.text();
  return text.size() == 1 &&
         (text[0].isDigit() || text[0] == QLatin1Char('.') || text[0] == QLatin1Char(','));
}

// Offers the key to the screen reader's registry; gives whether the screen
// reader took it, and false when no one answered in time.
bool ScreenReaderTakes(const QKeyEvent& key) {
  QDBusConnection bus = AccessibilityBus();
  if (!bus.isConnected()) return false;
  QString text = key.text();
  bool isText = text.size() == 1 && text[0].isPrint();
  // Enter gives a control character, which is no text to read: its key's name.
  if (!isText) text = key.key() == Qt::Key_Enter ? QStringLiteral("KP_Enter") : QString();
  quint32 modifiers = key.nativeModifiers() & kXStateMask;
  if (NumLockOn(key)) modifiers |= kXNumLockMask | kBusNumLock;
  QDBusArgument event;
  event.beginStructure();
  event << quint32(key.type() == QEvent::KeyPress ? 0 : 1) << qint32(key.nativeVirtualKey())
        << quint32(key.nativeScanCode()) << modifiers
        << qint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff) << text << isText;
  event.endStructure();
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.atspi.Registry"),
      QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
      QStringLiteral("org.a11y.atspi.DeviceEventController"),
      QStringLiteral("NotifyListenersSync"));
  call << QVariant::fromValue(event);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kScreenReaderReplyMs);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().constFirst().toBool();
}

}  // namespace

bool OfferKeypadKey(QObject* receiver, QEvent* event, const KeyDelivery& deliver, bool& handled) {
  if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
      !event->spontaneous() || !QAccessible::isActive()) {
    return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!key.modifiers().testFlag(Qt::KeypadModifier)) return false;
  if (ScreenReaderTakes(key)) {
    handled = true;
    return true;
  }
  // Given anew, not as from the window system: Qt offers only those to the
  // screen reader, which has had it.
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                 key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                 key.count(), key.device());
  handled = deliver(receiver, &copy);
  event->setAccepted(copy.isAccepted());
  return true;
}

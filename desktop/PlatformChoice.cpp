#include "PlatformChoice.h"

#include <QtGlobal>

namespace {

// A platform entry is its name, then its options after colons
// ("wayland:option").
bool NamesWaylandAlone(const QByteArray& platforms) {
  if (platforms.contains(';')) return false;
  const QByteArray name = platforms.split(':').first();
  return name == "wayland" || name == "wayland-egl";
}

}  // namespace

QByteArray PlatformsToTry(const QProcessEnvironment& environment) {
  if (environment.value(QStringLiteral("DISPLAY")).isEmpty()) return {};
  const QByteArray named = environment.value(QStringLiteral("QT_QPA_PLATFORM")).toLocal8Bit();
  if (named.isEmpty()) {
    const bool waylandSession =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
    return waylandSession ? QByteArray("wayland;xcb") : QByteArray();
  }
  return NamesWaylandAlone(named) ? named + ";xcb" : QByteArray();
}

void ChooseDisplayPlatform() {
  const QByteArray platforms = PlatformsToTry(QProcessEnvironment::systemEnvironment());
  if (!platforms.isEmpty()) qputenv("QT_QPA_PLATFORM", platforms);
}

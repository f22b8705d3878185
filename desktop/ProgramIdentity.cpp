#include "ProgramIdentity.h"

#include <QGuiApplication>

#include "ArgumentBytes.h"

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("tallowpad"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TALLOWPAD_VERSION));
  // Lets Wayland compositors and docks match the windows to the menu entry
  // and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tallowpad.Tallowpad"));
}

QStringList ProgramArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << ArgumentText(QByteArray(argv[i]));
  return arguments;
}

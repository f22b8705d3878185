#include "JournalApplication.h"

#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>

#include "Fonts.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"

void SetUpJournalApplication() {
  SetUpFonts();
  // The window's text is Chinese, digits and a few Latin words, none of
  // which needs OpenType shaping: laid out from the fonts' character maps
  // (and their kerning tables), its first lines take a fraction of the time
  // HarfBuzz takes to plan each font's substitution and positioning tables
  // and to run them. The glyphs drawn are the same. Text of a script that
  // needs shaping is still shaped. The chart and the dialogs take the
  // application's font, and with it this.
  QFont font = QApplication::font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  QApplication::setFont(font);
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtTranslations();
}

QString DisplayPluginToPreload(const QStringList& arguments,
                               const QProcessEnvironment& environment) {
  for (const QString& argument : arguments) {
    if (argument.startsWith(QStringLiteral("-platform")) ||
        argument.startsWith(QStringLiteral("--platform"))) {
      return {};
    }
  }
  if (environment.contains(QStringLiteral("QT_PLUGIN_PATH")) ||
      environment.contains(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"))) {
    return {};
  }
  // "xcb", or a list of platforms to try in turn, the first with options:
  // "xcb:option;wayland".
  const QString named = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
  if (named.isEmpty()) {
    if (environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland")) {
      return {};
    }
  } else if (named.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0) !=
             QStringLiteral("xcb")) {
    return {};
  }
  return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
}

void PreloadLibrary(const QString& file) {
  if (file.isEmpty()) return;
  // Never closed: Qt keeps its platform plugin loaded until the end too.
  dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
}

#include "CommandLine.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include "JournalCommands.h"

namespace {

constexpr int kUsageError = 2;

// The options Qt's GUI application object takes itself; they must reach it
// unchanged, so the parser only has to know them.
constexpr const char* kQtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                               "platformtheme",   "plugin",
                                               "qwindowgeometry", "qwindowicon",
                                               "qwindowtitle",    "display",
                                               "geometry",        "style",
                                               "stylesheet",      "session",
                                               "qmljsdebugger"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void AddQtOptions(QCommandLineParser& parser) {
  for (const char* name : kQtOptionsWithValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

QString QtOptionsHelp() {
  QString text = QStringLiteral("\nQt options (see the Qt documentation):\n");
  for (const char* name : kQtOptionsWithValue) text += QStringLiteral("  -%1 <value>\n").arg(name);
  for (const char* name : kQtFlags) text += QStringLiteral("  -%1\n").arg(name);
  return text;
}

}  // namespace

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("tallowpad"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TALLOWPAD_VERSION));
  // Lets Wayland compositors and docks match the windows to the menu entry
  // and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tallowpad.Tallowpad"));
}

CommandLineOutcome HandleCommandLine(const QStringList& arguments, QTextStream& out,
                                     QTextStream& err) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Drill touch-typing on the numeric keypad.\n"
                     "Type each target number into the box beneath it and press Enter."));
  // Qt's options are written with one dash (-platform offscreen).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  AddQtOptions(parser);
  AddJournalOptions(parser);

  const QString program = arguments.isEmpty() ? QStringLiteral("tallowpad") : arguments.first();
  if (!parser.parse(arguments)) {
    err << program << ": " << parser.errorText() << '\n'
        << "Try '" << program << " --help' for more information.\n";
    err.flush();
    return {false, kUsageError};
  }
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    // Without an application object Qt cannot name the program itself.
    out << parser.helpText().replace(QStringLiteral("<executable_name>"),
                                     QCoreApplication::applicationName());
    if (parser.isSet(QStringLiteral("help-all"))) out << QtOptionsHelp();
    out.flush();
    return {false, 0};
  }
  if (parser.isSet(version)) {
    out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
        << '\n';
    out.flush();
    return {false, 0};
  }
  if (const std::optional<CommandLineOutcome> journal = RunJournalOptions(parser, out, err)) {
    return *journal;
  }
  if (!parser.positionalArguments().isEmpty()) {
    err << program << ": unexpected argument '" << parser.positionalArguments().first() << "'\n"
        << "Try '" << program << " --help' for more information.\n";
    err.flush();
    return {false, kUsageError};
  }
  return {};
}

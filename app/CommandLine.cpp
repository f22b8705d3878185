#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <ctime>
#include <optional>
#include <utility>

#include "ArgumentBytes.h"
#include "JournalCommands.h"
#include "Programs.h"
#include "Reglib.h"
#include "TargetedPractice.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kResetFailed = 1;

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

// Sets a store refused for its content aside, so that the next start begins
// afresh; any other store stays where it is.
CommandLineOutcome ResetSettings(QTextStream& out, QTextStream& err) {
  const StoreSetAside result = SetStoreAside(std::time(nullptr));
  const StoreCondition& found = result.found;
  const QString path = QString::fromStdString(found.path);
  if (!result.movedTo.empty()) {
    out << "Moved the settings store " << path << " (" << QString::fromStdString(found.cause)
        << ") to " << QString::fromStdString(result.movedTo)
        << ", where it is kept; the next start begins with the default settings.\n";
    out.flush();
    return {false, 0};
  }
  if (!result.failure.empty()) {
    err << "tallowpad: the settings store " << path << " cannot be moved ("
        << QString::fromStdString(result.failure) << ")\n";
    err.flush();
    return {false, kResetFailed};
  }
  if (found.state == StoreState::Sound) {
    out << "The settings store " << path << " is sound; nothing was moved.\n";
  } else if (found.state == StoreState::Absent) {
    out << "There is no settings store at " << path << " yet; nothing was moved.\n";
  } else {
    // Moving the file would not help here; the cause is the user's to mend.
    err << QString::fromStdString(DescribeStore(found)) << "; nothing was moved.\n";
    err.flush();
    return {false, kResetFailed};
  }
  out.flush();
  return {false, 0};
}

// The arguments that name one of the options the parser did not know.
QStringList UnknownOptionArguments(const QStringList& arguments, const QStringList& unknownNames) {
  QStringList unknown;
  for (const QString& argument : arguments.mid(1)) {
    if (!argument.startsWith(QLatin1Char('-')) || argument == QStringLiteral("--")) continue;
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    const qsizetype value = name.indexOf(QLatin1Char('='));
    if (value >= 0) name.truncate(value);
    if (unknownNames.contains(name)) unknown << argument;
  }
  return unknown;
}

// An option's value that starts with "--" is taken to be the next option,
// whose own value was forgotten (--export-csv --journal-off), never a file
// named like an option: the first such option and value, if any.
std::optional<std::pair<QString, QString>> ValueLikeAnOption(const QCommandLineParser& parser) {
  for (const QString& name : parser.optionNames()) {
    for (const QString& value : parser.values(name)) {
      if (value.startsWith(QStringLiteral("--"))) return std::pair{name, value};
    }
  }
  return std::nullopt;
}

}  // namespace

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
  const QCommandLineOption reset(
      QStringLiteral("reset-settings"),
      QStringLiteral("Move a damaged or unknown settings store aside, keeping it, so that the "
                     "next start begins with the default settings; then exit."));
  parser.addOption(reset);
  const QCommandLineOption journalWindow(
      QStringLiteral("journal"),
      QStringLiteral("Open the practice journal's window alone, without the drill."));
  parser.addOption(journalWindow);
  const QCommandLineOption targeted(
      QStringLiteral("targeted"),
      QStringLiteral("Practice runs aim at the keys the journal shows are weak, opening the "
                     "keypad's keys group by group; test runs stay as they are."));
  parser.addOption(targeted);
  const QCommandLineOption exam(
      QStringLiteral("exam"),
      QStringLiteral("Open the keypad exam (数字录入考核) alone, without the drill: a timed sheet "
                     "of numbers, scored in keystrokes per hour and accuracy, with a report to "
                     "save as PDF or print."));
  parser.addOption(exam);
  AddQtOptions(parser);
  AddJournalOptions(parser);

  const QString program = arguments.isEmpty() ? QStringLiteral("tallowpad") : arguments.first();
  // The program takes no files and no options of its own beyond these, but a
  // launcher or a file manager may hand it some: they are ignored. Only an
  // option it knows that lacks its value stops it, whether nothing follows it
  // or the next option does.
  QStringList ignored;
  bool parsed = parser.parse(arguments);
  if (!parsed && !parser.unknownOptionNames().isEmpty()) {
    ignored = UnknownOptionArguments(arguments, parser.unknownOptionNames());
    QStringList known = arguments;
    for (const QString& argument : ignored) known.removeAll(argument);
    parsed = parser.parse(known);
  }
  if (!parsed) {
    err << program << ": " << parser.errorText() << '\n'
        << "Try '" << program << " --help' for more information.\n";
    err.flush();
    return {false, kUsageError};
  }
  if (const auto mistaken = ValueLikeAnOption(parser)) {
    const auto& [name, value] = *mistaken;
    err << program << ": '" << value << "' is not a value for '" << (name.size() > 1 ? "--" : "-")
        << name << "': a value starting with '--' is taken for an option (for a file of that name, "
        << "write ./" << value << ")\n"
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
  if (parser.isSet(reset)) return ResetSettings(out, err);
  if (parser.isSet(journalWindow)) return {false, ExecJournalWindow(arguments, err)};
  if (const std::optional<CommandLineOutcome> journal = RunJournalOptions(parser, out, err)) {
    return *journal;
  }
  RequestTargetedPractice(parser.isSet(targeted));
  for (const QString& option : ignored) {
    err << program << ": ignoring unknown option '" << option << "'\n";
  }
  for (const QString& argument : parser.positionalArguments()) {
    err << program << ": ignoring argument '" << argument << "'\n";
  }
  err.flush();
  CommandLineOutcome outcome;
  outcome.exam = parser.isSet(exam);
  return outcome;
}

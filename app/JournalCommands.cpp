#include "JournalCommands.h"

#include <QCoreApplication>
#include <iostream>
#include <string>

#include "ArgumentBytes.h"
#include "Csv.h"
#include "Journal.h"

namespace {

constexpr int kFailed = 1;

const QString kExportRuns = QStringLiteral("export-csv");
const QString kExportEntries = QStringLiteral("export-csv-entries");
const QString kJournalOff = QStringLiteral("journal-off");
const QString kJournalOn = QStringLiteral("journal-on");
const QString kJournalClear = QStringLiteral("journal-clear");

CommandLineOutcome Failed(QTextStream& err, const std::string& why) {
  err << QCoreApplication::applicationName() << ": " << QString::fromStdString(why) << '\n';
  err.flush();
  return {false, kFailed};
}

CommandLineOutcome Export(const QString& file, bool entries, QTextStream& out, QTextStream& err) {
  out.flush();
  try {
    journal::ExportCsv(journal::JournalPath(), ArgumentBytes(file).toStdString(), entries,
                       std::cout);
  } catch (const journal::JournalError& e) {
    return Failed(err, e.what());
  }
  return {false, 0};
}

CommandLineOutcome Switch(const QString& option, QTextStream& out, QTextStream& err) {
  try {
    journal::Journal j(journal::JournalPath(), journal::Journal::Mode::Write);
    if (!j.writable()) {
      return Failed(err,
                    "the journal was written by a later version of tallowpad; it is "
                    "left as it is");
    }
    if (option == kJournalClear) {
      j.Clear();
      out << "The practice journal is cleared.\n";
    } else {
      j.SetRecording(option == kJournalOn);
      out << (option == kJournalOn ? "Finished runs are recorded in the practice journal.\n"
                                   : "Finished runs are no longer recorded.\n");
    }
  } catch (const journal::JournalError& e) {
    return Failed(err, e.what());
  }
  out.flush();
  return {false, 0};
}

}  // namespace

void AddJournalOptions(QCommandLineParser& parser) {
  parser.addOption(
      QCommandLineOption(kExportRuns,
                         QStringLiteral("Write the practice journal's runs as CSV to <file> (- for "
                                        "standard output) and exit."),
                         QStringLiteral("file")));
  parser.addOption(QCommandLineOption(
      kExportEntries, QStringLiteral("Write every recorded entry as CSV to <file> and exit."),
      QStringLiteral("file")));
  parser.addOption(
      QCommandLineOption(kJournalOff, QStringLiteral("Stop recording finished runs and exit.")));
  parser.addOption(
      QCommandLineOption(kJournalOn, QStringLiteral("Record finished runs again and exit.")));
  parser.addOption(QCommandLineOption(
      kJournalClear, QStringLiteral("Remove every recorded run from the journal and exit.")));
}

std::optional<CommandLineOutcome> RunJournalOptions(const QCommandLineParser& parser,
                                                    QTextStream& out, QTextStream& err) {
  int given = 0;
  for (const QString& name :
       {kExportRuns, kExportEntries, kJournalOff, kJournalOn, kJournalClear}) {
    if (parser.isSet(name)) ++given;
  }
  if (given == 0) return std::nullopt;
  if (given > 1) {
    err << QCoreApplication::applicationName() << ": give one journal option at a time\n";
    err.flush();
    return CommandLineOutcome{false, 2};
  }
  if (parser.isSet(kExportRuns)) return Export(parser.value(kExportRuns), false, out, err);
  if (parser.isSet(kExportEntries)) return Export(parser.value(kExportEntries), true, out, err);
  for (const QString& name : {kJournalOff, kJournalOn, kJournalClear}) {
    if (parser.isSet(name)) return Switch(name, out, err);
  }
  return std::nullopt;
}

#pragma once

#include <QCommandLineParser>
#include <QTextStream>
#include <optional>

#include "CommandLine.h"

// The journal's command-line options: the CSV exports and the user's
// switches. None of them needs an application object or a display.
void AddJournalOptions(QCommandLineParser& parser);
// Carries out the journal option given, if any, and tells how the program
// ends; nothing when no journal option was given.
std::optional<CommandLineOutcome> RunJournalOptions(const QCommandLineParser& parser,
                                                    QTextStream& out, QTextStream& err);

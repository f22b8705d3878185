#pragma once

#include <QStringList>
#include <QTextStream>

// What the command line asks for before any window is made.
struct CommandLineOutcome {
  bool run = true;    // go on and start the program
  int exitCode = 0;   // when not running: the process's exit code
  bool exam = false;  // --exam: the keypad exam's window instead of the drill
};

// Handles --help and --version (printed to `out`), and --reset-settings,
// which sets a damaged or foreign settings store aside (exit code 0; 1 when
// the store is refused for another cause, which it names on `err`). Arguments and options the
// program does not know are named on `err` and otherwise ignored: the program
// starts. A known option without its value, or with a value that starts with
// "--" (an option, not a value), is refused (explained on `err`, exit code 2). Qt's own options,
// such as -platform or -style, are let through for the application object. --targeted asks for
// targeted practice (RequestTargetedPractice) and starts the program; --exam starts it with the
// keypad exam's window alone (`exam`). Needs no application object and no display.
CommandLineOutcome HandleCommandLine(const QStringList& arguments, QTextStream& out,
                                     QTextStream& err);

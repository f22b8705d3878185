#include <QStringList>
#include <QTextStream>

#include "CommandLine.h"
#include "ExamProgram.h"
#include "JournalMenu.h"
#include "PlatformChoice.h"
#include "ProgramIdentity.h"
#include "Random.h"
#include "Startup.h"

int main(int argc, char* argv[]) {
  // Before anything else: every start of the program draws the same numbers.
  SeedRandom(1);

  SetApplicationIdentity();
  ChooseDisplayPlatform();
  const QStringList arguments = ProgramArguments(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const CommandLineOutcome outcome = HandleCommandLine(arguments, out, err);
  if (!outcome.run) return outcome.exitCode;

  if (outcome.exam) return RunExamProgram(argc, argv);
  OfferExamInMenu(OpenExamWindow);
  return RunProgram(argc, argv);
}

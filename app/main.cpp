#include "Random.h"
#include "Startup.h"

int main(int argc, char* argv[]) {
  // Before anything else: every start of the program draws the same numbers.
  SeedRandom(1);
  return RunProgram(argc, argv);
}

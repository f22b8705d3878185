// Writes the journal the accessibility bus test opens the window on: one run
// whose home row is measured, 5 slower than 4 and 6.
//   course_journal PATH

#include <cstdio>
#include <exception>

#include "../DoubledDigits.h"
#include "Journal.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: course_journal PATH\n");
    return 2;
  }
  try {
    journal::Journal j(argv[1], journal::Journal::Mode::Write);
    j.Record(DoubledDigitsRun(1765880000000, {{'4', 300}, {'5', 800}, {'6', 300}}, 25));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "course_journal: %s\n", e.what());
    return 1;
  }
  return 0;
}

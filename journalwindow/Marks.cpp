#include "Marks.h"

#include <cstdio>
#include <cstdlib>

void Mark(const char* name) {
  static const bool wanted = std::getenv("TALLOWPAD_MARKS") != nullptr;
  if (!wanted) return;
  std::printf("mark=%s\n", name);
  std::fflush(stdout);
}

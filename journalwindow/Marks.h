#pragma once

// Moments of the window's opening told to a benchmark: with
// TALLOWPAD_MARKS set in the environment, "mark=NAME" on a line of its own
// on standard output as each comes ("painted": the runs and the chart, or
// the window's message, first painted; "counted": the keypad's counts
// shown). Without it, nothing.
void Mark(const char* name);

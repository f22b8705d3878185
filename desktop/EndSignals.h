#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The signals that ask a program to end (SIGTERM from a logout or a
// shutdown, SIGINT from Ctrl+C in a terminal, SIGHUP when the terminal
// goes) end its message loop rather than the program at once, so that what
// waits for the journal is written first; the program then says what became
// of it and ends with the signal's own status. The handler only writes the
// signal's number into a socket; the message loop reads it there.

// What a program handed to one of its writers of the journal, and what
// became of it so far.
struct WriteTally {
  int handedOver = 0;
  int kept = 0;
  int lost = 0;         // each reported on standard error, with why
  int switchedOff = 0;  // left out: the user switched the journal off
  int waiting() const { return handedOver - kept - lost - switchedOff; }
};

// One kind of thing that a program hands to the journal, as the end
// signals wait for it and the line on standard error names it.
struct PendingWrites {
  const char* one;   // "run"
  const char* many;  // "runs"
  const char* kept;  // "recorded"
  // Read on the main thread, at the signal and at the end.
  std::function<WriteTally()> tally;
  // Waits until none handed over so far waits, `most` at the longest;
  // whether none does.
  std::function<bool(std::chrono::milliseconds most)> finish;
  // Whether one is being made that is not handed over yet (an exam being
  // typed): the signal gives it up. May be empty.
  std::function<bool()> underWay;
};

// Adds a kind of writes that the end signals wait for; each part of the
// program that hands things to the journal adds its own.
void WaitAtEndFor(PendingWrites writes);

// Installs the handlers. At the first signal the writes are counted, then
// `caught` runs on the message loop, and ends it. `program` names the
// program in the lines on standard error; `patience` is how long the end
// waits for the writes. The desktop's session end, which asks for the data
// first and may end the program without a word afterwards, waits for them
// as long. Needs the application object; a signal the program was started
// with ignored stays ignored.
void CatchEndSignals(const char* program, std::chrono::milliseconds patience,
                     std::function<void()> caught);
// The first signal caught so far, or 0.
int CaughtEndSignal();
// Once the message loop has ended on `signal`: waits for the writes, all of
// them together the patience given above at the longest, says on standard
// error what became of those that waited when the signal came, then ends
// the program with the signal's default action.
[[noreturn]] void EndAfterWrites(int signal);

// One kind of writes as they stood at the signal and at the end.
struct WritesAtEnd {
  const char* one;
  const char* many;
  const char* kept;
  WriteTally atSignal;
  WriteTally now;
  bool underWay = false;
};
// The line EndAfterWrites says, without its newline; `finished`: whether
// the wait ended with nothing left waiting.
std::string EndLine(const std::string& program, int signal, const std::vector<WritesAtEnd>& writes,
                    bool finished);

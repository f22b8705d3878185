#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Exception.h"
#include "SeededRandom.h"

// Numbers aimed at chosen keys of the keypad. This is a generator of its own:
// it never reads or moves the program-wide state of Random.h, so drawing from
// it leaves the sequence of the ordinary drill exactly where it was.

// The eleven keys: the digits by their value, the point after them.
inline constexpr int kKeypadKeys = 11;
inline constexpr int kPointKey = 10;
inline constexpr int kNoFocus = -1;

// Key choices that no number can satisfy.
class TargetedError : public Exception {
 public:
  using Exception::Exception;
};

// Targeted practice's own generator, by the name its callers know it.
using TargetedRandom = SeededRandom;

// What to aim at.
struct KeyAim {
  // Which keys a number may use.
  std::array<bool, kKeypadKeys> open{};
  // A key every number holds, or kNoFocus.
  int focus = kNoFocus;
  // stepWeight[a][b]: how much more often a number with the step from key a
  // to key b is drawn; 1 is neutral, 0 leaves out every number with the step.
  std::array<std::array<double, kKeypadKeys>, kKeypadKeys> stepWeight;

  // Every key locked, every step weighing 1.
  KeyAim();
  // The keys named in `keys` ('0'..'9', '.') open; other characters open nothing.
  static KeyAim WithOpen(const std::string& keys, int focus);
};

// The keys the numbers of `kind` are made of: every digit, and the point
// for the kinds with a fraction.
std::array<bool, kKeypadKeys> KeysOfKind(int32_t kind);

// The numbers one kind and one aim allow, prepared once so that each draw is a
// single random value and a binary search.
//
// Shapes follow the ordinary drill's kinds: a whole part of one digit (0..9)
// or two (10..99, never a leading 0), and for the dotted kinds a point and one
// digit after it: any of 1..9 (a tenth of 0 is shown as the whole number
// alone) or the 5 of the .5 kinds. Each shape keeps the share of numbers it
// has in the ordinary drill (one-digit wholes a tenth of them, and so on).
// Among the numbers of one shape that use open keys only and hold the focus,
// a number is drawn in proportion to the product of its steps' weights.
//
// When a shape has no such number (the point is locked, only 0 is open for a
// two-digit whole, the 5 of a .5 kind is locked) its share goes to the shapes
// that remain. When no shape of the kind is left (a .5 kind without the point
// or the 5, the point in focus for whole numbers) the shapes widen to those of
// every kind: one or two digits, half of them with a tenth of 1..9. Open keys
// and the focus are never given up: if even the widened shapes cannot hold
// them (no digit open, the focus locked) the constructor throws.
class TargetedNumbers {
 public:
  TargetedNumbers(int32_t kind, const KeyAim& aim, const std::string& decimalSeparator);

  std::string Draw(TargetedRandom& random) const;

  // Every number that can be drawn, with its chance (for tests and displays).
  struct Choice {
    std::string text;
    double chance;
  };
  std::vector<Choice> Choices() const;

 private:
  std::vector<std::string> texts_;
  std::vector<double> cumulative_;  // running sum of the chances, ends at 1
};

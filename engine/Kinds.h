#pragma once

#include <cstdint>

// Kinds and choices are plain integers; these name the values that mean
// something. Any other value is legal and handled by each operation.

// What the target numbers look like.
enum NumKind : int32_t {
  AllNumWithoutDot = 1,
  PartNumWithDot = 2,
  AllNumWithDot = 3,
  AllNumWithDot5 = 4,
  PartNumWithDot5 = 5,
};

// What the speed counts.
enum SpeedKind : int32_t {
  ClickSpeed = 1,
  WordSpeed = 2,
};

// What the start choice asked for.
enum StartChoice : int32_t {
  NoChoice = 0,
  Exercise = 1,
  Test = 2,
  Exit = 3,
};

// Virtual-key code of both Enter keys.
inline constexpr uint16_t kEnterKey = 13;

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

// The number kinds' names, UTF-8, in the drill's words: the one table the
// options dialog, the journal's window and its CSV all name a kind from.
struct NumKindName {
  NumKind kind;
  const char* name;
};
inline constexpr NumKindName kNumKindNames[] = {
    {AllNumWithoutDot, "全部数字不带小数点"},  {PartNumWithDot, "部分数字带有小数点"},
    {AllNumWithDot, "全部数字带有小数点"},     {AllNumWithDot5, "全部数字只带.5小数点"},
    {PartNumWithDot5, "部分数字只带.5小数点"},
};

// The name of `kind`; nullptr for a value that names no kind.
constexpr const char* NumKindNameOf(int32_t kind) {
  for (const NumKindName& entry : kNumKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return nullptr;
}

// What the speed counts.
enum SpeedKind : int32_t {
  ClickSpeed = 1,
  WordSpeed = 2,
};

// The speed kinds' names and the unit of the drill's per-minute speed of
// each, UTF-8, in the drill's words: the one table the options dialog, the
// drill, the journal's window and its CSV name a speed kind from.
struct SpeedKindEntry {
  SpeedKind kind;
  const char* name;
  const char* unit;
};
inline constexpr SpeedKindEntry kSpeedKindNames[] = {
    {ClickSpeed, "击键速度", "击键/分"},
    {WordSpeed, "单词速度", "单词/分"},
};

// The entry of `kind`; nullptr for a value that names no kind.
constexpr const SpeedKindEntry* SpeedKindOf(int32_t kind) {
  for (const SpeedKindEntry& entry : kSpeedKindNames) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

// What the start choice asked for.
enum StartChoice : int32_t {
  NoChoice = 0,
  Exercise = 1,
  Test = 2,
  Exit = 3,
};

// Virtual-key code of both Enter keys.
inline constexpr uint16_t kEnterKey = 13;

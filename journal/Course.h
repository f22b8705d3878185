#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Skill.h"

// Which keys to practise and which one to aim at, from each key's skill.

namespace journal {

// The keys in the order a keypad is taught, a group at a time: the home row
// 4 5 6, then 7 8 9, then 1 2 3, then 0, then the point (10).
inline const std::vector<std::vector<size_t>>& CourseGroups() {
  static const std::vector<std::vector<size_t>> groups{{4, 5, 6}, {7, 8, 9}, {1, 2, 3}, {0}, {10}};
  return groups;
}

// A set of keys by key index.
using KeySet = std::array<bool, kSkillKeys>;
// Every key: the course of numbers with a point.
inline constexpr KeySet kEveryKey{true, true, true, true, true, true, true, true, true, true, true};

struct CoursePlan {
  // The groups of CourseGroups() open or passed over, from the first on: the
  // next to open is CourseGroups()[openGroups], none past the last; 0 for
  // keys the learner chose.
  size_t openGroups = 0;
  KeySet open{};
  // The open key to aim at: one not yet measured first (the first in course
  // order), else the one with the lowest score (the first in course order on
  // a tie); none when no key is open.
  std::optional<size_t> focus;
};

// The share of the goal's score at which the course opens its next group
// (at the default goal, 1,125 ms a key and 5 % missed), as a simulated
// learner chose it (docs/targeted-practice.md): waiting for the goal itself
// keeps the keys not yet open out of practice for longer than the open ones
// gain; opening much sooner puts too many new keys in the runs at once.
inline constexpr double kOpeningScore = 0.4;

// Whether `key` lets the course open the groups after its own: measured,
// and its score kOpeningScore or more.
bool LetsNextGroupOpen(const KeySkill& key);

// The course over the keys the runs type (`typed`; a group of none of them
// is passed over, as the point's is for whole numbers): the first group is
// always open; each next one opens only while every key of the groups
// before it lets it (LetsNextGroupOpen). Nothing is kept between runs: a
// key that slips below the mark closes the groups after its own again until
// it is back.
CoursePlan PlanCourse(const Skills& skills, const KeySet& typed = kEveryKey);

// The keys the learner chose instead of the course, aimed the same way.
CoursePlan PlanChosen(const Skills& skills, const KeySet& chosen);

// The keys the learner chose to practise, by key index; none chosen means
// the course.
using KeyChoice = KeySet;
bool AnyChosen(const KeyChoice& chosen);
// The chosen keys if any, else the course over the keys typed.
CoursePlan PlanFor(const Skills& skills, const KeyChoice& chosen, const KeySet& typed = kEveryKey);

// Why a run aims at its focus, in the learner's words, from the half of the
// key's skill that falls shorter of the goal: "本轮重点：8，最近中位 520
// 毫秒，目标 450 毫秒" or "本轮重点：6，最近正确率 97.6%，目标 98%";
// "本轮重点：4，尚无足够样本" for a key not yet measured, and "本轮没有重点键"
// with none. UTF-8.
std::string FocusReason(const Skills& skills, const CoursePlan& plan);

// The journal keeps the choice under this name as a set of bits, bit k for
// key index k; never set, 0, or a figure no choice gives (negative, or
// bits beyond the point) means the course.
inline constexpr const char* kChosenKeysSetting = "chosen_keys";
int64_t ChoiceBits(const KeyChoice& chosen);
KeyChoice ChoiceFromBits(int64_t bits);
// Throws JournalError as Journal::Setting does.
KeyChoice StoredChoice(Journal& journal);
// Adds key index `key` to the keys the journal keeps chosen, or takes it
// away, in one transaction: the others stay as they are kept now, whoever
// chose them (a figure that is no choice counts as none). Gives the choice
// kept. Throws JournalError as Journal::ChangeSetting does.
KeyChoice ChooseKey(Journal& journal, size_t key, bool chosen);

}  // namespace journal

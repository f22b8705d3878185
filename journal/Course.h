#pragma once

#include <array>
#include <cstddef>
#include <optional>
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

struct CoursePlan {
  size_t openGroups = 0;  // of CourseGroups(); 0 for keys the learner chose
  std::array<bool, kSkillKeys> open{};
  // The open key to aim at: one not yet measured first (the first in course
  // order), else the one with the lowest score (the first in course order on
  // a tie); none when no key is open.
  std::optional<size_t> focus;
};

// The first group is always open; each next one opens only while every key
// of the groups before it is measured and at the goal (score 1 or more).
// Nothing is kept between runs: a key that slips below the goal closes the
// groups after its own again until it is back.
CoursePlan PlanCourse(const Skills& skills);

// The keys the learner chose instead of the course, aimed the same way.
CoursePlan PlanChosen(const Skills& skills, const std::array<bool, kSkillKeys>& chosen);

// The keys the learner chose to practise, by key index; none chosen means
// the course.
using KeyChoice = std::array<bool, kSkillKeys>;
bool AnyChosen(const KeyChoice& chosen);
// The chosen keys if any, else the course.
CoursePlan PlanFor(const Skills& skills, const KeyChoice& chosen);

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

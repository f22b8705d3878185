#include "Course.h"

namespace journal {

namespace {

bool AtGoal(const KeySkill& key) {
  return key.measured && key.score >= 1.0;
}

std::optional<size_t> Focus(const Skills& skills, const std::array<bool, kSkillKeys>& open) {
  std::optional<size_t> focus;
  for (const std::vector<size_t>& group : CourseGroups()) {
    for (size_t k : group) {
      if (!open[k]) continue;
      const KeySkill& key = skills.keys[k];
      if (!key.measured) return k;
      if (!focus || key.score < skills.keys[*focus].score) focus = k;
    }
  }
  return focus;
}

}  // namespace

CoursePlan PlanCourse(const Skills& skills) {
  const auto& groups = CourseGroups();
  CoursePlan plan;
  for (const std::vector<size_t>& group : groups) {
    ++plan.openGroups;
    bool reached = true;
    for (size_t k : group) {
      plan.open[k] = true;
      reached = reached && AtGoal(skills.keys[k]);
    }
    if (!reached) break;
  }
  plan.focus = Focus(skills, plan.open);
  return plan;
}

CoursePlan PlanChosen(const Skills& skills, const std::array<bool, kSkillKeys>& chosen) {
  CoursePlan plan;
  plan.open = chosen;
  plan.focus = Focus(skills, plan.open);
  return plan;
}

bool AnyChosen(const KeyChoice& chosen) {
  for (bool key : chosen) {
    if (key) return true;
  }
  return false;
}

CoursePlan PlanFor(const Skills& skills, const KeyChoice& chosen) {
  return AnyChosen(chosen) ? PlanChosen(skills, chosen) : PlanCourse(skills);
}

int64_t ChoiceBits(const KeyChoice& chosen) {
  int64_t bits = 0;
  for (size_t k = 0; k < kSkillKeys; ++k) {
    if (chosen[k]) bits |= int64_t{1} << k;
  }
  return bits;
}

KeyChoice ChoiceFromBits(int64_t bits) {
  KeyChoice chosen{};
  if (bits <= 0 || bits >= (int64_t{1} << kSkillKeys)) return chosen;
  for (size_t k = 0; k < kSkillKeys; ++k) chosen[k] = (bits >> k & 1) != 0;
  return chosen;
}

KeyChoice StoredChoice(Journal& journal) {
  return ChoiceFromBits(journal.Setting(kChosenKeysSetting).value_or(0));
}

KeyChoice ChooseKey(Journal& journal, size_t key, bool chosen) {
  return ChoiceFromBits(
      journal.ChangeSetting(kChosenKeysSetting, [key, chosen](std::optional<int64_t> kept) {
        KeyChoice choice = ChoiceFromBits(kept.value_or(0));
        if (key < choice.size()) choice[key] = chosen;
        return ChoiceBits(choice);
      }));
}

}  // namespace journal

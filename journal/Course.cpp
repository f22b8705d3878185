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

}  // namespace journal

#include "Course.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Words.h"

namespace journal {

namespace {

std::optional<size_t> Focus(const Skills& skills, const KeySet& open) {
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

bool LetsNextGroupOpen(const KeySkill& key) {
  // A key at the mark exactly (10 of 200 missed, 5 %, at the default goal)
  // scores it but for the rounding of the figures it is worked out from.
  return key.measured && key.score >= kOpeningScore * (1 - 1e-9);
}

CoursePlan PlanCourse(const Skills& skills, const KeySet& typed) {
  CoursePlan plan;
  bool closed = false;
  for (const std::vector<size_t>& group : CourseGroups()) {
    const bool any = std::any_of(group.begin(), group.end(), [&](size_t k) { return typed[k]; });
    if (any && closed) break;
    ++plan.openGroups;
    for (size_t k : group) {
      if (!typed[k]) continue;
      plan.open[k] = true;
      closed = closed || !LetsNextGroupOpen(skills.keys[k]);
    }
  }
  plan.focus = Focus(skills, plan.open);
  return plan;
}

CoursePlan PlanChosen(const Skills& skills, const KeySet& chosen) {
  CoursePlan plan;
  plan.open = chosen;
  plan.focus = Focus(skills, plan.open);
  return plan;
}

std::string FocusReason(const Skills& skills, const CoursePlan& plan) {
  if (!plan.focus) return "本轮没有重点键";
  const KeySkill& key = skills.keys[*plan.focus];
  const std::string head = "本轮重点：" + KeyName(*plan.focus) + "，";
  if (!key.measured) return head + "尚无足够样本";
  if (key.accuracyRatio < key.speedRatio) {
    // In tenths of a percent, rounded, yet never shown as the goal while
    // short of it.
    long tenths = std::lround(key.accuracy * 1000);
    if (key.accuracyRatio < 1) tenths = std::min(tenths, skills.goal.accuracy * 10L - 1);
    return head + "最近正确率 " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
           "%，目标 " + std::to_string(skills.goal.accuracy) + "%";
  }
  return head + "最近中位 " + std::to_string(std::lround(key.medianMs)) + " 毫秒，目标 " +
         std::to_string(std::lround(skills.goal.MsPerKey())) + " 毫秒";
}

bool AnyChosen(const KeyChoice& chosen) {
  for (bool key : chosen) {
    if (key) return true;
  }
  return false;
}

CoursePlan PlanFor(const Skills& skills, const KeyChoice& chosen, const KeySet& typed) {
  return AnyChosen(chosen) ? PlanChosen(skills, chosen) : PlanCourse(skills, typed);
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

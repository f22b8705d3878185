#include "TargetedPractice.h"

#include <cmath>
#include <exception>
#include <memory>

#include "Accessibility.h"
#include "Journal.h"
#include "mainForm.h"

namespace {

QString KeyName(size_t key) {
  if (key == static_cast<size_t>(kPointKey)) return QStringLiteral("小数点");
  return QString::number(key);
}

QString Reason(const journal::Skills& skills, const journal::CoursePlan& plan) {
  if (!plan.focus) return QStringLiteral("本轮没有重点键");
  const journal::KeySkill& key = skills.keys[*plan.focus];
  const QString head = QStringLiteral("本轮重点：%1，").arg(KeyName(*plan.focus));
  if (!key.measured) return head + QStringLiteral("尚无足够样本");
  return head + QStringLiteral("最近中位 %1 毫秒，目标 %2 毫秒")
                    .arg(std::lround(key.medianMs))
                    .arg(std::lround(skills.goal.MsPerKey()));
}

bool requested = false;

struct Targeting {
  TargetedSource source;
};

std::unique_ptr<Targeting>& TargetingOf() {
  static std::unique_ptr<Targeting> targeting;
  return targeting;
}

}  // namespace

TargetedAim AimFromSkills(const journal::Skills& skills, const journal::KeyChoice& chosen) {
  TargetedAim result;
  result.plan = journal::PlanFor(skills, chosen);
  result.aim.open = result.plan.open;
  result.aim.focus = result.plan.focus ? static_cast<int>(*result.plan.focus) : kNoFocus;
  result.aim.stepWeight = journal::StepWeights(skills);
  result.reason = Reason(skills, result.plan);
  return result;
}

TargetedAim AimFromJournal(const std::string& path) {
  journal::Skills skills;
  journal::KeyChoice chosen{};
  try {
    if (!path.empty()) {
      journal::Journal journal(path, journal::Journal::Mode::Browse);
      skills = journal::KeySkills(journal, journal::StoredGoal(journal));
      chosen = journal::StoredChoice(journal);
    }
  } catch (const std::exception&) {
    // Missing, locked or damaged: the course starts from its beginning.
    skills = journal::Skills{};
    chosen = {};
  }
  return AimFromSkills(skills, chosen);
}

TargetedSource::TargetedSource(AimReader read, uint64_t seed)
    : read_(read ? std::move(read) : [] { return AimFromJournal(journal::JournalPath()); }),
      random_(seed) {}

void TargetedSource::StartRun(int32_t numKind, const std::string& decimalSeparator) {
  aim_ = read_();
  try {
    numbers_.emplace(numKind, aim_->aim, decimalSeparator);
  } catch (const TargetedError&) {
    // Keys no number can be made of: every key, the focus kept where it can be.
    KeyAim every = KeyAim::WithOpen("0123456789.", aim_->aim.focus);
    every.stepWeight = aim_->aim.stepWeight;
    aim_->aim = every;
    numbers_.emplace(numKind, every, decimalSeparator);
  }
  if (onStart) onStart(*aim_);
}

std::string TargetedSource::NextNumber() {
  return numbers_ ? numbers_->Draw(random_) : std::string();
}

std::string TargetedSource::FocusKey() const {
  if (!aim_ || aim_->aim.focus == kNoFocus) return {};
  return aim_->aim.focus == kPointKey ? std::string(".")
                                      : std::string(1, static_cast<char>('0' + aim_->aim.focus));
}

void SetTargetedPractice(TfrmMain& window, bool on) {
  std::unique_ptr<Targeting>& targeting = TargetingOf();
  if (!on) {
    if (targeting && window.practiceNumbers() == &targeting->source) {
      window.SetPracticeNumbers(nullptr);
    }
    return;
  }
  if (!targeting) targeting = std::make_unique<Targeting>();
  targeting->source.onStart = [&window](const TargetedAim& aim) {
    ShowFocusHint(*window.edtNum[0], aim.reason);
  };
  window.SetPracticeNumbers(&targeting->source);
}

bool TargetedPracticeOn(const TfrmMain& window) {
  return TargetingOf() && window.practiceNumbers() == &TargetingOf()->source;
}

TargetedSwitch TargetedSwitchFor(TfrmMain& window) {
  return {[&window] { return TargetedPracticeOn(window); },
          [&window](bool on) { SetTargetedPractice(window, on); }};
}

void RequestTargetedPractice(bool on) {
  requested = on;
}

bool TargetedPracticeRequested() {
  return requested;
}

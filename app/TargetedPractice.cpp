#include "TargetedPractice.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include "Balloons.h"
#include "Journal.h"
#include "JournalRecorder.h"
#include "SkillReading.h"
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

// How long a reading waits for the run this program handed to the journal
// last: as long as a window waits for a lock.
constexpr std::chrono::milliseconds kLastRunPatience = journal::Journal::kBusyTimeout;

bool requested = false;

// The main window's source, made when targeted practice is first switched on.
std::unique_ptr<TargetedSource>& Targeting() {
  static std::unique_ptr<TargetedSource> source;
  return source;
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

namespace {

// The aim from the skills read and the keys the learner chose, both of the
// same moment of the journal; a choice that cannot be read is none.
TargetedAim AimOf(const journal::SkillReading& reading) {
  journal::KeyChoice chosen{};
  if (reading.journal() != nullptr) {
    try {
      chosen = journal::StoredChoice(*reading.journal());
    } catch (const std::exception&) {
    }
  }
  return AimFromSkills(reading.skills(), chosen);
}

}  // namespace

TargetedAim AimFromJournal(const std::string& path) {
  return AimOf(journal::SkillReading(path));
}

struct TargetedSource::Reading {
  journal::SkillReading skills;
  TargetedAim aim;
};

std::unique_ptr<TargetedSource::Reading> TargetedSource::Read(const std::string& path) {
  // The run this program handed to the journal last belongs in the aim: it
  // is waited for while the writer is at it, unless the journal stays locked.
  WaitForRunsWritten(kLastRunPatience);
  journal::SkillReading skills(path);
  TargetedAim aim = AimOf(skills);
  return std::make_unique<Reading>(Reading{std::move(skills), std::move(aim)});
}

TargetedSource::TargetedSource(std::string journalPath, uint64_t seed)
    : journalPath_(std::move(journalPath)), random_(seed) {}

TargetedSource::~TargetedSource() {
  if (ahead_.valid()) ahead_.wait();
}

std::string TargetedSource::PathNow() const {
  return journalPath_.empty() ? journal::JournalPath() : journalPath_;
}

void TargetedSource::Prepare() {
  // One reading ahead at a time: the start finds out whether it still holds.
  if (ahead_.valid()) return;
  try {
    ahead_ = std::async(std::launch::async, &TargetedSource::Read, PathNow());
  } catch (const std::system_error&) {
    // No thread to be had: the start reads the journal itself.
  }
}

bool TargetedSource::ReadAheadDone() const {
  return ahead_.valid() && ahead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TargetedSource::StartRun(int32_t numKind, const std::string& decimalSeparator) {
  const std::string path = PathNow();
  std::unique_ptr<Reading> reading;
  if (ahead_.valid()) {
    try {
      reading = ahead_.get();
    } catch (const std::exception&) {
      // A reading that failed is done again here.
    }
  }
  if (!reading || reading->skills.path() != path || !reading->skills.Current()) {
    reading = Read(path);
    ++readsAtStart_;
  }
  aim_ = std::move(reading->aim);
  try {
    numbers_.emplace(numKind, aim_->aim, decimalSeparator);
  } catch (const TargetedError&) {
    // Keys no number can be made of: every key, the focus kept where it can be.
    KeyAim every = KeyAim::WithOpen("0123456789.", aim_->aim.focus);
    every.stepWeight = aim_->aim.stepWeight;
    aim_->aim = every;
    numbers_.emplace(numKind, aim_->aim, decimalSeparator);
  }
  if (onStart) onStart(*aim_);
}

std::string TargetedSource::NextNumber() {
  return numbers_ ? numbers_->Draw(random_) : std::string();
}

std::string TargetedSource::FocusKey() const {
  if (!aim_ || aim_->aim.focus == kNoFocus) return {};
  const int focus = aim_->aim.focus;
  return focus == kPointKey ? std::string(".") : std::string(1, static_cast<char>('0' + focus));
}

void SetTargetedPractice(TfrmMain& window, bool on) {
  std::unique_ptr<TargetedSource>& source = Targeting();
  if (!on) {
    if (TargetedPracticeOn(window)) window.SetPracticeNumbers(nullptr);
    return;
  }
  if (!source) source = std::make_unique<TargetedSource>();
  source->onStart = [&window](const TargetedAim& aim) {
    ShowFocusHint(*window.edtNum[0], aim.reason);
  };
  window.SetPracticeNumbers(source.get());
}

bool TargetedPracticeOn(const TfrmMain& window) {
  return Targeting() && window.practiceNumbers() == Targeting().get();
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

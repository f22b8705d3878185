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
#include "Words.h"
#include "mainForm.h"

namespace {

// How long a reading ahead waits for the run this program handed to the
// journal last, and for a journal another program holds: as long as a
// window waits for a lock.
constexpr std::chrono::milliseconds kAheadPatience = journal::Journal::kBusyTimeout;

// How long a start waits for the reading ahead when it is still going: the
// reading takes about 2 ms, so one that takes longer is waiting for the
// journal, which a start does not.
constexpr std::chrono::milliseconds kStartWait{5};

// A run that could not read the journal at its start says so: it aims as
// the course begins, or as the journal was when last read.
TargetedAim CourseUnread(const journal::KeySet& typed) {
  TargetedAim aim = AimFromSkills(journal::Skills{}, {}, typed);
  if (aim.plan.focus) {
    aim.reason = QStringLiteral("本轮重点：%1（练习记录无法读取，按课程开始）")
                     .arg(QString::fromStdString(journal::KeyName(*aim.plan.focus)));
  }
  return aim;
}
const QString kAsLastRead = QStringLiteral("（练习记录无法读取，按上次读到的记录）");

bool requested = false;

// The main window's source, made when targeted practice is first switched on.
std::unique_ptr<TargetedSource>& Targeting() {
  static std::unique_ptr<TargetedSource> source;
  return source;
}

}  // namespace

TargetedAim AimFromSkills(const journal::Skills& skills, const journal::KeyChoice& chosen,
                          const journal::KeySet& typed) {
  TargetedAim result;
  result.plan = journal::PlanFor(skills, chosen, typed);
  result.aim.open = result.plan.open;
  result.aim.focus = result.plan.focus ? static_cast<int>(*result.plan.focus) : kNoFocus;
  result.aim.stepWeight = journal::StepWeights(skills);
  result.reason = QString::fromStdString(journal::FocusReason(skills, result.plan));
  return result;
}

namespace {

// The aim from the skills read and the keys the learner chose, both of the
// same moment of the journal.
TargetedAim AimOf(const journal::SkillReading& reading, const journal::KeySet& typed) {
  if (!reading.made()) return CourseUnread(typed);
  return AimFromSkills(reading.skills(), reading.chosen(), typed);
}

}  // namespace

TargetedAim AimFromJournal(const std::string& path, const journal::KeySet& typed) {
  return AimOf(journal::SkillReading(path, journal::kCourseSkill, kAheadPatience), typed);
}

struct TargetedSource::Reading {
  journal::SkillReading skills;
};

std::unique_ptr<TargetedSource::Reading> TargetedSource::Read(const std::string& path,
                                                              std::chrono::milliseconds patience) {
  // The run this program handed to the journal last belongs in the aim: it
  // is waited for while the writer is at it, unless the journal stays locked.
  WaitForRunsWritten(patience);
  return std::make_unique<Reading>(
      Reading{journal::SkillReading(path, journal::kCourseSkill, patience)});
}

TargetedSource::TargetedSource(std::string journalPath, std::optional<uint64_t> seed)
    : journalPath_(std::move(journalPath)), random_(seed ? *seed : FreshSeed()) {}

TargetedSource::~TargetedSource() {
  if (ahead_.valid()) ahead_.wait();
}

std::string TargetedSource::PathNow() const {
  return journalPath_.empty() ? journal::JournalPath() : journalPath_;
}

void TargetedSource::Prepare() {
  // One reading ahead at a time; one done before is of the journal before
  // the last run, and read anew.
  if (ahead_.valid() && !ReadAheadDone()) return;
  try {
    ahead_ = std::async(std::launch::async, &TargetedSource::Read, PathNow(), kAheadPatience);
  } catch (const std::system_error&) {
    // No thread to be had: the start reads the journal itself.
  }
}

bool TargetedSource::ReadAheadDone() const {
  return ahead_.valid() && ahead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TargetedSource::Remember(const Reading& reading) {
  if (reading.skills.made()) {
    lastRead_ = LastRead{reading.skills.path(), reading.skills.skills(), reading.skills.chosen()};
  }
}

void TargetedSource::StartRun(int32_t numKind, const std::string& decimalSeparator) {
  const std::string path = PathNow();
  std::unique_ptr<Reading> reading;
  // One still going after the wait goes on for no one; the next run's
  // setting up reads anew.
  if (ahead_.valid() && ahead_.wait_for(kStartWait) == std::future_status::ready) {
    try {
      reading = ahead_.get();
      Remember(*reading);
    } catch (const std::exception&) {
      // A reading that failed is done again here.
    }
  }
  if (!reading || !reading->skills.made() || reading->skills.path() != path ||
      !reading->skills.Current()) {
    reading = Read(path, std::chrono::milliseconds(0));
    ++readsAtStart_;
    Remember(*reading);
  }
  // The keys the run's numbers are made of: a key they never type is no
  // part of the course.
  const journal::KeySet typed = KeysOfKind(numKind);
  if (!reading->skills.made() && lastRead_ && lastRead_->path == path) {
    aim_ = AimFromSkills(lastRead_->skills, lastRead_->chosen, typed);
    aim_->reason += kAsLastRead;
  } else {
    aim_ = AimOf(reading->skills, typed);
  }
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

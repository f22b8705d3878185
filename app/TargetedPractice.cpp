#include "TargetedPractice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "Balloons.h"
#include "Journal.h"
#include "JournalRecorder.h"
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

// A run's aim and numbers, made for one kind and separator: what a start
// hands over whole.
struct TargetedSource::Made {
  int32_t numKind;
  std::string decimalSeparator;
  // The reading's aim, holding to every key when no number of the kind can
  // be made of its keys.
  TargetedAim aim;
  TargetedNumbers numbers;
  // The run's first numbers, drawn ahead on the main thread with a copy of
  // the generator as it was after `drawnAfter` numbers: each with the
  // generator after it. Handed out only when no number was drawn since.
  std::vector<std::pair<std::string, TargetedRandom>> drawn;
  uint64_t drawnAfter = 0;
};

struct TargetedSource::Reading {
  journal::SkillReading skills;
  TargetedAim aim;
  // Made ahead with the reading, for the kind and separator the run was
  // prepared with.
  std::unique_ptr<Made> made;
};

namespace {

// How many numbers a reading taken ahead draws on a copy of the generator:
// at least a start's first row of targets.
constexpr size_t kDrawsAhead = 8;

}  // namespace

std::unique_ptr<TargetedSource::Reading> TargetedSource::Read(const std::string& path) {
  // The run this program handed to the journal last belongs in the aim: it
  // is waited for while the writer is at it, unless the journal stays locked.
  WaitForRunsWritten(kLastRunPatience);
  journal::SkillReading skills(path);
  TargetedAim aim = AimOf(skills);
  return std::make_unique<Reading>(Reading{std::move(skills), std::move(aim), nullptr});
}

std::unique_ptr<TargetedSource::Reading> TargetedSource::ReadAndMake(const std::string& path,
                                                                     int32_t numKind,
                                                                     std::string decimalSeparator) {
  std::unique_ptr<Reading> reading = Read(path);
  reading->made = Make(reading->aim, numKind, decimalSeparator);
  return reading;
}

std::unique_ptr<TargetedSource::Made> TargetedSource::Make(const TargetedAim& aim, int32_t numKind,
                                                           const std::string& decimalSeparator) {
  TargetedAim held = aim;
  std::optional<TargetedNumbers> numbers;
  try {
    numbers.emplace(numKind, held.aim, decimalSeparator);
  } catch (const TargetedError&) {
    // Keys no number can be made of: every key, the focus kept where it can be.
    KeyAim every = KeyAim::WithOpen("0123456789.", aim.aim.focus);
    every.stepWeight = aim.aim.stepWeight;
    held.aim = every;
    numbers.emplace(numKind, held.aim, decimalSeparator);
  }
  return std::make_unique<Made>(
      Made{numKind, decimalSeparator, std::move(held), std::move(*numbers), {}, 0});
}

TargetedSource::TargetedSource(std::string journalPath, uint64_t seed)
    : journalPath_(std::move(journalPath)), random_(seed), taker_(std::make_unique<QObject>()) {}

TargetedSource::~TargetedSource() {
  if (ahead_.valid()) ahead_.wait();
}

std::string TargetedSource::PathNow() const {
  return journalPath_.empty() ? journal::JournalPath() : journalPath_;
}

void TargetedSource::Prepare(int32_t numKind, const std::string& decimalSeparator) {
  used_.reset();
  spent_.reset();
  // One reading ahead at a time: the start finds out whether it still holds,
  // and whether its numbers are of the start's kind.
  if (ahead_.valid() || taken_) return;
  try {
    // Once read, the reading is taken on this thread while the dialog is
    // still open: its thread's end and the hand-over are then no part of
    // the start. A call that comes after a start took its reading itself
    // finds another reading's number, and leaves that one to its own call.
    const uint64_t reading = ++readingsAhead_;
    ahead_ = std::async(
        std::launch::async, [this, reading, path = PathNow(), numKind, decimalSeparator] {
          std::unique_ptr<Reading> made = ReadAndMake(path, numKind, decimalSeparator);
          QMetaObject::invokeMethod(
              taker_.get(),
              [this, reading] {
                if (reading == readingsAhead_) TakeReadAhead();
              },
              Qt::QueuedConnection);
          return made;
        });
  } catch (const std::system_error&) {
    // No thread to be had: the start reads the journal itself.
  }
}

void TargetedSource::TakeReadAhead() {
  if (!ahead_.valid()) return;
  try {
    taken_ = ahead_.get();
  } catch (const std::exception&) {
    // A reading that failed is done again at the start.
    return;
  }
  // The run's first numbers, drawn here as the run would draw them: the
  // start then reads a few strings in place of searching the numbers' table.
  if (taken_->made) {
    Made& made = *taken_->made;
    TargetedRandom ahead = random_;
    made.drawn.reserve(kDrawsAhead);
    while (made.drawn.size() < kDrawsAhead) {
      std::string text = made.numbers.Draw(ahead);
      made.drawn.emplace_back(std::move(text), ahead);
    }
    made.drawnAfter = draws_;
  }
}

bool TargetedSource::ReadAheadDone() const {
  return taken_ != nullptr ||
         (ahead_.valid() && ahead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void TargetedSource::StartRun(int32_t numKind, const std::string& decimalSeparator) {
  std::unique_ptr<Reading> reading = std::move(taken_);
  if (!reading && ahead_.valid()) {
    try {
      reading = ahead_.get();
    } catch (const std::exception&) {
      // A reading that failed is done again here.
    }
  }
  // A path given is the one every reading was made for; the user's
  // journal is wherever the environment puts it now.
  if (!reading || (journalPath_.empty() && reading->skills.path() != journal::JournalPath()) ||
      !reading->skills.Current()) {
    reading = Read(PathNow());
    ++readsAtStart_;
  }
  std::unique_ptr<Made> made = std::move(reading->made);
  if (!made || made->numKind != numKind || made->decimalSeparator != decimalSeparator) {
    made = Make(reading->aim, numKind, decimalSeparator);
  }
  // Numbers drawn ahead from another state of the generator are not the
  // run's.
  if (made->drawnAfter != draws_) made->drawn.clear();
  next_ = 0;
  // Handed over as they are: the last run's are let go at the next setting up.
  spent_ = std::move(run_);
  run_ = std::move(made);
  used_ = std::move(reading);
  if (onStart) onStart(run_->aim);
}

std::string TargetedSource::NextNumber() {
  if (!run_) return {};
  ++draws_;
  if (next_ < run_->drawn.size()) {
    const auto& [text, after] = run_->drawn[next_++];
    random_ = after;
    return text;
  }
  return run_->numbers.Draw(random_);
}

const TargetedAim* TargetedSource::aim() const {
  return run_ ? &run_->aim : nullptr;
}

std::string TargetedSource::FocusKey() const {
  if (!run_ || run_->aim.aim.focus == kNoFocus) return {};
  const int focus = run_->aim.aim.focus;
  return focus == kPointKey ? std::string(".") : std::string(1, static_cast<char>('0' + focus));
}

namespace {

// A call made once the events posted before it at low priority are handled.
// Qt asks for a window's repaint that way: a call posted behind it comes
// after the frame is painted and sent.
class LowPriorityCall : public QObject {
 public:
  // Goes with `context`, and the call with it.
  static void Post(QObject& context, std::function<void()> call) {
    QCoreApplication::postEvent(new LowPriorityCall(context, std::move(call)), new QEvent(Type()),
                                Qt::LowEventPriority);
  }

  bool event(QEvent* event) override {
    if (event->type() != Type()) return QObject::event(event);
    call_();
    deleteLater();
    return true;
  }

 private:
  LowPriorityCall(QObject& context, std::function<void()> call)
      : QObject(&context), call_(std::move(call)) {}
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  std::function<void()> call_;
};

}  // namespace

void ShowAimOnceStarted(TfrmMain& window, const TargetedAim& aim) {
  QLineEdit* box = window.edtNum[0];
  // The run's start calls this before it sets the targets: the first call
  // comes once it is done and their repaint asked for, the second behind
  // that repaint.
  QMetaObject::invokeMethod(
      box,
      [box, reason = aim.reason] {
        LowPriorityCall::Post(*box, [box, reason] { ShowFocusHint(*box, reason); });
      },
      Qt::QueuedConnection);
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
    ShowAimOnceStarted(window, aim);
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

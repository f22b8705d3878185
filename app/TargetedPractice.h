#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "Course.h"
#include "JournalMenu.h"
#include "Ports.h"
#include "Skill.h"
#include "TargetedNumbers.h"

class TfrmMain;

// Targeted practice: practice runs draw numbers aimed at the keys the
// journal shows are weak, from a generator of their own, so that the drill's
// own sequence (and with it every test run) stays where it was.

// What one targeted run aims at, and why in the learner's words.
struct TargetedAim {
  journal::CoursePlan plan;
  KeyAim aim;
  QString reason;  // journal::FocusReason, or why the journal was not read
};

// The keys the learner chose in the journal at `path`, or else the course
// over the keys `typed`, by the keys' skill as the course reads it there;
// with no journal there yet, the course's beginning; with one that cannot
// be read, the same, saying so.
TargetedAim AimFromJournal(const std::string& path,
                           const journal::KeySet& typed = journal::kEveryKey);
// The same from skills and a choice already at hand.
TargetedAim AimFromSkills(const journal::Skills& skills, const journal::KeyChoice& chosen = {},
                          const journal::KeySet& typed = journal::kEveryKey);

// The numbers of targeted practice runs, aimed at the journal's state at
// each run's start. The journal is read on a thread of its own while the
// practice time dialog is open, trying again while another program holds
// it. The start takes that reading when nothing was committed to the
// journal since, and reads the journal itself otherwise; it never waits for
// the journal beyond a few milliseconds: 5 for a reading still going, and a
// lock wait of SkillReading::kLockWait for each question it asks. When the
// journal cannot be read then, the run aims as the last reading of it did
// (or as the course begins, with none) and says so. Each start tells
// `onStart` what the run aims at.
class TargetedSource : public NumberSource {
 public:
  // Reads the journal at `journalPath`; the user's journal, wherever it is
  // at each reading, when that is empty. One seed gives the same numbers in
  // every program; without one, each source draws numbers of its own, so
  // that a program started again does not give the numbers it gave before.
  explicit TargetedSource(std::string journalPath = {},
                          std::optional<uint64_t> seed = std::nullopt);
  // Waits for a reading still going.
  ~TargetedSource() override;
  TargetedSource(const TargetedSource&) = delete;
  TargetedSource& operator=(const TargetedSource&) = delete;

  std::function<void(const TargetedAim&)> onStart;

  void Prepare() override;
  void StartRun(int32_t numKind, const std::string& decimalSeparator) override;
  std::string NextNumber() override;
  std::string FocusKey() const override;

  // The aim of the run going (or the last one); none before the first.
  const std::optional<TargetedAim>& aim() const { return aim_; }
  // Whether a reading started ahead of the next run is done.
  bool ReadAheadDone() const;
  // How many starts read the journal themselves: none was read ahead (or
  // not in time), it could not be read, or the journal changed after it was.
  int readsAtStart() const { return readsAtStart_; }

 private:
  struct Reading;
  // Waits for the journal and its writer for `patience` at most.
  static std::unique_ptr<Reading> Read(const std::string& path, std::chrono::milliseconds patience);
  std::string PathNow() const;
  void Remember(const Reading& reading);

  std::string journalPath_;
  TargetedRandom random_;
  std::optional<TargetedAim> aim_;
  std::optional<TargetedNumbers> numbers_;
  std::future<std::unique_ptr<Reading>> ahead_;
  // The aim of the journal's last reading that was made, for a start that
  // cannot read it.
  struct LastRead {
    std::string path;
    journal::Skills skills;
    journal::KeyChoice chosen;
  };
  std::optional<LastRead> lastRead_;
  int readsAtStart_ = 0;
};

// Switches targeted practice on or off for the main window's practice runs
// from the next run on; on, each run's start shows its aim in a balloon
// beside the first input box.
void SetTargetedPractice(TfrmMain& window, bool on);
bool TargetedPracticeOn(const TfrmMain& window);
// The main window's menu entry that switches it.
TargetedSwitch TargetedSwitchFor(TfrmMain& window);

// Asked for on the command line before the windows exist; applied to the
// main window as it is built.
void RequestTargetedPractice(bool on);
bool TargetedPracticeRequested();

#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "Drill.h"
#include "JournalWriter.h"
#include "Ports.h"
#include "RunRecord.h"

// Follows the drill's runs for the practice journal. Keys and entries are
// kept in memory while a run goes; keys a box gets while its error banner
// is up are counted as key-downs but not kept, since the drill empties them
// away: they time no entry and no transition. A run that reaches its
// time-up is handed over whole, marked as cut short when that came before
// its own length; a run that is started again is dropped. Nothing here
// reaches back into the drill.
class JournalRecorder : public DrillObserver {
 public:
  using Sink = std::function<void(journal::RunRecord&& run)>;
  // Milliseconds since the Unix epoch, UTC.
  using WallClock = std::function<int64_t()>;

  // `keyClock` times the keys within a run; `sink` takes each finished run.
  JournalRecorder(MilliClock& keyClock, Sink sink, WallClock wallClock = {});

  void OnRunStart(const RunStart& run) override;
  void OnKey(uint32_t position, uint16_t key) override;
  void OnEntry(uint32_t position, const std::string& target, const std::string& typed,
               bool right) override;
  void OnTimeUp(const RunEnd& run) override;
  void OnErrorBanner(uint32_t position, bool shown) override;

  bool running() const { return running_; }
  const journal::RunRecord& current() const { return run_; }

 private:
  uint32_t Since() { return keyClock_.Now() - startMs_; }

  MilliClock& keyClock_;
  Sink sink_;
  WallClock wallClock_;
  bool running_ = false;
  uint32_t startMs_ = 0;
  journal::RunRecord run_;
  // The first key of the entry being typed in each box.
  std::array<std::optional<uint32_t>, 5> firstKey_{};
  // How many error banners are up for each box (an Enter during one shows
  // another inside it).
  std::array<uint32_t, 5> banners_{};
};

// Whether the key that an input box is about to hand to the drill came from
// the numeric keypad; the input box says so before the drill hears the key.
void NoteKeyFromKeypad(bool keypad);

// Connects the drill to the user's journal: finished runs are recorded on a
// thread of their own, at the first time-up the journal is first opened.
// Detaching finishes the records handed over.
void AttachJournal(Drill& drill);
void DetachJournal(Drill& drill);

// The runs of this program's life handed to the journal, and what became
// of them so far: recorded, lost (each reported with its reason), or left
// out because the user switched the journal off. The rest still wait.
using JournalRuns = journal::RecordTally;
JournalRuns JournalRunsSoFar();
// Waits, on any thread, until no run handed over so far waits any more, for
// `patience` at most; gives whether none does.
bool WaitForRunsWritten(std::chrono::milliseconds patience);

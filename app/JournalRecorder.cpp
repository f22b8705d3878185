#include "JournalRecorder.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "Journal.h"
#include "JournalWriter.h"
#include "QtPorts.h"

namespace {

bool keyFromKeypad = false;

int64_t SystemWallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Room for the keys of a run at a brisk pace, so that the key path seldom
// grows the buffer.
size_t KeysToReserve(uint32_t seconds) {
  constexpr size_t kKeysPerSecond = 5;
  constexpr size_t kMost = 1 << 16;
  return std::min<size_t>(size_t{seconds} * kKeysPerSecond, kMost);
}

// Counted on the writer's thread as well as on the main thread.
std::atomic<int> runsHandedOver{0};
std::atomic<int> runsRecorded{0};
std::atomic<int> runsLost{0};
std::atomic<int> runsSwitchedOff{0};

struct Connection {
  SteadyMilliClock keyClock;
  std::unique_ptr<journal::JournalWriter> writer;
  std::unique_ptr<JournalRecorder> recorder;
};
std::unique_ptr<Connection> connection;

}  // namespace

void NoteKeyFromKeypad(bool keypad) {
  keyFromKeypad = keypad;
}

JournalRecorder::JournalRecorder(MilliClock& keyClock, Sink sink, WallClock wallClock)
    : keyClock_(keyClock), sink_(std::move(sink)), wallClock_(std::move(wallClock)) {
  if (!wallClock_) wallClock_ = SystemWallMs;
}

void JournalRecorder::OnRunStart(const RunStart& run) {
  run_ = journal::RunRecord();
  run_.startedUtcMs = wallClock_();
  run_.mode = run.targeted ? journal::kTargetedRun : run.choice;
  run_.numKind = run.numKind;
  run_.speedKind = run.speedKind;
  run_.lengthSeconds = run.timeLimit;
  run_.focusKey = run.focusKey;
  run_.keys.reserve(KeysToReserve(run.timeLimit));
  firstKey_ = {};
  banners_ = {};
  startMs_ = keyClock_.Now();
  running_ = true;
}

void JournalRecorder::OnKey(uint32_t position, uint16_t key) {
  if (!running_ || position < 1 || position > firstKey_.size()) return;
  ++run_.keystrokes;
  if (banners_[position - 1] > 0) return;
  const uint32_t ms = Since();
  run_.keys.push_back({ms, position, key, keyFromKeypad});
  // An entry starts at its first digit or point: a NumLock, a Shift or an
  // arrow before it is no key of the entry.
  if (journal::IsTypedKey(key) && !firstKey_[position - 1]) firstKey_[position - 1] = ms;
}

void JournalRecorder::OnEntry(uint32_t position, const std::string& target,
                              const std::string& typed, bool right) {
  if (!running_ || position < 1 || position > firstKey_.size()) return;
  const uint32_t ms = Since();
  std::optional<uint32_t>& first = firstKey_[position - 1];
  run_.entryList.push_back({position, target, typed, right, first.value_or(ms), ms});
  first.reset();
}

void JournalRecorder::OnErrorBanner(uint32_t position, bool shown) {
  if (!running_ || position < 1 || position > banners_.size()) return;
  uint32_t& up = banners_[position - 1];
  if (shown) {
    ++up;
  } else if (up > 0) {
    --up;
  }
}

void JournalRecorder::OnTimeUp(const RunEnd& end) {
  if (!running_) return;
  running_ = false;
  run_.endedUtcMs = wallClock_();
  run_.elapsedMs = end.elapsedMs;
  run_.cutShort = journal::IsCutShort(run_.lengthSeconds, end.elapsedMs);
  if (run_.cutShort) run_.lengthSeconds = end.elapsedMs / 1000;
  run_.entries = static_cast<int64_t>(end.entryCount);
  run_.errors = static_cast<int64_t>(end.errorCount);
  run_.drillCount = std::llround(end.keyCount);
  run_.speed = end.speed;
  run_.accuracy = end.corrRate;
  sink_(std::exchange(run_, journal::RunRecord()));
}

void AttachJournal(Drill& drill) {
  connection = std::make_unique<Connection>();
  Connection& c = *connection;
  c.recorder = std::make_unique<JournalRecorder>(c.keyClock, [&c](journal::RunRecord&& run) {
    // Made at the first time-up: the program's start does not pay for it.
    if (!c.writer) {
      // Every change this writer is handed is a run, so each line it
      // reports is a run lost.
      c.writer = std::make_unique<journal::JournalWriter>(
          journal::JournalPath(), [](const std::string& line, journal::JournalError::Reason) {
            std::fprintf(stderr, "tallowpad: %s\n", line.c_str());
            ++runsLost;
          });
    }
    ++runsHandedOver;
    c.writer->Submit(
        [run = std::move(run)](journal::Journal& journal) {
          // The journal gives no id while the user has switched it off.
          ++(journal.Record(run) != 0 ? runsRecorded : runsSwitchedOff);
        },
        "the run is not recorded");
  });
  Drill::Wiring wiring = drill.wiring();
  wiring.observer = c.recorder.get();
  drill.Attach(wiring);
}

void DetachJournal(Drill& drill) {
  if (!connection) return;
  Drill::Wiring wiring = drill.wiring();
  if (wiring.observer == connection->recorder.get()) {
    wiring.observer = nullptr;
    drill.Attach(wiring);
  }
  connection.reset();
}

JournalRuns JournalRunsSoFar() {
  return {runsHandedOver.load(), runsRecorded.load(), runsLost.load(), runsSwitchedOff.load()};
}

bool WaitForRunsWritten(std::chrono::milliseconds patience) {
  // The counts are all there is to share with the writer safely from any
  // thread: the writer itself belongs to the main thread.
  const auto until = std::chrono::steady_clock::now() + patience;
  while (JournalRunsSoFar().waiting() > 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

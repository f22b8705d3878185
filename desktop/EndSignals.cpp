#include "EndSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the message loop.
int signalSocket[2] = {-1, -1};
int caughtSignal = 0;
const char* programName = "tallowpad";
std::chrono::milliseconds patience{0};

std::vector<PendingWrites>& Kinds() {
  static std::vector<PendingWrites> kinds;
  return kinds;
}

// Each kind's writes, and whether one was under way, as the first signal
// found them.
struct AtSignal {
  WriteTally tally;
  bool underWay = false;
};
std::vector<AtSignal> atSignal;

void CountWrites() {
  for (const PendingWrites& kind : Kinds()) {
    atSignal.push_back({kind.tally(), kind.underWay && kind.underWay()});
  }
}

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // Nothing else is safe here. A full socket already holds a signal.
  [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &number, 1);
  errno = saved;
}

// Takes the signals out of the socket, if any are there; the first one
// counts. Whether it was among them.
bool ReadSignals() {
  const bool before = caughtSignal != 0;
  unsigned char number = 0;
  while (::read(signalSocket[1], &number, 1) == 1) {
    if (caughtSignal == 0) caughtSignal = number;
  }
  if (before || caughtSignal == 0) return false;
  CountWrites();
  return true;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// The clause for one kind that had some waiting; empty for none.
std::string WaitedClause(const WritesAtEnd& writes) {
  const int waited = writes.atSignal.waiting();
  if (waited <= 0) return {};
  const int kept = writes.now.kept - writes.atSignal.kept;
  const int notKept = std::max(0, waited - kept);
  const std::string many = writes.many;
  if (notKept == 0) {
    return waited == 1
               ? std::string("the ") + writes.one + " that waited for the journal is " + writes.kept
               : "the " + std::to_string(waited) + " " + many +
                     " that waited for the journal are " + writes.kept;
  }
  std::string clause =
      waited == 1
          ? std::string("the ") + writes.one + " that waited for the journal is not " + writes.kept
          : std::to_string(notKept) + " of the " + std::to_string(waited) + " " + many +
                " that waited for the journal are not " + writes.kept;
  if (writes.now.lost > writes.atSignal.lost) {
    clause += " (why is said above)";
  } else if (writes.now.switchedOff > writes.atSignal.switchedOff) {
    clause += " (the journal is switched off)";
  }
  return clause;
}

// Waits for the writes of every kind, all of them together the patience at
// the longest; whether none waits any more.
bool FinishPendingWrites() {
  const auto until = std::chrono::steady_clock::now() + patience;
  bool finished = true;
  for (const PendingWrites& kind : Kinds()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    finished = kind.finish(std::max(left, std::chrono::milliseconds(0))) && finished;
  }
  return finished;
}

[[noreturn]] void EndWithSignal(int signal) {
  std::fflush(stderr);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  // Not reached unless the signal is blocked.
  std::_Exit(128 + signal);
}

}  // namespace

void WaitAtEndFor(PendingWrites writes) {
  Kinds().push_back(std::move(writes));
}

void CatchEndSignals(const char* program, std::chrono::milliseconds wait,
                     std::function<void()> caught) {
  if (signalSocket[0] >= 0) return;
  programName = program;
  patience = wait;
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                   [](QSessionManager&) { FinishPendingWrites(); });
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0) {
    std::perror((std::string(program) + ": cannot watch for signals").c_str());
    return;
  }
  auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [caught = std::move(caught)] {
    if (ReadSignals()) caught();
  });
  for (const int signal : kEndSignals) {
    struct sigaction old = {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

int CaughtEndSignal() {
  // A signal that came after the message loop had ended is still in the
  // socket.
  if (signalSocket[1] >= 0) ReadSignals();
  return caughtSignal;
}

void EndAfterWrites(int signal) {
  const bool finished = FinishPendingWrites();
  std::vector<WritesAtEnd> writes;
  for (size_t i = 0; i < Kinds().size(); ++i) {
    const PendingWrites& kind = Kinds()[i];
    // A kind added after the signal is counted from now on.
    const AtSignal then = i < atSignal.size() ? atSignal[i] : AtSignal{kind.tally(), false};
    writes.push_back({kind.one, kind.many, kind.kept, then.tally, kind.tally(), then.underWay});
  }
  std::fprintf(stderr, "%s\n", EndLine(programName, signal, writes, finished).c_str());
  EndWithSignal(signal);
}

std::string EndLine(const std::string& program, int signal, const std::vector<WritesAtEnd>& writes,
                    bool finished) {
  std::vector<std::string> clauses;
  for (const WritesAtEnd& kind : writes) {
    if (kind.underWay) {
      clauses.push_back(std::string("the ") + kind.one + " under way is given up, not " +
                        kind.kept);
    }
  }
  bool waited = false;
  bool allKept = true;
  for (const WritesAtEnd& kind : writes) {
    const std::string clause = WaitedClause(kind);
    if (clause.empty()) continue;
    waited = true;
    allKept = allKept && kind.now.kept - kind.atSignal.kept >= kind.atSignal.waiting();
    clauses.push_back(clause);
  }
  if (!waited) clauses.push_back("nothing was waiting for the journal");
  std::string line = program + ": ended by " + SignalName(signal);
  if (waited && allKept) line += " once the journal was written";
  for (const std::string& clause : clauses) line += "; " + clause;
  if (!finished) line += "; the journal was still busy when the wait for it ended";
  return line;
}

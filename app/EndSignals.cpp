#include "EndSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "JournalRecorder.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the message loop.
int signalSocket[2] = {-1, -1};
int caught = 0;
// The journal's runs as they stood when the signal came.
JournalRuns runsAtSignal;

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // Nothing else is safe here. A full socket already holds a signal.
  [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &number, 1);
  errno = saved;
}

// Takes a signal out of the socket, if one is there; the first one counts.
void ReadSignal() {
  unsigned char number = 0;
  while (::read(signalSocket[1], &number, 1) == 1) {
    if (caught == 0) {
      caught = number;
      runsAtSignal = JournalRunsSoFar();
    }
  }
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

}  // namespace

void CatchEndSignals() {
  if (signalSocket[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0) {
    std::perror("tallowpad: cannot watch for signals");
    return;
  }
  auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    ReadSignal();
    if (caught != 0) Terminate();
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
  if (signalSocket[1] >= 0) ReadSignal();
  return caught;
}

void EndBySignal(int signal) {
  const JournalRuns now = JournalRunsSoFar();
  const int waiting = runsAtSignal.waiting();
  const int lost = now.lost - runsAtSignal.lost;
  const int switchedOff = now.switchedOff - runsAtSignal.switchedOff;
  const char* name = SignalName(signal);
  if (waiting <= 0) {
    std::fprintf(stderr, "tallowpad: ended by %s; no run was waiting for the journal\n", name);
  } else if (lost > 0 && waiting == 1) {
    std::fprintf(stderr,
                 "tallowpad: ended by %s; the run that waited for the journal is not recorded "
                 "(why is said above)\n",
                 name);
  } else if (lost > 0) {
    std::fprintf(stderr,
                 "tallowpad: ended by %s; %d of the %d runs that waited for the journal are not "
                 "recorded (why is said above)\n",
                 name, lost, waiting);
  } else if (switchedOff > 0) {
    std::fprintf(stderr,
                 "tallowpad: ended by %s once the journal was read; it is switched off, so the "
                 "last run is not recorded\n",
                 name);
  } else {
    std::fprintf(stderr,
                 "tallowpad: ended by %s once the journal was written; the last run is "
                 "recorded\n",
                 name);
  }
  std::fflush(stderr);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  // Not reached unless the signal is blocked.
  std::_Exit(128 + signal);
}

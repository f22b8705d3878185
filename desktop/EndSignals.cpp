#include "EndSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the message loop.
int signalSocket[2] = {-1, -1};
int caughtSignal = 0;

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
  return !before && caughtSignal != 0;
}

}  // namespace

void CatchEndSignals(const char* program, std::function<void()> caught) {
  if (signalSocket[0] >= 0) return;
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

void EndWithSignal(int signal) {
  std::fflush(stderr);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  // Not reached unless the signal is blocked.
  std::_Exit(128 + signal);
}

// Starts a program on the X display named by DISPLAY and reports, one
// "name=value" line each:
//   first_map_ms   from just before the program is executed until the X
//                  server reports the first top-level window mapped
//   first_map_cpu_ms  the program's CPU time (all threads) at that moment
//   rss_kb         VmRSS a few seconds after that window appeared
//   idle_first_ms  CPU time over the idle interval while that window is up
//   idle_after_ms  with --close-first: CPU time over the idle interval after
//                  the first window was closed through WM_DELETE_WINDOW, as a
//                  window manager's close does, and the next window mapped
//   exit_code      how the program ended after its last window was closed
//   NAME_ms        with --mark NAME (repeatable): from the same start until
//                  the program wrote the line "mark=NAME" on its standard
//                  output, which it does when TALLOWPAD_MARKS is set in its
//                  environment, as the probe then sets it; -1 when it did not
//                  within a minute of the first map. The program's standard
//                  output comes to the probe then, and is read for nothing
//                  else.
//
// Mapping is seen through SubstructureNotify on the root window, selected
// before the program starts, so there is no polling delay in the figure.
// CPU time is the sum of the scheduler's run time over every thread of the
// program (/proc/PID/task/*/schedstat, nanoseconds); utime+stime from
// /proc/PID/stat is given beside it, in clock ticks, as a cross-check.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double rssAfter = 3.0;  // seconds after the first map
  double idle = 0.0;      // seconds; 0 measures no idle CPU
  double settle = 2.0;    // seconds between a window's map and an idle interval
  bool closeFirst = false;
  std::vector<std::string> marks;
  std::vector<char*> command;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: startup_probe [--rss-after S] [--idle S] [--settle S] [--close-first] "
               "[--mark NAME]... -- PROGRAM [ARGS...]\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> double {
      if (i + 1 >= argc) Usage();
      return std::strtod(argv[++i], nullptr);
    };
    if (arg == "--rss-after") {
      o.rssAfter = value();
    } else if (arg == "--idle") {
      o.idle = value();
    } else if (arg == "--settle") {
      o.settle = value();
    } else if (arg == "--close-first") {
      o.closeFirst = true;
    } else if (arg == "--mark") {
      if (i + 1 >= argc) Usage();
      o.marks.emplace_back(argv[++i]);
    } else if (arg == "--") {
      ++i;
      break;
    } else {
      Usage();
    }
  }
  for (; i < argc; ++i) o.command.push_back(argv[i]);
  if (o.command.empty()) Usage();
  o.command.push_back(nullptr);
  return o;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Run time of every thread of the process, in nanoseconds.
unsigned long long RunTimeNs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  unsigned long long total = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    unsigned long long ns = 0;
    if (in >> ns) total += ns;
  }
  closedir(dir);
  return total;
}

// utime + stime in clock ticks.
unsigned long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The command name may hold spaces; the fields that follow it do not.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; fields >> field; ++n) {
    if (n == 14) utime = std::stoull(field);
    if (n == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return utime + stime;
}

long StatusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return -1;
}

// Whether the child has ended, leaving it to be reaped later with its status.
bool Ended(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

class Display {
 public:
  Display() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
      std::fprintf(stderr, "startup_probe: cannot open the display\n");
      std::exit(1);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      std::free(error);
      std::fprintf(stderr, "startup_probe: cannot watch the root window\n");
      std::exit(1);
    }
    protocols_ = Atom("WM_PROTOCOLS");
    deleteWindow_ = Atom("WM_DELETE_WINDOW");
    pid_ = Atom("_NET_WM_PID");
  }
  ~Display() { xcb_disconnect(connection_); }

  struct Mapped {
    xcb_window_t window;
    Clock::time_point when;  // as the event arrived
  };

  // The next top-level window of the child mapped before the deadline, if
  // any. Windows that name another process in _NET_WM_PID are passed over:
  // the display may have other clients.
  std::optional<Mapped> WaitForMap(Clock::time_point deadline, pid_t child) {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto when = Clock::now();
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event != root_) continue;
        const std::optional<uint32_t> pid = PidOf(map->window);
        if (!pid || *pid == static_cast<uint32_t>(child)) return Mapped{map->window, when};
      }
      if (xcb_connection_has_error(connection_)) return std::nullopt;
      if (Ended(child)) return std::nullopt;
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return std::nullopt;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      // A short cap keeps the check on the child's life going.
      const int wait = static_cast<int>(std::min<double>(Ms(left), 100.0)) + 1;
      poll(&fd, 1, wait);
    }
  }

  std::optional<uint32_t> PidOf(xcb_window_t window) {
    const auto cookie = xcb_get_property(connection_, 0, window, pid_, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    std::optional<uint32_t> pid;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
      pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return pid;
  }

  // What a window manager's close button sends.
  void Close(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols_;
    message.data.data32[0] = deleteWindow_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

 private:
  xcb_atom_t Atom(const char* name) {
    auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
  xcb_atom_t pid_;
};

void SleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void MeasureIdle(pid_t pid, double seconds, const char* name) {
  const unsigned long long ns0 = RunTimeNs(pid);
  const unsigned long long ticks0 = CpuTicks(pid);
  const auto t0 = Clock::now();
  SleepFor(seconds);
  const unsigned long long ns1 = RunTimeNs(pid);
  const unsigned long long ticks1 = CpuTicks(pid);
  const double wallMs = Ms(Clock::now() - t0);
  const double cpuMs = static_cast<double>(ns1 - ns0) / 1e6;
  std::printf("%s_ms=%.3f\n%s_ticks=%llu\n%s_wall_ms=%.1f\n", name, cpuMs, name, ticks1 - ticks0,
              name, wallMs);
}

// The "mark=NAME" lines of a program's standard output, each timed as it is
// read.
class Marks {
 public:
  Marks(int fd, const std::vector<std::string>& wanted) : fd_(fd) {
    for (const std::string& name : wanted) seen_.emplace_back(name, std::nullopt);
  }
  bool All() const {
    return std::all_of(seen_.begin(), seen_.end(), [](const auto& m) { return m.second; });
  }
  // Reads what came within `wait` milliseconds.
  void Read(int wait) {
    pollfd fd{fd_, POLLIN, 0};
    if (poll(&fd, 1, wait) <= 0) return;
    char chunk[512];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got <= 0) {
      if (got == 0) open_ = false;
      return;
    }
    const auto when = Clock::now();
    text_.append(chunk, static_cast<size_t>(got));
    for (size_t end; (end = text_.find('\n')) != std::string::npos; text_.erase(0, end + 1)) {
      const std::string line = text_.substr(0, end);
      for (auto& [name, at] : seen_) {
        if (!at && line == "mark=" + name) at = when;
      }
    }
  }
  bool open() const { return open_; }
  void Print(Clock::time_point start) const {
    for (const auto& [name, at] : seen_) {
      std::printf("%s_ms=%.3f\n", name.c_str(), at ? Ms(*at - start) : -1.0);
    }
  }

 private:
  int fd_;
  bool open_ = true;
  std::string text_;
  std::vector<std::pair<std::string, std::optional<Clock::time_point>>> seen_;
};

void Fail(pid_t child, const char* what) {
  std::fprintf(stderr, "startup_probe: %s\n", what);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Display display;

  int marked[2] = {-1, -1};
  if (!options.marks.empty() && pipe(marked) != 0) return 1;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    if (marked[1] >= 0) {
      dup2(marked[1], STDOUT_FILENO);
      close(marked[0]);
      close(marked[1]);
      setenv("TALLOWPAD_MARKS", "1", 1);
    }
    execvp(options.command[0], options.command.data());
    std::perror("startup_probe: exec");
    _exit(127);
  }

  const auto first = display.WaitForMap(start + std::chrono::seconds(60), child);
  if (!first) Fail(child, "no window was mapped");
  const auto mapped = first->when;
  std::printf("first_map_ms=%.3f\nfirst_map_cpu_ms=%.3f\n", Ms(mapped - start),
              static_cast<double>(RunTimeNs(child)) / 1e6);
  std::fflush(stdout);

  const auto rssAt = mapped + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(options.rssAfter));
  bool rssTaken = false;
  const auto takeRss = [&] {
    std::printf("rss_kb=%ld\nrss_anon_kb=%ld\nrss_file_kb=%ld\n", StatusKb(child, "VmRSS"),
                StatusKb(child, "RssAnon"), StatusKb(child, "RssFile"));
    std::fflush(stdout);
    rssTaken = true;
  };
  if (marked[0] >= 0) {
    close(marked[1]);
    Marks marks(marked[0], options.marks);
    const auto deadline = mapped + std::chrono::seconds(60);
    while (!marks.All() && marks.open() && Clock::now() < deadline && !Ended(child)) {
      if (!rssTaken && Clock::now() >= rssAt) takeRss();
      const auto until = rssTaken ? deadline : std::min(deadline, rssAt);
      marks.Read(static_cast<int>(std::clamp(Ms(until - Clock::now()), 0.0, 100.0)) + 1);
    }
    marks.Print(start);
  }
  if (!rssTaken) {
    SleepFor(std::max(0.0, Ms(rssAt - Clock::now()) / 1000.0));
    takeRss();
  }

  xcb_window_t last = first->window;
  if (options.idle > 0) {
    SleepFor(std::max(0.0, options.settle - options.rssAfter));
    MeasureIdle(child, options.idle, "idle_first");
  }
  if (options.closeFirst) {
    display.Close(first->window);
    const auto next = display.WaitForMap(Clock::now() + std::chrono::seconds(30), child);
    if (!next) Fail(child, "no second window after closing the first");
    last = next->window;
    if (options.idle > 0) {
      SleepFor(options.settle);
      MeasureIdle(child, options.idle, "idle_after");
    }
  }
  std::fflush(stdout);

  // Closing a window may bring up another one (the start choice dialog gives
  // way to the main window): close each in turn until the program ends.
  for (int windows = 0; windows < 10; ++windows) {
    display.Close(last);
    const auto next = display.WaitForMap(Clock::now() + std::chrono::seconds(5), child);
    if (!next) break;
    last = next->window;
  }
  int status = 0;
  for (int i = 0; i < 100; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) {
      std::printf("exit_code=%d\n",
                  WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      return 0;
    }
    SleepFor(0.05);
  }
  Fail(child, "the program did not end after its windows were closed");
}

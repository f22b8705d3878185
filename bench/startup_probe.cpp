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
//   first_paint_ms with --paint: from the same start until the whole of
//                  that window has been drawn into, as the X server's DAMAGE
//                  extension reports it: the first frame the program shows
//                  there, all of it
//   exit_code      how the program ended after its last window was closed
//
// Mapping is seen through SubstructureNotify on the root window, selected
// before the program starts, so there is no polling delay in the figure;
// the damage of each top-level window is watched from its creation, so no
// drawing can come before the watch does. Nothing in the program is asked
// to help: it is watched as the server sees it.
// CPU time is the sum of the scheduler's run time over every thread of the
// program (/proc/PID/task/*/schedstat, nanoseconds); utime+stime from
// /proc/PID/stat is given beside it, in clock ticks, as a cross-check.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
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
  bool paint = false;
  std::vector<char*> command;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: startup_probe [--rss-after S] [--idle S] [--settle S] [--close-first] "
               "[--paint] -- PROGRAM [ARGS...]\n");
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
    } else if (arg == "--paint") {
      o.paint = true;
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

// The DAMAGE extension's requests and event, as its protocol lays them out
// (libxcb-damage is not needed for two requests).
xcb_extension_t damageExtension = {"DAMAGE", 0};
constexpr uint8_t kDamageQueryVersion = 0;
constexpr uint8_t kDamageCreate = 1;
constexpr uint8_t kDamageReportBoundingBox = 2;

struct DamageQueryVersion {
  uint8_t major, minor;
  uint16_t length;
  uint32_t clientMajor, clientMinor;
};
struct DamageCreate {
  uint8_t major, minor;
  uint16_t length;
  uint32_t damage, drawable;
  uint8_t level, pad[3];
};
struct DamageNotify {
  uint8_t responseType, level;
  uint16_t sequence;
  uint32_t drawable, damage, timestamp;
  xcb_rectangle_t area, geometry;
};

class Display {
 public:
  explicit Display(bool paint) {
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
    if (paint) WatchDamage();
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
    std::optional<Mapped> found;
    Pump(deadline, child, [&] {
      while (!found && !mapped_.empty()) {
        const Mapped next = mapped_.front();
        mapped_.pop_front();
        const std::optional<uint32_t> pid = PidOf(next.window);
        if (!pid || *pid == static_cast<uint32_t>(child)) found = next;
      }
      return found.has_value();
    });
    return found;
  }

  // When the whole of `window` had first been drawn into, if that was
  // before the deadline.
  std::optional<Clock::time_point> WaitForPaint(xcb_window_t window, Clock::time_point deadline,
                                                pid_t child) {
    Pump(deadline, child, [&] { return painted_.count(window) != 0; });
    const auto at = painted_.find(window);
    return at == painted_.end() ? std::nullopt : std::optional(at->second);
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

  // Sends one request of the DAMAGE extension.
  template <typename Request>
  unsigned int Send(Request request, uint8_t minor, bool replied) {
    request.minor = minor;
    iovec parts[4];  // xcb takes the first two for itself
    parts[2] = {&request, sizeof request};
    parts[3] = {nullptr, 0};
    const xcb_protocol_request_t kind{2, &damageExtension, minor, !replied};
    return xcb_send_request(connection_, replied ? XCB_REQUEST_CHECKED : 0, parts + 2, &kind);
  }

  void WatchDamage() {
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(connection_, &damageExtension);
    if (damage == nullptr || !damage->present) {
      std::fprintf(stderr, "startup_probe: the display has no DAMAGE extension\n");
      std::exit(1);
    }
    damageNotify_ = damage->first_event;
    // The server takes no other request of the extension before this one.
    DamageQueryVersion version{};
    version.clientMajor = 1;
    version.clientMinor = 1;
    const unsigned int asked = Send(version, kDamageQueryVersion, true);
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_wait_for_reply(connection_, asked, &error));
    if (error != nullptr) {
      std::free(error);
      std::fprintf(stderr, "startup_probe: the DAMAGE extension refused its version\n");
      std::exit(1);
    }
  }

  // Each notice of damage says how far the damage reaches so far; a window
  // is painted once it reaches over all of it.
  void Note(const xcb_generic_event_t* event, Clock::time_point when) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY && damageNotify_ != 0) {
      const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      if (created->parent != root_) return;
      DamageCreate watch{};
      watch.damage = xcb_generate_id(connection_);
      watch.drawable = created->window;
      watch.level = kDamageReportBoundingBox;
      Send(watch, kDamageCreate, false);
      xcb_flush(connection_);
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (map->event == root_) mapped_.push_back({map->window, when});
    } else if (damageNotify_ != 0 && type == damageNotify_) {
      const auto* damage = reinterpret_cast<const DamageNotify*>(event);
      const xcb_rectangle_t& area = damage->area;
      const xcb_rectangle_t& whole = damage->geometry;
      if (area.x <= 0 && area.y <= 0 && area.x + area.width >= whole.width &&
          area.y + area.height >= whole.height) {
        painted_.emplace(damage->drawable, when);
      }
    }
  }

  // Reads events until `done` says so, the deadline passes or the child ends.
  template <typename Done>
  void Pump(Clock::time_point deadline, pid_t child, Done done) {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        Note(event, Clock::now());
        std::free(event);
      }
      if (done()) return;
      if (xcb_connection_has_error(connection_) || Ended(child)) return;
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      // A short cap keeps the check on the child's life going.
      const int wait = static_cast<int>(std::min<double>(Ms(left), 100.0)) + 1;
      poll(&fd, 1, wait);
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_atom_t protocols_;
  xcb_atom_t deleteWindow_;
  xcb_atom_t pid_;
  uint8_t damageNotify_ = 0;  // the extension's event, when watched
  std::deque<Mapped> mapped_;
  std::map<xcb_window_t, Clock::time_point> painted_;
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

void Fail(pid_t child, const char* what) {
  std::fprintf(stderr, "startup_probe: %s\n", what);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Display display(options.paint);

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(options.command[0], options.command.data());
    std::perror("startup_probe: exec");
    _exit(127);
  }

  const auto first = display.WaitForMap(start + std::chrono::seconds(60), child);
  if (!first) Fail(child, "no window was mapped");
  const auto mapped = first->when;
  std::printf("first_map_ms=%.3f\nfirst_map_cpu_ms=%.3f\n", Ms(mapped - start),
              static_cast<double>(RunTimeNs(child)) / 1e6);
  if (options.paint) {
    const auto painted =
        display.WaitForPaint(first->window, mapped + std::chrono::seconds(60), child);
    std::printf("first_paint_ms=%.3f\n", painted ? Ms(*painted - start) : -1.0);
  }
  std::fflush(stdout);

  const auto rssAt = mapped + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(options.rssAfter));
  SleepFor(std::max(0.0, Ms(rssAt - Clock::now()) / 1000.0));
  std::printf("rss_kb=%ld\nrss_anon_kb=%ld\nrss_file_kb=%ld\n", StatusKb(child, "VmRSS"),
              StatusKb(child, "RssAnon"), StatusKb(child, "RssFile"));
  std::fflush(stdout);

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

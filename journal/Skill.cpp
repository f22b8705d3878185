#include "Skill.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "RunFilterSql.h"

namespace journal {

namespace {

constexpr uint16_t kDecimalKey = 0x6E;  // the keypad's decimal key as a virtual-key code

// The key index of a recorded key code or summary text; none for any other
// key. The keypad's decimal key is recorded as the point or the comma the
// layout gives it, or as its virtual-key code.
std::optional<size_t> KeyIndex(uint16_t code) {
  if (code >= '0' && code <= '9') return code - '0';
  if (code == '.' || code == ',' || code == kDecimalKey) return 10;
  return std::nullopt;
}

struct Sample {
  uint32_t ms;
  double weight;
};

// The value at which the running weight, in order of value, reaches half the
// whole; the mean of it and the next where half is met exactly, so that equal
// weights give the usual median.
double WeightedMedian(std::vector<Sample> samples) {
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
  double total = 0;
  for (const Sample& s : samples) total += s.weight;
  // Sums of weights carry rounding: half is met when within a billionth.
  const double half = total / 2;
  const double slack = total * 1e-9;
  double running = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    running += samples[i].weight;
    if (std::abs(running - half) <= slack && i + 1 < samples.size()) {
      return (samples[i].ms + samples[i + 1].ms) / 2.0;
    }
    if (running >= half) return samples[i].ms;
  }
  return 0;
}

}  // namespace

std::optional<size_t> SummaryKeyIndex(const std::string& key) {
  if (key == ".") return 10;
  if (key.size() != 1 || key[0] < '0' || key[0] > '9') return std::nullopt;
  return static_cast<size_t>(key[0] - '0');
}

std::optional<TimedKey> TimeOf(const KeyRecord& before, const KeyRecord& key) {
  const std::optional<size_t> index = KeyIndex(key.key);
  if (!index || !KeyIndex(before.key) || before.position != key.position || key.ms < before.ms) {
    return std::nullopt;
  }
  return TimedKey{*index, key.ms - before.ms};
}

double SkillGoal::MsPerKey() const {
  return keystrokesPerHour > 0 ? 3'600'000.0 / static_cast<double>(keystrokesPerHour)
                               : std::numeric_limits<double>::infinity();
}

SkillGoal StoredGoal(Journal& journal) {
  SkillGoal goal;
  goal.keystrokesPerHour = journal.Setting(kGoalRateSetting).value_or(goal.keystrokesPerHour);
  goal.accuracy =
      static_cast<int32_t>(journal.Setting(kGoalAccuracySetting).value_or(goal.accuracy));
  return goal;
}

Skills KeySkills(Journal& journal, const SkillGoal& goal, const SkillOptions& options,
                 const RunFilter& filter) {
  std::vector<int64_t> runs;
  static const std::string newest = std::string("SELECT r.id FROM runs r WHERE ") + kRunFilterSql +
                                    " ORDER BY r.started_ms DESC, r.id DESC LIMIT ?" +
                                    std::to_string(kRunFilterParameters + 1);
  journal.Ask(newest, [&](SQLite::Statement& q) {
    BindRunFilter(q, filter);
    q.bind(kRunFilterParameters + 1, static_cast<int64_t>(options.maxRuns));
    while (q.executeStep()) runs.push_back(q.getColumn(0).getInt64());
  });

  std::array<std::vector<Sample>, kSkillKeys> samples;
  std::array<std::array<std::vector<Sample>, kSkillKeys>, kSkillKeys> stepSamples;
  std::array<int64_t, kSkillKeys> expected{};
  std::array<double, kSkillKeys> weightedExpected{};
  std::array<double, kSkillKeys> weightedMissed{};

  for (size_t age = 0; age < runs.size(); ++age) {
    std::array<bool, kSkillKeys> open{};
    bool any = false;
    for (size_t k = 0; k < kSkillKeys; ++k) {
      open[k] = samples[k].size() < options.maxSamples;
      any = any || open[k];
    }
    if (!any) break;
    const double weight = options.halfLifeRuns > 0
                              ? std::exp2(-static_cast<double>(age) / options.halfLifeRuns)
                              : 1.0;

    // Newest keystrokes first, so that a key that fills up in this run keeps
    // the run's latest times.
    const std::vector<KeyRecord> keys = journal.Keys(runs[age]);
    for (size_t i = keys.size(); i-- > 1;) {
      const std::optional<TimedKey> timed = TimeOf(keys[i - 1], keys[i]);
      if (!timed || !open[timed->key] || samples[timed->key].size() >= options.maxSamples) continue;
      samples[timed->key].push_back({timed->ms, weight});
      if (const std::optional<size_t> from = KeyIndex(keys[i - 1].key)) {
        std::vector<Sample>& step = stepSamples[*from][timed->key];
        if (step.size() < options.maxSamples) step.push_back({timed->ms, weight});
      }
    }

    journal.Ask(kRunKeyStatsSql, [&](SQLite::Statement& q) {
      q.bind(1, runs[age]);
      while (q.executeStep()) {
        const std::optional<size_t> index = SummaryKeyIndex(q.getColumn(0).getString());
        if (!index || !open[*index]) continue;
        const int64_t e = q.getColumn(1).getInt64();
        const int64_t m = q.getColumn(2).getInt64();
        if (e < 0 || m < 0) continue;  // a damaged summary counts for nothing
        expected[*index] = SaturatingAdd(expected[*index], e);
        weightedExpected[*index] += weight * static_cast<double>(e);
        weightedMissed[*index] += weight * static_cast<double>(m);
      }
    });
  }

  Skills skills;
  for (size_t k = 0; k < kSkillKeys; ++k) {
    KeySkill& s = skills.keys[k];
    s.key = k < 10 ? std::string(1, static_cast<char>('0' + k)) : ".";
    s.samples = samples[k].size();
    s.expected = expected[k];
    s.measured = s.samples >= options.minSamples && s.samples > 0 &&
                 static_cast<size_t>(s.expected) >= options.minSamples && s.expected > 0;
    if (!s.measured) continue;
    s.medianMs = WeightedMedian(samples[k]);
    // "missed" counts every occurrence not typed as wanted, never more than
    // were expected.
    s.errorRate = std::min(1.0, weightedMissed[k] / weightedExpected[k]);
    s.accuracy = 1.0 - s.errorRate;
  }
  for (size_t from = 0; from < kSkillKeys; ++from) {
    for (size_t to = 0; to < kSkillKeys; ++to) {
      StepSkill& step = skills.steps[from][to];
      step.samples = stepSamples[from][to].size();
      step.measured = step.samples >= options.minSamples && step.samples > 0;
      if (step.measured) step.medianMs = WeightedMedian(stepSamples[from][to]);
    }
  }
  return Rescored(std::move(skills), goal);
}

Skills Rescored(Skills skills, const SkillGoal& goal) {
  skills.goal = goal;
  skills.weakest.reset();
  const double goalMs = goal.MsPerKey();
  const double goalErrors = (100.0 - goal.accuracy) / 100.0;
  for (size_t k = 0; k < kSkillKeys; ++k) {
    KeySkill& s = skills.keys[k];
    if (!s.measured) continue;
    s.speedRatio = s.medianMs > 0 ? goalMs / s.medianMs : std::numeric_limits<double>::infinity();
    s.accuracyRatio =
        s.errorRate > 0 ? goalErrors / s.errorRate : std::numeric_limits<double>::infinity();
    s.score = std::min(s.speedRatio, s.accuracyRatio);
    if (!skills.weakest || s.score < skills.keys[*skills.weakest].score) skills.weakest = k;
  }
  return skills;
}

// Tells whether a file was written, changed in its status, moved or
// deleted since the watch began, or whether a folder on its path was moved,
// without asking the file or the path: the kernel queues each such event as
// it happens, so asking costs one call to the kernel. With every folder of the
// path watched, a quiet watch also means that the path still names the file,
// which spares the start a look-up of the path (the longest part of its
// check). Only on file systems of this machine, on a path without links: one
// shared over a network is written by other machines too, whose changes no
// event tells of, and a link could be pointed elsewhere unheard. (A file
// system mounted over one of the folders while the reading is kept goes
// unheard too.)
class SkillReading::Watch {
 public:
  // Watches the file at `path` and the folders above it; none when it is on
  // a file system of another machine, the path is not a plain absolute one
  // or cannot be watched.
  static std::unique_ptr<Watch> Of(const std::string& path) {
    const std::optional<std::vector<std::string>> folders = FoldersAbove(path);
    struct stat file {};
    if (!folders || !Plain(path, false, &file)) return nullptr;
    for (const std::string& folder : *folders) {
      if (!Plain(folder, true)) return nullptr;
    }
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<Watch> watch(new Watch(fd, file.st_dev, file.st_ino));
    // A write, a change of its status (a link gone, when it is deleted or
    // replaced), a move.
    if (inotify_add_watch(fd, path.c_str(), IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF) <
        0) {
      return nullptr;
    }
    // A folder moved away from the path (one cannot be deleted while it
    // holds the file, nor another put in its place).
    for (const std::string& folder : *folders) {
      if (inotify_add_watch(fd, folder.c_str(), IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW) <
          0) {
        return nullptr;
      }
    }
    return watch;
  }
  ~Watch() { close(fd_); }
  // Whether the file watched is the one `device` and `inode` name.
  bool Watches(uint64_t device, uint64_t inode) const {
    return device == device_ && inode == inode_;
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // True while nothing at all has happened to the file.
  bool Quiet() {
    if (!quiet_) return false;
    // How many bytes of events are queued, asked without reading them (a
    // little cheaper than a read that finds none); an overflow is queued as
    // an event too. Anything queued, or a fault, ends the quiet for good.
    int queued = 0;
    quiet_ = ioctl(fd_, FIONREAD, &queued) == 0 && queued == 0;
    return quiet_;
  }

 private:
  Watch(int fd, uint64_t device, uint64_t inode) : fd_(fd), device_(device), inode_(inode) {}

  // The folders on an absolute path to a file, from the one below the root
  // (which cannot be moved) down to the file's own; nothing for a path that
  // is not absolute or goes through "." or "..".
  static std::optional<std::vector<std::string>> FoldersAbove(const std::string& path) {
    std::vector<std::string> folders;
    if (path.empty() || path.front() != '/' || path.back() == '/') return std::nullopt;
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      const size_t begin = path.rfind('/', slash - 1) + 1;
      const std::string_view name(path.data() + begin, slash - begin);
      if (name.empty() || name == "." || name == "..") return std::nullopt;
      folders.push_back(path.substr(0, slash));
    }
    const std::string_view name(path.data() + path.rfind('/') + 1);
    if (name == "." || name == "..") return std::nullopt;
    return folders;
  }

  // Whether what is at `path` is itself a file (or a folder) and no link,
  // on a file system of this machine.
  static bool Plain(const std::string& path, bool folder, struct stat* found = nullptr) {
    struct stat at {};
    struct statfs fs {};
    if (lstat(path.c_str(), &at) != 0 || S_ISDIR(at.st_mode) != folder) return false;
    if (found != nullptr) *found = at;
    return !S_ISLNK(at.st_mode) && statfs(path.c_str(), &fs) == 0 && Local(fs.f_type);
  }

  static bool Local(decltype(statfs::f_type) type) {
    switch (static_cast<unsigned long>(type)) {
      case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
      case XFS_SUPER_MAGIC:
      case BTRFS_SUPER_MAGIC:
      case TMPFS_MAGIC:
      case F2FS_SUPER_MAGIC:
      case OVERLAYFS_SUPER_MAGIC:
        return true;
      default:
        return false;
    }
  }

  int fd_;
  uint64_t device_;
  uint64_t inode_;
  bool quiet_ = true;
};

SkillReading::SkillReading(std::string path, const SkillOptions& options) : path_(std::move(path)) {
  unread_ = MarkOf(path_);
  try {
    // Watched before anything is read: a change while the skills are read
    // is heard.
    watch_ = Watch::Of(path_);
    journal_ = std::make_unique<Journal>(path_, Journal::Mode::Browse);
    // The file watched must be the one opened: one put at the path between
    // the two would go unheard.
    const FileMark opened = MarkOf(path_);
    if (watch_ && !(watch_->Watches(opened.device, opened.inode) && journal_->AtPath())) {
      watch_.reset();
    }
    // Marked before the skills are read: a change committed while they are
    // makes the reading out of date, never a mix taken for current.
    changeMark_ = journal_->ChangeMark();
    skills_ = KeySkills(*journal_, StoredGoal(*journal_), options);
  } catch (const std::exception&) {
    journal_.reset();
    skills_ = Skills{};
  }
}

SkillReading::SkillReading(SkillReading&&) noexcept = default;
SkillReading& SkillReading::operator=(SkillReading&&) noexcept = default;
SkillReading::~SkillReading() = default;

SkillReading::FileMark SkillReading::MarkOf(const std::string& path) {
  struct stat now {};
  if (path.empty() || stat(path.c_str(), &now) != 0) return {};
  return {true, static_cast<uint64_t>(now.st_dev), static_cast<uint64_t>(now.st_ino),
          static_cast<int64_t>(now.st_size),
          static_cast<int64_t>(now.st_mtim.tv_sec) * 1'000'000'000 + now.st_mtim.tv_nsec};
}

bool SkillReading::Current() {
  if (!journal_) return MarkOf(path_) == unread_;
  try {
    // Nothing was written to the file read, and neither it nor a folder on
    // its path moved: the path still names it.
    if (watch_ && watch_->Quiet()) return true;
    // Something happened to it: whether a change was committed, the
    // journal says.
    return journal_->AtPath() && journal_->ChangeMark() == changeMark_;
  } catch (const std::exception&) {
    return false;
  }
}

std::array<std::array<double, kSkillKeys>, kSkillKeys> StepWeights(const Skills& skills) {
  std::array<std::array<double, kSkillKeys>, kSkillKeys> weights;
  const double goalMs = skills.goal.MsPerKey();
  for (size_t from = 0; from < kSkillKeys; ++from) {
    for (size_t to = 0; to < kSkillKeys; ++to) {
      const StepSkill& step = skills.steps[from][to];
      double w = step.measured && std::isfinite(goalMs) ? step.medianMs / goalMs : 1.0;
      weights[from][to] = std::clamp(w, 1.0, kMaxStepWeight);
    }
  }
  return weights;
}

}  // namespace journal

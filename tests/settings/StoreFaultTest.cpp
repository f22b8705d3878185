// The settings store under faults of its surroundings: a folder it may not
// write in, a damaged file, another process holding the write lock, a full
// disk, and two programs using the same values at once. In each the program
// goes on, reports the failure with the store's own message, loses no value
// that was stored, and never writes over a damaged file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../ChildProcess.h"
#include "PracticeSettings.h"
#include "Reglib.h"
#include "StoreFixture.h"

namespace {

using Texts = std::map<std::string, std::string>;

const std::vector<std::string> kSettingNames = {"dataOT", "speedOT", "isMaskNotNumKey",
                                                "tmTest", "tmDelay", "isFirstUse"};
const Texts kDefaults = {{"dataOT", "1"},   {"speedOT", "1"},   {"isMaskNotNumKey", "true"},
                         {"tmTest", "600"}, {"tmDelay", "100"}, {"isFirstUse", "false"}};
// Settings a user chose, unlike the defaults in every loaded figure.
const Texts kUserSettings = {{"dataOT", "3"},  {"speedOT", "2"},  {"isMaskNotNumKey", "true"},
                             {"tmTest", "90"}, {"tmDelay", "40"}, {"isFirstUse", "false"}};

class NoControls : public OptionControls {
 public:
  void CheckNumKind(int32_t) override {}
  void CheckSpeedKind(int32_t) override {}
  void SetTestTimeText(const std::string&) override {}
  void SetDelayText(const std::string&) override {}
};

struct Figures {
  int32_t numKind;
  int32_t speedKind;
  uint32_t timeLimit;
  uint32_t errorDelay;
  bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* out) {
  *out << "{" << f.numKind << ", " << f.speedKind << ", " << f.timeLimit << ", " << f.errorDelay
       << "}";
}

const Figures kUserFigures{3, 2, 90, 40};
const Figures kDefaultFigures{1, 1, 600, 200};

// A run start's load of the settings: the figures and the failure's message
// (the empty text when it succeeded).
struct LoadResult {
  std::string failure;
  Figures figures;
};

LoadResult LoadOnce() {
  Drill drill;
  NoControls controls;
  std::string failure;
  try {
    LoadSettings(drill, controls);
  } catch (const Exception& e) {
    failure = e.what();
  }
  return {failure, {drill.numKind, drill.speedKind, drill.timeLimit, drill.errorDelay}};
}

std::string Read(TReg& reg, const std::string& name) {
  try {
    return reg.GetValue(name, 0);
  } catch (const ERegistryException& e) {
    return e.what();
  }
}

// The empty text when the write went through, else its failure's message.
std::string Write(TReg& reg, const std::string& name, const std::string& text) {
  try {
    reg.SetValue(name, text);
    return "";
  } catch (const ERegistryException& e) {
    return e.what();
  }
}

std::string SetFailed(const std::string& name) {
  return "Failed to set data for '" + name + "'";
}
std::string GetFailed(const std::string& name) {
  return "Failed to get data for '" + name + "'";
}

void Store(const Texts& texts) {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  for (const auto& [name, text] : texts) reg.SetValue(name, text);
}

// The six settings as a fresh object reads them; "<missing>" for a value
// that is not there.
Texts StoredSettings() {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  Texts texts;
  for (const std::string& name : kSettingNames) {
    texts[name] = reg.HasValue(name) ? Read(reg, name) : "<missing>";
  }
  return texts;
}

std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Gives SQLite's verdict on the file's structure: "ok" when it is sound.
std::string QuickCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return verdict;
}

// Collects the differences a child finds, to report them all at once.
struct Problems {
  std::string text;
  template <typename T>
  void Expect(const std::string& what, const T& got, const T& expected) {
    if (got != expected) text += what + " differs; ";
  }
  void Expect(const std::string& what, bool holds) {
    if (!holds) text += what + "; ";
  }
};

using StoreFaultTest = StoreTest;

// ---------------------------------------------------------------------------
// A folder without write permission.

TEST_F(StoreFaultTest, program_folder_without_write_permission_creates_nothing) {
  std::filesystem::create_directories(StoreFolder());
  ASSERT_EQ(chmod(StoreFolder().c_str(), 0500), 0);
  const std::string problem = InChildReporting(
      root_,
      [] {
        Problems p;
        {
          TReg reg(RegKeyPath, HKEY_CURRENT_USER);
          p.Expect("the key opened", !reg.IsOpen());
          p.Expect("a read", Read(reg, "tmTest"), std::string());
          p.Expect("a write", Write(reg, "tmTest", "90"), SetFailed("tmTest"));
        }
        const LoadResult load = LoadOnce();
        p.Expect("the load's message", load.failure, SetFailed("dataOT"));
        p.Expect("the load's figures", load.figures == kDefaultFigures);
        return p.text;
      },
      true);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(FolderEntries(StoreFolder()), std::set<std::string>{});
}

// The store exists and may be written, but its folder may not: a write needs
// a journal beside the store, so every write fails while reads and run
// starts go on with what is stored.
TEST_F(StoreFaultTest, program_folder_without_write_permission_keeps_the_store_readable) {
  Store(kUserSettings);
  const std::string before = ReadFile(StorePath());
  ASSERT_EQ(chmod(StoreFolder().c_str(), 0500), 0);
  const std::string problem = InChildReporting(
      root_,
      [] {
        Problems p;
        p.Expect("the stored settings", StoredSettings(), kUserSettings);
        const LoadResult load = LoadOnce();
        p.Expect("the load's message", load.failure, std::string());
        p.Expect("the load's figures", load.figures == kUserFigures);
        TReg reg(RegKeyPath, HKEY_CURRENT_USER);
        p.Expect("a write over a value", Write(reg, "tmTest", "120"), SetFailed("tmTest"));
        p.Expect("a write of a new value", Write(reg, "extra", "x"), SetFailed("extra"));
        p.Expect("the value after the failed write", Read(reg, "tmTest"), std::string("90"));
        return p.text;
      },
      true);
  EXPECT_EQ(problem, "");
  EXPECT_TRUE(SameBytes(ReadFile(StorePath()), before));
  EXPECT_EQ(FolderEntries(StoreFolder()), std::set<std::string>{"registry.sqlite"});
}

// ---------------------------------------------------------------------------
// A damaged store file.

// Damage in any page of the store, by garbage over the page's start (its
// header, or the link of an overflow page) or by the file cut short there:
// the store is read as far as it can be, every write is refused, the file and
// its folder stay exactly as they were, and once the sound file is put back
// every value is there.
TEST_F(StoreFaultTest, damaged_store_is_never_written) {
  Texts values = kUserSettings;
  for (int i = 0; i < 40; ++i) values["note" + std::to_string(i)] = std::string(100, 'a' + i % 26);
  values["long"] = std::string(6000, '7');  // spills over several overflow pages
  Store(values);
  const std::string sound = ReadFile(StorePath());
  ASSERT_EQ(Sql(StorePath(), "PRAGMA freelist_count"), std::vector<std::string>{"0"})
      << "a free page holds no data, so damage there would be no damage";
  const size_t pageSize = std::stoul(Sql(StorePath(), "PRAGMA page_size").at(0));
  const size_t pages = sound.size() / pageSize;
  ASSERT_GE(pages, 4u);

  struct Damage {
    std::string what;
    std::string bytes;
  };
  std::vector<Damage> damages;
  for (size_t page = 0; page < pages; ++page) {
    // Page 1 begins with the file header; its b-tree header follows at 100.
    const size_t start = page * pageSize + (page == 0 ? 100 : 0);
    std::string garbage = sound;
    for (size_t i = 0; i < 16; ++i) garbage[start + i] = static_cast<char>(0xA5 ^ (i * 29));
    damages.push_back({"garbage at the start of page " + std::to_string(page + 1), garbage});
    if (page > 0) {
      damages.push_back(
          {"cut before page " + std::to_string(page + 1), sound.substr(0, page * pageSize)});
    }
    damages.push_back({"cut inside page " + std::to_string(page + 1),
                       sound.substr(0, page * pageSize + pageSize / 2)});
  }
  damages.push_back({"last byte cut", sound.substr(0, sound.size() - 1)});

  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    WriteFile(StorePath(), damage.bytes);
    {
      TReg reg(RegKeyPath, HKEY_CURRENT_USER);
      for (const auto& [name, text] : values) {
        const std::string read = Read(reg, name);
        EXPECT_TRUE(read == text || read.empty() || read == GetFailed(name)) << name;
      }
      EXPECT_EQ(Write(reg, "tmTest", "120"), SetFailed("tmTest"));
      EXPECT_EQ(Write(reg, "extra", "x"), SetFailed("extra"));
    }
    // A load either reads the settings whole or fails with the store's message.
    const LoadResult load = LoadOnce();
    if (load.failure.empty()) {
      EXPECT_EQ(load.figures, kUserFigures);
    } else {
      EXPECT_TRUE(std::regex_match(load.failure, std::regex("Failed to (set|get) data for '\\w+'")))
          << load.failure;
    }
    EXPECT_TRUE(SameBytes(ReadFile(StorePath()), damage.bytes));
    EXPECT_EQ(FolderEntries(StoreFolder()), std::set<std::string>{"registry.sqlite"});

    WriteFile(StorePath(), sound);
    TReg restored(RegKeyPath, HKEY_CURRENT_USER);
    for (const auto& [name, text] : values) EXPECT_EQ(Read(restored, name), text) << name;
  }
}

// ---------------------------------------------------------------------------
// Another process holding the store's write lock.

// Another process with a connection of its own to the store, running the SQL
// it is given, one statement at a time. It is forked before this process
// opens the store, so it inherits no database state.
class OtherProcess {
 public:
  explicit OtherProcess(const std::string& path) {
    if (pipe(commands_) != 0 || pipe(answers_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) Serve(path);
  }
  ~OtherProcess() {
    for (int fd : {commands_[1], answers_[0]}) close(fd);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // Gives SQLite's result code for the statement.
  int Run(const std::string& sql) {
    const uint32_t size = static_cast<uint32_t>(sql.size());
    int rc = -1;
    if (pid_ <= 0 || write(commands_[1], &size, sizeof size) != sizeof size ||
        write(commands_[1], sql.data(), size) != static_cast<ssize_t>(size) ||
        read(answers_[0], &rc, sizeof rc) != sizeof rc) {
      return -1;
    }
    return rc;
  }

 private:
  [[noreturn]] void Serve(const std::string& path) {
    close(commands_[1]);
    close(answers_[0]);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    uint32_t size = 0;
    // Ends when the test closes its end; closing the connection rolls back
    // whatever is still open.
    while (read(commands_[0], &size, sizeof size) == sizeof size) {
      std::string sql(size, '\0');
      if (read(commands_[0], sql.data(), size) != static_cast<ssize_t>(size)) break;
      const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      if (write(answers_[1], &rc, sizeof rc) != sizeof rc) break;
    }
    sqlite3_close(db);
    _exit(0);
  }

  int commands_[2] = {-1, -1};
  int answers_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// BEGIN IMMEDIATE: the other process may write and has changed a value
// without committing. Reads go on and see what is committed; writes wait a
// bounded time and fail; once the other process commits, both its change and
// the writes made afterwards are there.
TEST_F(StoreFaultTest, write_lock_of_another_process_lets_runs_start_and_refuses_writes) {
  Store(kUserSettings);
  OtherProcess other(StorePath());
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), SQLITE_OK);
  ASSERT_EQ(other.Run("UPDATE vals SET data = CAST('45' || char(0) AS BLOB) WHERE name = 'tmTest'"),
            SQLITE_OK);

  const LoadResult load = LoadOnce();
  EXPECT_EQ(load.failure, "");
  EXPECT_EQ(load.figures, kUserFigures);
  EXPECT_EQ(StoredSettings(), kUserSettings);

  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.IsOpen());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Write(reg, "tmDelay", "70"), SetFailed("tmDelay"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Read(reg, "tmDelay"), "40");

  ASSERT_EQ(other.Run("COMMIT"), SQLITE_OK);
  EXPECT_EQ(Read(reg, "tmTest"), "45");
  EXPECT_EQ(Write(reg, "tmDelay", "70"), "");
  Texts expected = kUserSettings;
  expected["tmTest"] = "45";
  expected["tmDelay"] = "70";
  EXPECT_EQ(StoredSettings(), expected);
}

// The first run start meets the lock: the defaults cannot be written, the
// load fails naming the first of them and stores nothing; after the lock is
// gone the next load seeds the store.
TEST_F(StoreFaultTest, write_lock_of_another_process_during_first_use_stores_nothing) {
  { TReg create(RegKeyPath, HKEY_CURRENT_USER); }
  {
    OtherProcess other(StorePath());
    ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), SQLITE_OK);
    const LoadResult load = LoadOnce();
    EXPECT_EQ(load.failure, SetFailed("dataOT"));
    EXPECT_EQ(load.figures, kDefaultFigures);
    EXPECT_EQ(Sql(StorePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"0"});
  }
  const LoadResult load = LoadOnce();
  EXPECT_EQ(load.failure, "");
  EXPECT_EQ(StoredSettings(), kDefaults);
}

// A slow commit of another program holds the lock that keeps readers out.
// A run start waits for it within a bound and, past the bound, fails its
// read: a busy store is never taken for an absent one, so the defaults are
// never seeded over the user's settings.
struct BusyCase {
  int holdMs;
  bool waitedFor;
};

void PrintTo(const BusyCase& c, std::ostream* out) {
  *out << "held " << c.holdMs << " ms";
}

class BusyStoreTest : public StoreTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(BusyStoreTest, run_start_waits_for_a_busy_store_or_fails_and_keeps_the_users_values) {
  Store(kUserSettings);
  LoadResult load;
  {
    OtherProcess other(StorePath());
    ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other.Run("UPDATE vals SET data = data WHERE name = 'tmTest'"), SQLITE_OK);
    std::thread commit([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().holdMs));
      other.Run("COMMIT");
    });
    load = LoadOnce();
    commit.join();
  }
  if (GetParam().waitedFor) {
    EXPECT_EQ(load.failure, "");
    EXPECT_EQ(load.figures, kUserFigures);
  } else {
    EXPECT_EQ(load.failure, GetFailed("isFirstUse"));
    EXPECT_EQ(load.figures, (Figures{0, 0, 0, 0}));
  }
  EXPECT_EQ(StoredSettings(), kUserSettings);
  EXPECT_EQ(LoadOnce().figures, kUserFigures);
}

INSTANTIATE_TEST_SUITE_P(Holds, BusyStoreTest,
                         testing::Values(BusyCase{500, true}, BusyCase{1500, true},
                                         BusyCase{3000, false}));

// ---------------------------------------------------------------------------
// A full disk.

// A disk of a given number of free bytes, put in front of SQLite's own file
// system layer as the default, so the store's connections use it. Only
// growing files takes space: a write within a file's size always goes
// through, as on a real disk, and removing or shortening a file gives its
// space back. A write that does not fit writes what fits and fails with
// SQLITE_FULL, as a short write to a full disk does.
class LimitedDisk {
 public:
  LimitedDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "tallowpad-limited-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    instance_ = this;
    registered_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
  }
  ~LimitedDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    instance_ = nullptr;
  }
  bool registered() const { return registered_; }

  void SetFree(int64_t bytes) {
    free_ = bytes;
    growths_.clear();
  }
  void Unlimited() { SetFree(int64_t{1} << 50); }
  int64_t free() const { return free_; }
  // Each write that grew a file: the bytes used before it and its growth.
  struct Growth {
    int64_t usedBefore;
    int64_t bytes;
  };
  const std::vector<Growth>& growths() const { return growths_; }
  int64_t start() const { return int64_t{1} << 50; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };

  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    const int rc = instance_->real_->xOpen(instance_->real_, name, wrapper->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    wrapper->base.pMethods = wrapper->real->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
  }

  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    struct stat info {};
    const int64_t size = stat(name, &info) == 0 ? info.st_size : 0;
    const int rc = instance_->real_->xDelete(instance_->real_, name, syncDir);
    if (rc == SQLITE_OK) instance_->free_ += size;
    return rc;
  }

  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Real(file);
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return SQLITE_IOERR_WRITE;
    const int64_t growth = std::max<int64_t>(0, offset + amount - size);
    LimitedDisk& disk = *instance_;
    if (growth > 0) disk.growths_.push_back({disk.start() - disk.free_, growth});
    if (growth <= disk.free_) {
      disk.free_ -= growth;
      return real->pMethods->xWrite(real, data, amount, offset);
    }
    const int64_t fits = std::max<int64_t>(0, size + disk.free_ - offset);
    if (fits > 0) {
      real->pMethods->xWrite(real, data, static_cast<int>(fits), offset);
      disk.free_ -= std::max<int64_t>(0, offset + fits - size);
    }
    return SQLITE_FULL;
  }

  static int Truncate(sqlite3_file* file, sqlite3_int64 newSize) {
    sqlite3_file* real = Real(file);
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    const int rc = real->pMethods->xTruncate(real, newSize);
    if (rc == SQLITE_OK && newSize < size) instance_->free_ += size - newSize;
    return rc;
  }

  static int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
  static int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
  }
  static int Sync(sqlite3_file* file, int flags) {
    return Real(file)->pMethods->xSync(Real(file), flags);
  }
  static int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
  }
  static int Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
  }
  static int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
  }
  static int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
  }
  static int FileControl(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
  }
  static int SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
  }
  static int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
  }

  // Only the rollback journal is in use: no shared memory, no memory map.
  static constexpr sqlite3_io_methods kMethods = {1,
                                                  &Close,
                                                  &Read,
                                                  &Write,
                                                  &Truncate,
                                                  &Sync,
                                                  &FileSize,
                                                  &Lock,
                                                  &Unlock,
                                                  &CheckReservedLock,
                                                  &FileControl,
                                                  &SectorSize,
                                                  &DeviceCharacteristics,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr};

  static inline LimitedDisk* instance_ = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  bool registered_ = false;
  int64_t free_ = int64_t{1} << 50;
  std::vector<Growth> growths_;
};

// Free-space figures that make each growing write of an operation the first
// to fail: with none of its bytes, half of them, or all but one.
std::vector<int64_t> FailurePoints(const std::vector<LimitedDisk::Growth>& growths) {
  std::set<int64_t> points;
  for (const LimitedDisk::Growth& g : growths) {
    points.insert(g.usedBefore);
    points.insert(g.usedBefore + g.bytes / 2);
    points.insert(g.usedBefore + g.bytes - 1);
  }
  return {points.begin(), points.end()};
}

// A change of one value on a full disk: it fails with the store's message
// or goes through whole; every other value stays; the file stays sound.
TEST_F(StoreFaultTest, full_disk_fails_a_write_whole_and_loses_no_value) {
  LimitedDisk disk;
  ASSERT_TRUE(disk.registered());
  Store(kUserSettings);
  const std::string sound = ReadFile(StorePath());

  disk.Unlimited();
  {
    TReg reg(RegKeyPath, HKEY_CURRENT_USER);
    reg.SetValue("tmTest", "120");
  }
  const std::vector<int64_t> points = FailurePoints(disk.growths());
  ASSERT_FALSE(points.empty()) << "the write grew no file";

  for (const int64_t free : points) {
    SCOPED_TRACE("free bytes: " + std::to_string(free));
    WriteFile(StorePath(), sound);
    disk.SetFree(free);
    std::string outcome;
    {
      TReg reg(RegKeyPath, HKEY_CURRENT_USER);
      // Each figure leaves too little for one of the write's growths.
      outcome = Write(reg, "tmTest", "120");
      EXPECT_EQ(outcome, SetFailed("tmTest"));
      const LoadResult load = LoadOnce();  // a run start on the full disk only reads
      EXPECT_EQ(load.failure, "");
    }
    disk.Unlimited();
    Texts expected = kUserSettings;
    if (outcome.empty()) expected["tmTest"] = "120";
    EXPECT_EQ(StoredSettings(), expected);
    EXPECT_EQ(QuickCheck(StorePath()), "ok");
    EXPECT_EQ(FolderEntries(StoreFolder()), std::set<std::string>{"registry.sqlite"});
  }
}

// The first run start on a full disk, whichever write runs out of space: the
// values written before it stay, the one it was writing and those after it
// are not stored, the load names it, and the next load with space seeds the
// store whole.
TEST_F(StoreFaultTest, full_disk_during_first_use_keeps_whole_values_and_seeds_later) {
  LimitedDisk disk;
  ASSERT_TRUE(disk.registered());
  disk.Unlimited();
  ASSERT_EQ(LoadOnce().failure, "");
  const std::vector<int64_t> points = FailurePoints(disk.growths());
  ASSERT_FALSE(points.empty());

  for (const int64_t free : points) {
    SCOPED_TRACE("free bytes: " + std::to_string(free));
    std::filesystem::remove_all(StoreFolder());
    disk.SetFree(free);
    const LoadResult load = LoadOnce();
    disk.Unlimited();
    EXPECT_EQ(load.figures, kDefaultFigures);
    // The values before the one named are stored as written, the rest not.
    const auto failed =
        std::find_if(kSettingNames.begin(), kSettingNames.end(),
                     [&](const std::string& n) { return load.failure == SetFailed(n); });
    ASSERT_NE(failed, kSettingNames.end()) << load.failure;
    Texts expected;
    for (auto name = kSettingNames.begin(); name != kSettingNames.end(); ++name) {
      expected[*name] = name < failed ? kDefaults.at(*name) : "<missing>";
    }
    if (std::filesystem::exists(StorePath())) {
      EXPECT_EQ(QuickCheck(StorePath()), "ok");
      EXPECT_EQ(StoredSettings(), expected);
    } else {
      EXPECT_EQ(failed, kSettingNames.begin());
    }
    EXPECT_EQ(LoadOnce().failure, "");
    EXPECT_EQ(StoredSettings(), kDefaults);
  }
}

// The same on a real file system that runs out of space: a small RAM disk
// mounted in a mount namespace of the child's own, so nothing outside the
// child sees it. Skipped where the system refuses the namespace or the mount.
TEST_F(StoreFaultTest, full_ram_disk_refuses_writes_until_space_is_freed) {
  const std::string disk = root_ + "/disk";
  std::filesystem::create_directories(disk);
  const std::string problem = InChildReporting(root_, [&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
      return "skip";
    }
    setenv("XDG_CONFIG_HOME", (disk + "/config").c_str(), 1);
    Problems p;
    // Fills the disk to the last byte.
    const std::string filler = disk + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'f');
    off_t filled = 0;
    for (ssize_t wrote; (wrote = write(fd, block.data(), block.size())) > 0;) filled += wrote;

    // Full from the start: nothing can be created, the load names the
    // first value, and once space is freed the next load seeds the store.
    LoadResult load = LoadOnce();
    p.Expect("first load on a full disk", load.failure, SetFailed("dataOT"));
    p.Expect("ftruncate", ftruncate(fd, filled - 64 * 1024) == 0);
    filled -= 64 * 1024;
    load = LoadOnce();
    p.Expect("load after freeing space", load.failure, std::string());
    p.Expect("the seeded settings", StoredSettings(), kDefaults);
    Store(kUserSettings);

    // Full again: each write fails until enough is freed, page by page;
    // reads and run starts go on; no value is lost on the way.
    for (ssize_t wrote; (wrote = write(fd, block.data(), block.size())) > 0;) filled += wrote;
    int refused = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
      TReg reg(RegKeyPath, HKEY_CURRENT_USER);
      const std::string outcome = Write(reg, "tmTest", "120");
      Texts expected = kUserSettings;
      if (outcome.empty()) expected["tmTest"] = "120";
      p.Expect("the settings after attempt " + std::to_string(attempt), StoredSettings(), expected);
      p.Expect("a run start on the full disk", LoadOnce().failure, std::string());
      if (outcome.empty()) break;
      p.Expect("the message of attempt " + std::to_string(attempt), outcome, SetFailed("tmTest"));
      ++refused;
      filled -= 4096;
      p.Expect("ftruncate", ftruncate(fd, filled) == 0);
    }
    close(fd);
    p.Expect("no write was refused on the full disk", refused > 0);
    p.Expect("the write never went through", StoredSettings().at("tmTest") == "120");
    p.Expect("quick check", QuickCheck(RegistryStorePath()) == "ok");
    return p.text;
  });
  if (problem == "skip") GTEST_SKIP() << "no private mount namespace or tmpfs mount allowed here";
  EXPECT_EQ(problem, "");
}

// ---------------------------------------------------------------------------
// Two programs at once.

constexpr auto kRace = std::chrono::seconds(3);

// Both processes write the same value over and over, each with its own
// mark and a count, and read it back between writes: every read is a text
// one of them wrote, each side's counts only grow, no write fails, and the
// last write of one of them stays.
TEST_F(StoreFaultTest, two_programs_writing_and_reading_the_same_value) {
  { TReg create(RegKeyPath, HKEY_CURRENT_USER); }
  auto race = [](char mark) -> std::string {
    const std::regex written("([AB])([0-9]+)");
    std::map<char, long> lastSeen{{'A', 0}, {'B', 0}};
    long writes = 0;
    const auto end = std::chrono::steady_clock::now() + kRace;
    while (std::chrono::steady_clock::now() < end) {
      TReg reg(RegKeyPath, HKEY_CURRENT_USER);
      const std::string wrote = Write(reg, "tmTest", mark + std::to_string(++writes));
      if (!wrote.empty()) return std::string(1, mark) + ": " + wrote;
      const std::string text = Read(reg, "tmTest");
      std::smatch parts;
      if (!std::regex_match(text, parts, written)) return std::string(1, mark) + " read " + text;
      const char who = parts[1].str()[0];
      const long count = std::stol(parts[2].str());
      if (count < lastSeen[who] || (who == mark && count > writes)) {
        return std::string(1, mark) + " read " + text + " out of order";
      }
      lastSeen[who] = count;
    }
    TReg reg(RegKeyPath, HKEY_CURRENT_USER);
    return Write(reg, std::string("writes") + mark, std::to_string(writes));
  };

  const pid_t child = fork();
  if (child == 0) {
    std::string problem;
    try {
      problem = race('B');
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (!problem.empty()) fprintf(stderr, "%s\n", problem.c_str());
    _exit(problem.empty() ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(race('A'), "");
  EXPECT_EQ(WaitChild(child), 0) << "the other program's reads or writes failed";

  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  const std::string last = Read(reg, "tmTest");
  const std::string lastA = "A" + Read(reg, "writesA");
  const std::string lastB = "B" + Read(reg, "writesB");
  EXPECT_TRUE(last == lastA || last == lastB)
      << last << " is neither " << lastA << " nor " << lastB;
  EXPECT_GT(std::stol(lastA.substr(1)), 10);
  EXPECT_GT(std::stol(lastB.substr(1)), 10);
}

// One program starts runs over and over while the other confirms options
// over and over: every load succeeds with figures that were stored, and
// a store under change is never taken for a first use and overwritten with
// the defaults.
TEST_F(StoreFaultTest, run_starts_in_one_program_while_another_confirms_options) {
  Store(kUserSettings);
  const pid_t child = fork();
  if (child == 0) {
    int code = 0;
    try {
      const auto end = std::chrono::steady_clock::now() + kRace;
      for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        TReg reg(RegKeyPath, HKEY_CURRENT_USER);
        reg.SetValue("dataOT", std::to_string(2 + i % 4));
        reg.SetValue("speedOT", std::to_string(1 + i % 2));
        reg.SetValue("tmTest", std::to_string(30 + i % 70));
        reg.SetValue("tmDelay", std::to_string(10 + i % 90));
      }
    } catch (const std::exception& e) {
      fprintf(stderr, "options: %s\n", e.what());
      code = 1;
    }
    _exit(code);
  }
  ASSERT_GT(child, 0);

  int loads = 0;
  std::string problem;
  const auto end = std::chrono::steady_clock::now() + kRace;
  while (problem.empty() && std::chrono::steady_clock::now() < end) {
    const LoadResult load = LoadOnce();
    ++loads;
    const Figures& f = load.figures;
    if (!load.failure.empty()) {
      problem = "load failed: " + load.failure;
    } else if (f.numKind < 2 || f.numKind > 5 || f.timeLimit < 30 || f.timeLimit >= 100 ||
               f.errorDelay < 10 || f.errorDelay >= 100) {
      problem = "figures no confirm stored: " + testing::PrintToString(f);
    }
  }
  EXPECT_EQ(problem, "");
  EXPECT_EQ(WaitChild(child), 0) << "the options' writes failed";
  EXPECT_GT(loads, 10);
  EXPECT_EQ(StoredSettings().at("isFirstUse"), "false");
  EXPECT_NE(StoredSettings().at("dataOT"), "1");
}

}  // namespace

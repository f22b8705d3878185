// What a user whose store is refused is told, and the way out: the store set
// aside under a new name so that the next start begins on fresh defaults.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PracticeSettings.h"
#include "Reglib.h"
#include "StoreFixture.h"

namespace {

class NoControls : public OptionControls {
 public:
  void CheckNumKind(int32_t) override {}
  void CheckSpeedKind(int32_t) override {}
  void SetTestTimeText(const std::string&) override {}
  void SetDelayText(const std::string&) override {}
};

// A run start's load of the settings: the empty text, or its failure.
std::string LoadOnce() {
  Drill drill;
  NoControls controls;
  try {
    LoadSettings(drill, controls);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

class StoreRescueTest : public StoreTest {
 public:
  // Settings a user chose, in a store of several pages.
  void StoreUserSettings() {
    TReg reg(RegKeyPath, HKEY_CURRENT_USER);
    reg.SetValue("isFirstUse", "false");
    reg.SetValue("tmTest", "90");
    reg.SetValue("note", std::string(6000, 'n'));  // spills over several pages
  }

  void Damage(size_t keepBytes) {
    StoreUserSettings();
    WriteFile(StorePath(), ReadFile(StorePath()).substr(0, keepBytes));
  }

  void GarbleSecondPage() {
    StoreUserSettings();
    std::string bytes = ReadFile(StorePath());
    const size_t pageSize = std::stoul(Sql(StorePath(), "PRAGMA page_size").at(0));
    for (size_t i = 0; i < 16; ++i) bytes[pageSize + i] = static_cast<char>(0xA5 ^ (i * 29));
    WriteFile(StorePath(), bytes);
  }

  void OtherProgramsDatabase() {
    WriteFile(StorePath(), "");
    Sql(StorePath(), "CREATE TABLE notes (x); INSERT INTO notes VALUES ('mine');");
  }

  // XDG_CONFIG_HOME deep enough that the store's path is too long for
  // SQLite, which opens no database of about 500 bytes' path or more.
  void DeepConfigHome() {
    config_ = root_;
    while (config_.size() < 500) config_ += "/" + std::string(100, 'c');
    std::filesystem::create_directories(config_);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }

  void LaterSchema() {
    StoreUserSettings();
    Sql(StorePath(), "PRAGMA user_version = 2");
  }

  // Hands the test's folder to "nobody" when the tests run as root, who
  // passes every permission check; gives false when that fails.
  bool HandToOrdinaryUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return false;
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    std::error_code ignored;
    if (lchown(root_.c_str(), uid_, gid_) != 0) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
      if (lchown(entry.path().c_str(), uid_, gid_) != 0) return false;
    }
    return true;
  }

  // What `body` writes on stderr, run in a child process (as "nobody" after
  // HandToOrdinaryUser).
  std::string StderrOf(const std::function<void()>& body) {
    int ends[2];
    if (pipe(ends) != 0) return "<no pipe>";
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      dup2(ends[1], STDERR_FILENO);
      if (uid_ != 0 && (setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(2);
      body();
      _exit(0);
    }
    close(ends[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(ends[0]);
    if (WaitChild(pid) != 0) text += "<the child failed>";
    return text;
  }

  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(StoreFolder(), ignored)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// Another process that holds the store's exclusive lock while it lives.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const std::string& path) {
    if (pipe(done_) != 0 || pipe(ready_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(done_[1]);
      sqlite3* db = nullptr;
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      const char answer =
          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
      if (write(ready_[1], &answer, 1) != 1) _exit(1);
      char byte = 0;
      if (read(done_[0], &byte, 1) < 0) _exit(1);  // until the test closes its end
      _exit(0);
    }
    close(done_[0]);
    close(ready_[1]);
    char answer = 'n';
    held_ = read(ready_[0], &answer, 1) == 1 && answer == 'y';
  }
  ~ExclusiveLock() {
    close(done_[1]);
    close(ready_[0]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  int done_[2] = {-1, -1};
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

// Three run starts and an options confirm, each with the store's own
// message: the user is told once why, with the file's name.
TEST_F(StoreRescueTest, refused_store_is_named_on_stderr_once_with_its_cause) {
  struct Case {
    const char* what;
    std::function<void(StoreRescueTest&)> setUp;
    std::string says;  // a pattern; the empty text for no line at all
  };
  const Case cases[] = {
      {"sound store", [](StoreRescueTest& t) { t.StoreUserSettings(); }, ""},
      {"no store yet", [](StoreRescueTest&) {}, ""},
      {"cut inside a page", [](StoreRescueTest& t) { t.Damage(4096 + 1000); },
       "the settings store STORE is damaged \\(.+\\).*--reset-settings"},
      {"garbage over a page", [](StoreRescueTest& t) { t.GarbleSecondPage(); },
       "the settings store STORE is damaged \\(.+\\).*--reset-settings"},
      {"not a database",
       [](StoreRescueTest& t) { WriteFile(t.StorePath(), "key=value\n" + std::string(5000, 'z')); },
       "STORE is not a Tallowpad settings store \\(.+\\).*--reset-settings"},
      {"another program's database", [](StoreRescueTest& t) { t.OtherProgramsDatabase(); },
       "STORE is not a Tallowpad settings store \\(.+\\).*--reset-settings"},
      {"a later schema", [](StoreRescueTest& t) { t.LaterSchema(); },
       "STORE is not a Tallowpad settings store \\(.*later version.*\\).*--reset-settings"},
      {"read-only file",
       [](StoreRescueTest& t) {
         t.StoreUserSettings();
         ASSERT_EQ(chmod(t.StorePath().c_str(), 0400), 0);
       },
       "the settings store STORE cannot be read and written \\(Permission denied\\)"},
      {"program folder is a plain file",
       [](StoreRescueTest& t) { WriteFile(t.StoreFolder(), "x"); },
       "the settings folder FOLDER cannot be made \\(.+\\)"},
      {"a path too long for SQLite", [](StoreRescueTest& t) { t.DeepConfigHome(); },
       "the settings store STORE cannot be opened: its path is too long \\(.+\\); settings are "
       "not saved; set XDG_CONFIG_HOME to a shorter folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.setUp(*this);
    ASSERT_TRUE(HandToOrdinaryUser());
    const std::string text = StderrOf([] {
      for (int i = 0; i < 3; ++i) LoadOnce();
      TReg reg(RegKeyPath, HKEY_CURRENT_USER);
      try {
        reg.SetValue("tmTest", "120");
      } catch (const ERegistryException&) {
      }
    });
    if (c.says.empty()) {
      EXPECT_EQ(text, "");
      continue;
    }
    std::string pattern = std::regex_replace(c.says, std::regex("STORE"), StorePath());
    pattern = std::regex_replace(pattern, std::regex("FOLDER"), StoreFolder());
    EXPECT_TRUE(std::regex_match(text, std::regex("tallowpad: " + pattern + ".*\n")))
        << "stderr: " << text;
    // What a refusal may leave is only what was there.
    if (std::string(c.what) == "a path too long for SQLite") {
      EXPECT_TRUE(std::filesystem::is_empty(config_));
    }
  }
}

// A store another process keeps locked is busy, not refused: the reads fail
// with the store's message, and nothing calls it damaged.
TEST_F(StoreRescueTest, busy_store_is_not_reported) {
  StoreUserSettings();
  ExclusiveLock lock(StorePath());
  ASSERT_TRUE(lock.held());
  const std::string text = StderrOf([] { LoadOnce(); });
  EXPECT_EQ(text, "");
}

// A journal SQLite has no use for (its header zeroed, as a persistent
// journal is after a commit), which it leaves where it is.
const std::string kIdleJournal = std::string(512, '\0') + "journal of the refused store";

const std::time_t kNoon = 1797422400;  // 2026-12-16 12:00 UTC

std::string StateName(StoreState state) {
  switch (state) {
    case StoreState::Sound:
      return "sound";
    case StoreState::Absent:
      return "absent";
    case StoreState::NoFolder:
      return "no folder";
    case StoreState::Inaccessible:
      return "inaccessible";
    case StoreState::Damaged:
      return "damaged";
    case StoreState::Foreign:
      return "foreign";
    case StoreState::Busy:
      return "busy";
    case StoreState::PathTooLong:
      return "path too long";
  }
  return "?";
}

// A store refused for what it holds is moved aside whole, its journal beside
// it under the new name; the next run start seeds a fresh store.
TEST_F(StoreRescueTest, damaged_or_foreign_store_is_set_aside_with_its_journal) {
  struct Case {
    const char* what;
    std::function<void(StoreRescueTest&)> setUp;
    StoreState state;
    const char* suffix;
  };
  const Case cases[] = {
      {"cut inside a page", [](StoreRescueTest& t) { t.Damage(4096 + 1000); }, StoreState::Damaged,
       "damaged"},
      {"garbage over a page", [](StoreRescueTest& t) { t.GarbleSecondPage(); }, StoreState::Damaged,
       "damaged"},
      {"not a database",
       [](StoreRescueTest& t) { WriteFile(t.StorePath(), "key=value\n" + std::string(5000, 'z')); },
       StoreState::Foreign, "foreign"},
      {"another program's database", [](StoreRescueTest& t) { t.OtherProgramsDatabase(); },
       StoreState::Foreign, "foreign"},
      {"a later schema", [](StoreRescueTest& t) { t.LaterSchema(); }, StoreState::Foreign,
       "foreign"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.setUp(*this);
    WriteFile(StorePath() + "-journal", kIdleJournal);
    const std::string before = ReadFile(StorePath());
    ASSERT_EQ(LoadOnce(), "Failed to set data for 'dataOT'");

    const StoreSetAside result = SetStoreAside(kNoon);
    EXPECT_EQ(StateName(result.found.state), StateName(c.state)) << result.found.cause;
    EXPECT_EQ(result.failure, "");
    const std::string name = std::filesystem::path(result.movedTo).filename().string();
    EXPECT_EQ(std::filesystem::path(result.movedTo).parent_path(), StoreFolder());
    EXPECT_TRUE(std::regex_match(
        name, std::regex(std::string("registry\\.sqlite\\.") + c.suffix + "-\\d{8}-\\d{6}")))
        << name;
    EXPECT_TRUE(SameBytes(ReadFile(result.movedTo), before));
    EXPECT_EQ(ReadFile(result.movedTo + "-journal"), kIdleJournal);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{name, name + "-journal"}));

    EXPECT_EQ(LoadOnce(), "");
    TReg reg(RegKeyPath, HKEY_CURRENT_USER);
    EXPECT_EQ(reg.GetValue("isFirstUse", 0), "false");
    EXPECT_EQ(reg.GetValue("tmTest", 0), "600");
    EXPECT_TRUE(SameBytes(ReadFile(result.movedTo), before)) << "the old store was written";
  }
}

TEST_F(StoreRescueTest, sound_or_absent_store_stays_where_it_is) {
  const StoreSetAside absent = SetStoreAside(kNoon);
  EXPECT_EQ(StateName(absent.found.state), "absent");
  EXPECT_EQ(absent.movedTo, "");
  EXPECT_FALSE(std::filesystem::exists(config_)) << "looking made the folder";

  StoreUserSettings();
  const std::string before = ReadFile(StorePath());
  const StoreSetAside sound = SetStoreAside(kNoon);
  EXPECT_EQ(StateName(sound.found.state), "sound");
  EXPECT_EQ(sound.movedTo, "");
  EXPECT_TRUE(SameBytes(ReadFile(StorePath()), before));
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"registry.sqlite"});
}

// Two stores set aside within one second: the second takes another name.
TEST_F(StoreRescueTest, store_set_aside_never_replaces_an_earlier_one) {
  WriteFile(StorePath(), "first\n" + std::string(5000, '1'));
  const std::string first = ReadFile(StorePath());
  const StoreSetAside one = SetStoreAside(kNoon);
  ASSERT_NE(one.movedTo, "");

  WriteFile(StorePath(), "second\n" + std::string(5000, '2'));
  WriteFile(StorePath() + "-journal", kIdleJournal);
  const std::string second = ReadFile(StorePath());
  const StoreSetAside two = SetStoreAside(kNoon);
  ASSERT_NE(two.movedTo, "");
  EXPECT_NE(two.movedTo, one.movedTo);
  EXPECT_TRUE(SameBytes(ReadFile(one.movedTo), first));
  EXPECT_TRUE(SameBytes(ReadFile(two.movedTo), second));
  EXPECT_EQ(ReadFile(two.movedTo + "-journal"), kIdleJournal);
  EXPECT_FALSE(std::filesystem::exists(one.movedTo + "-journal"));
}

// Moving these aside would not help: the user must act (or wait), so the
// store stays where it is and the cause is given.
TEST_F(StoreRescueTest, store_refused_for_another_cause_stays_where_it_is) {
  struct Case {
    const char* what;
    std::function<void(StoreRescueTest&)> setUp;
    StoreState state;
  };
  const Case cases[] = {
      {"read-only file",
       [](StoreRescueTest& t) {
         t.StoreUserSettings();
         ASSERT_EQ(chmod(t.StorePath().c_str(), 0400), 0);
       },
       StoreState::Inaccessible},
      {"unreadable file",
       [](StoreRescueTest& t) {
         t.Damage(4096 + 1000);
         ASSERT_EQ(chmod(t.StorePath().c_str(), 0200), 0);
       },
       StoreState::Inaccessible},
      {"folder without write permission, no store",
       [](StoreRescueTest& t) {
         std::filesystem::create_directories(t.StoreFolder());
         ASSERT_EQ(chmod(t.StoreFolder().c_str(), 0500), 0);
       },
       StoreState::Inaccessible},
      {"program folder is a plain file",
       [](StoreRescueTest& t) { WriteFile(t.StoreFolder(), "x"); }, StoreState::NoFolder},
      {"config home without write permission",
       [](StoreRescueTest& t) {
         std::filesystem::create_directories(t.config_);
         ASSERT_EQ(chmod(t.config_.c_str(), 0500), 0);
       },
       StoreState::NoFolder},
      {"a path too long for SQLite", [](StoreRescueTest& t) { t.DeepConfigHome(); },
       StoreState::PathTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.setUp(*this);
    const std::string before = ReadFile(StorePath());
    const std::set<std::string> entries = FolderEntries();
    ASSERT_TRUE(HandToOrdinaryUser());
    const std::string outcome = StderrOf([] {
      const StoreSetAside result = SetStoreAside(kNoon);
      std::fprintf(stderr, "%s|%s|%s", StateName(result.found.state).c_str(),
                   result.movedTo.c_str(), result.found.cause.empty() ? "no cause" : "cause");
    });
    EXPECT_EQ(outcome, StateName(c.state) + "||cause");
    EXPECT_TRUE(SameBytes(ReadFile(StorePath()), before));
    EXPECT_EQ(FolderEntries(), entries);
  }

  TearDown();
  SetUp();
  StoreUserSettings();
  const std::string before = ReadFile(StorePath());
  ExclusiveLock lock(StorePath());
  ASSERT_TRUE(lock.held());
  const StoreSetAside busy = SetStoreAside(kNoon);
  EXPECT_EQ(StateName(busy.found.state), "busy");
  EXPECT_EQ(busy.movedTo, "");
  EXPECT_TRUE(SameBytes(ReadFile(StorePath()), before));
}

}  // namespace

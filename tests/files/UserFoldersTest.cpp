// Where the program's files go: the XDG folders with their fallbacks under
// the home folder, and the private folders made on the way to a file.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "../ChildProcess.h"
#include "UserFolders.h"

namespace {

// Sets an environment variable for the test's life, or unsets it.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    Set(value);
  }
  ~Variable() { Set(saved_ ? saved_->c_str() : nullptr); }
  void Set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class UserFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallowpad-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
  std::string root_;
};

TEST_F(UserFoldersTest, xdg_folders_are_their_variable_when_absolute_else_under_home) {
  struct Folder {
    const char* variable;
    const char* underHome;
    std::function<std::string()> find;
  };
  const Folder folders[] = {{"XDG_DATA_HOME", "/.local/share", files::DataHome},
                            {"XDG_CONFIG_HOME", "/.config", files::ConfigHome}};
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const std::string ownHome = entry->pw_dir;
  for (const Folder& folder : folders) {
    SCOPED_TRACE(folder.variable);
    Variable home("HOME", "/home/ann");
    Variable xdg(folder.variable, "/data/ann");
    EXPECT_EQ(folder.find(), "/data/ann");
    for (const char* ignored : {"", "relative/folder"}) {
      xdg.Set(ignored);
      EXPECT_EQ(folder.find(), std::string("/home/ann") + folder.underHome) << ignored;
    }
    xdg.Set(nullptr);
    EXPECT_EQ(folder.find(), std::string("/home/ann") + folder.underHome);
    // No HOME, or an empty one: the password database says where home is.
    home.Set("");
    EXPECT_EQ(folder.find(), ownHome + folder.underHome);
    home.Set(nullptr);
    EXPECT_EQ(folder.find(), ownHome + folder.underHome);
    EXPECT_EQ(files::HomeFolder(), ownHome);
  }
}

TEST_F(UserFoldersTest, folders_made_are_private_and_folders_there_are_left_as_they_are) {
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  const mode_t oldMask = umask(0);  // the modes must not depend on the umask
  const std::string deepest = root_ + "/a/b/c";
  const files::Folders made = files::MakePrivateFolders(deepest);
  EXPECT_EQ(made.state, files::Folders::State::Ready);
  EXPECT_EQ(made.error, 0);
  ASSERT_EQ(chmod((root_ + "/a/b").c_str(), 0750), 0);
  EXPECT_EQ(files::MakePrivateFolders(deepest).state, files::Folders::State::Ready);
  umask(oldMask);
  EXPECT_EQ(ModeOf(root_), 0755u);
  EXPECT_EQ(ModeOf(root_ + "/a"), 0700u);
  EXPECT_EQ(ModeOf(root_ + "/a/b"), 0750u);
  EXPECT_EQ(ModeOf(deepest), 0700u);
}

TEST_F(UserFoldersTest, what_keeps_a_folder_from_being_made_is_told) {
  std::ofstream(root_ + "/notes") << "not a folder\n";
  // The folder's own name taken by a file, and a file on the way to it.
  const files::Folders taken = files::MakePrivateFolders(root_ + "/notes");
  EXPECT_EQ(taken.state, files::Folders::State::NotAFolder);
  EXPECT_EQ(taken.error, EEXIST);
  const files::Folders below = files::MakePrivateFolders(root_ + "/notes/tallowpad");
  EXPECT_EQ(below.state, files::Folders::State::CannotMake);
  EXPECT_EQ(below.error, ENOTDIR);
  EXPECT_TRUE(std::filesystem::is_regular_file(root_ + "/notes"));

  const std::string closed = root_ + "/closed";
  ASSERT_TRUE(std::filesystem::create_directory(closed));
  ASSERT_EQ(chmod(closed.c_str(), 0500), 0);
  EXPECT_EQ(InChildReporting(
                root_,
                [&] {
                  const files::Folders denied = files::MakePrivateFolders(closed + "/tallowpad");
                  return denied.state == files::Folders::State::CannotMake && denied.error == EACCES
                             ? ""
                             : "not refused as denied: " + std::to_string(denied.error);
                },
                true),
            "");
}

}  // namespace

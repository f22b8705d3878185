#pragma once

// A private settings store for each test: XDG_CONFIG_HOME points at a fresh
// temporary folder, so no test touches real settings. Also helpers to look at
// the store file directly and to run code in a second process.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "../PrivateFolderTest.h"
#include "Reglib.h"

class StoreTest : public PrivateFolderTest {
 public:
  StoreTest() : PrivateFolderTest("XDG_CONFIG_HOME", "tallowpad-test", "config") {}

  void SetUp() override {
    PrivateFolderTest::SetUp();
    config_ = root_ + "/config";
  }

  std::string StorePath() const { return config_ + "/tallowpad/registry.sqlite"; }
  std::string StoreFolder() const { return config_ + "/tallowpad"; }

  // Compares file contents without printing them whole.
  static testing::AssertionResult SameBytes(const std::string& actual,
                                            const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return testing::AssertionFailure()
           << "the file changed: " << expected.size() << " bytes became " << actual.size()
           << ", first difference at byte " << at;
  }

  // Runs `body` in a child process and gives its exit code (-1 when it did
  // not exit normally). The child never returns into the test framework.
  static int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      int code = 99;
      try {
        code = body();
      } catch (...) {
        code = 98;
      }
      _exit(code);
    }
    return WaitChild(pid);
  }

  static int WaitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string config_;
};

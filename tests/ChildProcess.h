#pragma once

// Running a piece of a test in a child process, as an ordinary user when the
// tests run as root, for the faults only an ordinary user meets.

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

// Runs `body` in a child process and gives what it reports: the empty text
// when all went well. With `asOrdinaryUser`, a child of root first hands the
// test's folder to "nobody" and becomes that user, since root passes every
// permission check.
inline std::string InChildReporting(const std::string& root,
                                    const std::function<std::string()>& body,
                                    bool asOrdinaryUser = false) {
  uid_t uid = 0;
  gid_t gid = 0;
  const bool drop = asOrdinaryUser && geteuid() == 0;
  if (drop) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return "no user nobody";
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    std::error_code ignored;
    if (lchown(root.c_str(), uid, gid) != 0) return "cannot hand the folder over";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
      if (lchown(entry.path().c_str(), uid, gid) != 0) return "cannot hand the folder over";
    }
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    std::string problem;
    if (drop && (setgid(gid) != 0 || setuid(uid) != 0)) {
      problem = "cannot become nobody";
    } else {
      try {
        problem = body();
      } catch (const std::exception& e) {
        problem = std::string("child threw: ") + e.what();
      }
    }
    if (!problem.empty() && write(pipeEnds[1], problem.data(), problem.size()) < 0) _exit(2);
    _exit(problem.empty() ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  const int code = waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0 && report.empty()) return "child ended with " + std::to_string(code);
  return report;
}

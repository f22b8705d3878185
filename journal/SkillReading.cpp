#include "SkillReading.h"

#include <sys/stat.h>

#include <exception>
#include <thread>
#include <utility>

namespace journal {

namespace {

// Between tries at a journal that could not be read: long enough for a
// program recording a run to be done with it.
constexpr std::chrono::milliseconds kRetryPause{10};

}  // namespace

SkillReading::SkillReading(std::string path, const SkillOptions& options,
                           std::chrono::milliseconds patience)
    : path_(std::move(path)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!Read(options) && std::chrono::steady_clock::now() + kRetryPause < until) {
    std::this_thread::sleep_for(kRetryPause);
  }
}

bool SkillReading::Read(const SkillOptions& options) {
  unread_ = MarkOf(path_);
  try {
    journal_ = std::make_unique<Journal>(path_, Journal::Mode::Browse, kLockWait);
    // Marked before the skills are read: a change committed while they are
    // makes the reading out of date, never a mix taken for current.
    changeMark_ = journal_->ChangeMark();
    skills_ = KeySkills(*journal_, StoredGoal(*journal_), options);
    chosen_ = StoredChoice(*journal_);
    outcome_ = Outcome::Read;
    return true;
  } catch (const std::exception&) {
    journal_.reset();
    skills_ = Skills{};
    chosen_ = {};
    // Nothing at the path, or nothing in the file, is no journal yet; a
    // file that is one after all is read again.
    const FileMark now = MarkOf(path_);
    outcome_ =
        (!now.exists || now.size == 0) && now == unread_ ? Outcome::NoJournal : Outcome::Unreadable;
    return outcome_ == Outcome::NoJournal;
  }
}

SkillReading::FileMark SkillReading::MarkOf(const std::string& path) {
  struct stat now {};
  if (path.empty() || stat(path.c_str(), &now) != 0) return {};
  return {true, static_cast<uint64_t>(now.st_dev), static_cast<uint64_t>(now.st_ino),
          static_cast<int64_t>(now.st_size),
          static_cast<int64_t>(now.st_mtim.tv_sec) * 1'000'000'000 + now.st_mtim.tv_nsec};
}

bool SkillReading::Current() {
  switch (outcome_) {
    case Outcome::NoJournal:
      return MarkOf(path_) == unread_;
    case Outcome::Unreadable:
      return false;
    case Outcome::Read:
      break;
  }
  try {
    return journal_->AtPath() && journal_->ChangeMark() == changeMark_;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace journal

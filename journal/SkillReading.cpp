#include "SkillReading.h"

#include <sys/stat.h>

#include <exception>
#include <utility>

namespace journal {

SkillReading::SkillReading(std::string path, const SkillOptions& options) : path_(std::move(path)) {
  unread_ = MarkOf(path_);
  try {
    journal_ = std::make_unique<Journal>(path_, Journal::Mode::Browse);
    // Marked before the skills are read: a change committed while they are
    // makes the reading out of date, never a mix taken for current.
    changeMark_ = journal_->ChangeMark();
    skills_ = KeySkills(*journal_, StoredGoal(*journal_), options);
  } catch (const std::exception&) {
    journal_.reset();
    skills_ = Skills{};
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
  if (!journal_) return MarkOf(path_) == unread_;
  try {
    return journal_->AtPath() && journal_->ChangeMark() == changeMark_;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace journal

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "Course.h"
#include "Journal.h"
#include "Skill.h"

namespace journal {

// The skill per key of the journal at a path, against its stored goal, and
// the keys the learner chose there, as read at one moment; and whether the
// journal is still as it was then, which costs a file status and one small
// question of the journal instead of the reading again.
class SkillReading {
 public:
  enum class Outcome {
    // None at the path yet, or an empty file: a learner who has not begun.
    NoJournal,
    Read,
    // One there that could not be read: locked by another program, damaged.
    Unreadable,
  };

  // How long any one question of the journal waits for another program's
  // lock, so that Current() answers at once whoever holds the journal.
  static constexpr std::chrono::milliseconds kLockWait{5};

  // A journal that cannot be read is tried again, a little later each time,
  // for `patience` at most; with none, once. Nothing is measured or chosen
  // unless it was read. By default the skills are the course's reading.
  explicit SkillReading(std::string path, const SkillOptions& options = kCourseSkill,
                        std::chrono::milliseconds patience = {});

  const std::string& path() const { return path_; }
  Outcome outcome() const { return outcome_; }
  // Whether the journal's state is known: read, or none there yet.
  bool made() const { return outcome_ != Outcome::Unreadable; }
  const Skills& skills() const { return skills_; }
  const KeyChoice& chosen() const { return chosen_; }
  // False once anything was committed to the journal since it was read (a
  // run recorded, the goal changed, by any program), once another file is at
  // the path or none is, or the journal cannot be asked within kLockWait;
  // for no journal, once what is at the path is no longer the same; always
  // for a journal that could not be read, which is worth reading again.
  bool Current();

 private:
  // What is at a path, as far as telling a change goes.
  struct FileMark {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileMark&) const = default;
  };
  static FileMark MarkOf(const std::string& path);
  // One try: false when the journal could not be read.
  bool Read(const SkillOptions& options);

  std::string path_;
  Outcome outcome_ = Outcome::Unreadable;
  Skills skills_;
  KeyChoice chosen_{};
  // Kept open to ask whether anything changed; none unless read.
  std::unique_ptr<Journal> journal_;
  int64_t changeMark_ = 0;
  FileMark unread_;
};

}  // namespace journal

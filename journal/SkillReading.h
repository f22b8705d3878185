#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Journal.h"
#include "Skill.h"

namespace journal {

// The skill per key of the journal at a path, against its stored goal, as
// read at one moment; and whether the journal is still as it was then, which
// costs a file status and one small question of the journal instead of the
// reading again.
class SkillReading {
 public:
  // A journal that cannot be read (none yet, damaged, locked) gives skills
  // with nothing measured.
  explicit SkillReading(std::string path, const SkillOptions& options = {});

  const std::string& path() const { return path_; }
  const Skills& skills() const { return skills_; }
  // The journal the skills were read from, open for more of the same
  // moment's figures; none when it could not be read.
  Journal* journal() const { return journal_.get(); }
  // False once anything was committed to the journal since it was read (a
  // run recorded, the goal changed, by any program), once another file is at
  // the path or none is; for a journal that could not be read, once what is
  // at the path is no longer the same file of the same size and time.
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

  std::string path_;
  Skills skills_;
  // Kept open to ask whether anything changed; none when it could not be
  // read.
  std::unique_ptr<Journal> journal_;
  int64_t changeMark_ = 0;
  FileMark unread_;
};

}  // namespace journal

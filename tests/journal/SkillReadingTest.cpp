#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../SqliteFile.h"
#include "JournalFixture.h"
#include "SkillReading.h"

namespace {

using journal::Journal;
using journal::KeySkill;

class SkillReadingTest : public JournalTest {};

// What happens to the journal after its skills were read, and whether the
// reading still holds: only what others commit to the file, or another file
// at the path, puts it out of date.
TEST_F(SkillReadingTest, a_skill_reading_holds_until_a_change_is_committed_or_the_file_is_another) {
  struct Case {
    const char* name;
    std::function<void(JournalTest&)> after;
    bool current;
  };
  const std::vector<Case> cases{
      {"nothing", [](JournalTest&) {}, true},
      {"read by another connection",
       [](JournalTest& t) {
         Journal other(t.Path(), Journal::Mode::Browse);
         EXPECT_EQ(other.Runs().size(), 1u);
         EXPECT_FALSE(journal::KeySkills(other, journal::StoredGoal(other)).weakest);
       },
       true},
      {"a run recorded",
       [](JournalTest& t) {
         Journal(t.Path(), Journal::Mode::Write).Record(SampleRun(1765880100000));
       },
       false},
      {"a run recorded by another program",
       [](JournalTest& t) {
         EXPECT_EQ(InChildReporting(
                       t.root_,
                       [&t] {
                         Journal(t.Path(), Journal::Mode::Write).Record(SampleRun(1765880100000));
                         return std::string();
                       }),
                   "");
       },
       false},
      {"the goal changed",
       [](JournalTest& t) {
         Journal(t.Path(), Journal::Mode::Write).SetSetting(journal::kGoalRateSetting, 9000);
       },
       false},
      {"replaced by a copy of itself",
       [](JournalTest& t) {
         WriteFile(t.Path() + ".copy", ReadFile(t.Path()));
         std::filesystem::rename(t.Path() + ".copy", t.Path());
       },
       false},
      {"deleted", [](JournalTest& t) { std::filesystem::remove(t.Path()); }, false},
      // A change of the file's status, with nothing committed.
      {"its mode changed",
       [](JournalTest& t) {
         std::filesystem::permissions(t.Path(), std::filesystem::perms::owner_exec,
                                      std::filesystem::perm_options::add);
       },
       true},
      // The file itself stays as it was; no file is at the path any more.
      {"its folder moved aside",
       [](JournalTest& t) {
         std::filesystem::remove_all(t.Folder() + ".aside");
         std::filesystem::rename(t.Folder(), t.Folder() + ".aside");
       },
       false},
      {"the folder above its folder moved aside, another journal put at the path",
       [](JournalTest& t) {
         const std::string above = t.root_ + "/data";
         std::filesystem::remove_all(above + ".aside");
         std::filesystem::rename(above, above + ".aside");
         std::filesystem::create_directories(t.Folder());
         std::filesystem::copy_file(above + ".aside/tallowpad/journal.sqlite", t.Path());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Folder());
    Journal(Path(), Journal::Mode::Write).Record(SampleRun());
    journal::SkillReading reading(Path());
    EXPECT_EQ(reading.path(), Path());
    // The 9 of "49" and the 6 of "86" are timed.
    EXPECT_EQ(reading.skills().keys[9].samples, 1u);
    EXPECT_EQ(reading.skills().keys[6].samples, 1u);
    // Asked before the change too: the question kept for it must not keep
    // seeing the moment it was first asked at.
    EXPECT_TRUE(reading.Current());
    c.after(*this);
    EXPECT_EQ(reading.Current(), c.current);
    // Asking again changes nothing.
    EXPECT_EQ(reading.Current(), c.current);
  }
}

// A folder on the path reached through a link: the link pointed at another
// folder with a journal of its own leaves the file read as it was, and the
// path names another.
TEST_F(SkillReadingTest,
       a_skill_reading_through_a_link_no_longer_holds_once_the_link_points_elsewhere) {
  Journal(Path(), Journal::Mode::Write).Record(SampleRun());
  const std::string other = root_ + "/other";
  std::filesystem::create_directories(other);
  std::filesystem::copy_file(Path(), other + "/journal.sqlite");
  const std::string link = root_ + "/link";
  std::filesystem::create_directory_symlink(Folder(), link);
  journal::SkillReading reading(link + "/journal.sqlite");
  EXPECT_EQ(reading.skills().keys[9].samples, 1u);
  EXPECT_TRUE(reading.Current());
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(other, link);
  EXPECT_FALSE(reading.Current());
}

// No journal yet is a state of the journal (a learner who has not begun),
// which holds until one is made; a journal that is there and could not be
// read is none, and never holds: it is worth reading again.
TEST_F(SkillReadingTest, no_journal_holds_until_one_is_made_and_one_not_read_never_holds) {
  journal::SkillReading none(Path());
  EXPECT_EQ(none.outcome(), journal::SkillReading::Outcome::NoJournal);
  EXPECT_TRUE(none.made());
  EXPECT_FALSE(none.skills().weakest);
  for (const KeySkill& s : none.skills().keys) EXPECT_EQ(s.samples, 0u) << s.key;
  EXPECT_TRUE(none.Current());
  Journal(Path(), Journal::Mode::Write).Record(SampleRun());
  EXPECT_FALSE(none.Current());

  std::filesystem::remove(Path());
  WriteFile(Path(), "");
  journal::SkillReading empty(Path());
  EXPECT_EQ(empty.outcome(), journal::SkillReading::Outcome::NoJournal);
  EXPECT_TRUE(empty.Current());

  WriteFile(Path(), "not a journal");
  journal::SkillReading damaged(Path());
  EXPECT_EQ(damaged.outcome(), journal::SkillReading::Outcome::Unreadable);
  EXPECT_FALSE(damaged.made());
  EXPECT_FALSE(damaged.skills().weakest);
  EXPECT_FALSE(damaged.Current());
}

// Another program holding the journal (BEGIN EXCLUSIVE: no one reads): a
// reading with no patience gives up at once and is none; one with patience
// enough tries again until it reads the skills and the keys chosen. Asked
// whether it still holds while the journal is held, a reading answers at
// once; once let go with nothing committed, it holds again.
TEST_F(SkillReadingTest, a_locked_journal_is_tried_again_within_the_patience_given) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
    journal::KeyChoice chosen{};
    chosen[4] = chosen[9] = true;
    j.SetSetting(journal::kChosenKeysSetting, journal::ChoiceBits(chosen));
  }
  journal::SkillReading before(Path());
  ASSERT_EQ(before.outcome(), journal::SkillReading::Outcome::Read);
  EXPECT_TRUE(before.chosen()[4] && before.chosen()[9] && !before.chosen()[5]);

  SqliteFile other(Path());
  other.Exec("BEGIN EXCLUSIVE");
  using Clock = std::chrono::steady_clock;
  const auto asked = Clock::now();
  EXPECT_FALSE(before.Current());
  journal::SkillReading atOnce(Path());
  // Generous: a question waits kLockWait (5 ms) for a lock.
  EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(200));
  EXPECT_EQ(atOnce.outcome(), journal::SkillReading::Outcome::Unreadable);
  EXPECT_FALSE(atOnce.Current());
  EXPECT_FALSE(atOnce.chosen()[4]);

  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Exec("COMMIT");
  });
  journal::SkillReading patient(Path(), {}, std::chrono::seconds(5));
  release.join();
  EXPECT_EQ(patient.outcome(), journal::SkillReading::Outcome::Read);
  EXPECT_EQ(patient.skills().keys[9].samples, 1u);
  EXPECT_TRUE(patient.chosen()[4] && patient.chosen()[9]);
  EXPECT_TRUE(patient.Current());
  EXPECT_TRUE(before.Current());
}

}  // namespace

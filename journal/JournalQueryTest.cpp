// The statements the journal keeps between questions (JournalQuery.h), as
// only the journal's own code reaches them: a body that fails part-way
// leaves no lock behind and the statement starts from its first row next
// time; a question asked again while its statement steps gets another one.
// Built into journal_tests; it sits beside the header it tests, which
// nothing outside the journal includes.

#include "JournalQuery.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Journal.h"
#include "JournalFixture.h"

namespace {

using journal::Journal;
using journal::JournalError;
using journal::JournalQuery;

class JournalQueryTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
    j.Record(SampleRun(1765880100000));
  }
  // Whether another program could write now: no lock is left behind.
  void ExpectWritable(int64_t value) {
    Journal other(Path(), Journal::Mode::Write, std::chrono::milliseconds(50));
    EXPECT_NO_THROW(other.SetSetting("written", value));
  }
  static constexpr const char* kRunIds = "SELECT id FROM runs ORDER BY id";
};

TEST_F(JournalQueryTest, a_body_that_fails_after_its_first_row_leaves_no_lock_behind) {
  Journal j(Path(), Journal::Mode::Browse);
  struct Failing {
    const char* what;
    std::function<void()> ask;
  };
  const Failing bodies[] = {
      {"a statement",
       [&] {
         JournalQuery::Ask(j, kRunIds, [](SQLite::Statement& q) {
           ASSERT_TRUE(q.executeStep());
           throw JournalError(JournalError::Reason::Other, "stopped");
         });
       }},
      {"SQLite's own statement",
       [&] {
         JournalQuery::AskRaw(j, kRunIds, [](sqlite3_stmt* q) {
           ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
           throw JournalError(JournalError::Reason::Other, "stopped");
         });
       }},
  };
  int64_t written = 0;
  for (const Failing& body : bodies) {
    SCOPED_TRACE(body.what);
    EXPECT_THROW(body.ask(), JournalError);
    ExpectWritable(++written);
  }
  // Each starts from its first row again.
  std::vector<int64_t> ids;
  JournalQuery::Ask(j, kRunIds, [&](SQLite::Statement& q) {
    while (q.executeStep()) ids.push_back(q.getColumn(0).getInt64());
  });
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2}));
  ids.clear();
  JournalQuery::AskRaw(j, kRunIds, [&](sqlite3_stmt* q) {
    while (sqlite3_step(q) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(q, 0));
  });
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2}));
}

TEST_F(JournalQueryTest, a_question_asked_again_while_it_steps_is_another_statement) {
  Journal j(Path(), Journal::Mode::Browse);
  std::vector<int64_t> outer, inner;
  JournalQuery::Ask(j, kRunIds, [&](SQLite::Statement& q) {
    while (q.executeStep()) {
      outer.push_back(q.getColumn(0).getInt64());
      JournalQuery::Ask(j, kRunIds, [&](SQLite::Statement& again) {
        while (again.executeStep()) inner.push_back(again.getColumn(0).getInt64());
      });
    }
  });
  EXPECT_EQ(outer, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(inner, (std::vector<int64_t>{1, 2, 1, 2}));
  ExpectWritable(1);
}

}  // namespace

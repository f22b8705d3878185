// A key's rating against the goal, each half on its own, and the steps of
// both views at their edges: the goal's own figure is the first step's edge,
// the others 1.25, 1.5 and 2 times it, whatever the goal.

#include "KeyRating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using journal::SkillGoal;

TEST(KeyRatingTest, steps_start_at_the_goals_figure_in_either_view) {
  struct Case {
    const char* name;
    bool speed;  // else errors
    double figure;
    SkillGoal goal;
    std::string words;
  };
  // 8,000 an hour: 450 ms a key. 98 %: 2 % missed.
  const SkillGoal usual{8000, 98};
  const Case cases[] = {
      {"faster than the goal", true, 300, usual, "达到目标"},
      {"at the goal's time", true, 450, usual, "达到目标"},
      {"just slower", true, 451, usual, "稍慢"},
      {"a quarter slower", true, 562.5, usual, "稍慢"},
      {"past a quarter", true, 563, usual, "较慢"},
      {"half slower", true, 675, usual, "较慢"},
      {"twice the time", true, 900, usual, "很慢"},
      {"past twice", true, 901, usual, "极慢"},
      {"never missed", false, 0, usual, "达到目标"},
      // One in 50 is the goal's own share, not a step away from it.
      {"one miss in 50", false, 1.0 / 50, usual, "达到目标"},
      {"one miss in 40", false, 1.0 / 40, usual, "出错稍多"},
      {"3 %", false, 0.03, usual, "出错较多"},
      {"4 %", false, 0.04, usual, "出错很多"},
      // One miss in 20 is two and a half times the goal's share.
      {"one miss in 20", false, 1.0 / 20, usual, "出错极多"},
      // At 95 % the same key is at the goal; at 100 % any miss is far.
      {"one miss in 20 at 95 %", false, 1.0 / 20, SkillGoal{8000, 95}, "达到目标"},
      {"never missed at 100 %", false, 0, SkillGoal{8000, 100}, "达到目标"},
      {"one miss in 1000 at 100 %", false, 0.001, SkillGoal{8000, 100}, "出错极多"},
      // 4,000 an hour: 900 ms a key.
      {"900 ms at 4,000 an hour", true, 900, SkillGoal{4000, 98}, "达到目标"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.speed ? journal::SpeedStepWords(journal::SpeedStep(c.figure, c.goal))
                      : journal::ErrorStepWords(journal::ErrorStep(c.figure, c.goal)),
              c.words);
  }
}

journal::KeySkill Key(size_t samples, double medianMs, int64_t expected, double errorRate) {
  journal::KeySkill key;
  key.key = "9";
  key.samples = samples;
  key.medianMs = medianMs;
  key.expected = expected;
  key.errorRate = errorRate;
  key.accuracy = 1 - errorRate;
  return key;
}

// Timed 20 times rates the speed, expected 20 times the accuracy, each
// without the other: a key whose entries it always began is rated by its
// misses alone, and named when they are far from the goal.
TEST(KeyRatingTest, each_half_is_rated_from_its_own_samples) {
  struct Case {
    const char* name;
    journal::KeySkill key;
    bool speedRated, accuracyRated, shortOfGoal;
    double score;
  };
  const double inf = INFINITY;
  const Case cases[] = {
      {"never typed", Key(0, 0, 0, 0), false, false, false, inf},
      // 8 missed of 28, never timed: 0.02 / (8/28) = 0.07 of the goal.
      {"an entry's first key only, often missed", Key(0, 0, 28, 8.0 / 28), false, true, true, 0.07},
      {"an entry's first key only, never missed", Key(0, 0, 28, 0), false, true, false, inf},
      {"19 of each", Key(19, 900, 19, 0.5), false, false, false, inf},
      // 900 ms against 450: half the goal's speed; its accuracy unrated.
      {"timed 20 times, expected 19", Key(20, 900, 19, 0), true, false, true, 0.5},
      {"both at the goal", Key(20, 300, 40, 0.02), true, true, false, 1.0},
      {"fast but missed", Key(143, 300, 150, 0.04), true, true, true, 0.5},
  };
  const SkillGoal goal{8000, 98};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const journal::KeyRating rating = journal::RateKey(c.key, goal);
    EXPECT_EQ(rating.speed.rated, c.speedRated);
    EXPECT_EQ(rating.accuracy.rated, c.accuracyRated);
    EXPECT_EQ(rating.Rated(), c.speedRated || c.accuracyRated);
    EXPECT_EQ(rating.Short(), c.shortOfGoal);
    if (std::isinf(c.score)) {
      EXPECT_TRUE(std::isinf(rating.Score()));
    } else {
      EXPECT_NEAR(rating.Score(), c.score, 1e-12);
    }
  }
}

// A key's words on the map and in a run's detail; one word, 最常误打为, for
// the key typed in its place.
TEST(KeyRatingTest, a_keys_words_in_each_view_and_in_a_run) {
  const SkillGoal goal{8000, 98};
  journal::KeySkill eight = Key(143, 520.4, 150, 0.05);
  eight.key = "8";
  EXPECT_EQ(journal::SpeedText(eight, goal),
            "8：中位 520 毫秒（稍慢，目标 450 毫秒，计时 143 次）");
  eight.samples = 19;
  EXPECT_EQ(journal::SpeedText(eight, goal), "8：样本不足，计时 19 次（满 20 次才评定）");
  eight.samples = 0;
  EXPECT_EQ(journal::SpeedText(eight, goal), "8：还没有计时");

  journal::KeyRate nine{"9", 28, 8, 8.0 / 28, "8", 5};
  EXPECT_EQ(journal::ErrorText(nine, goal),
            "9：错误率 28.6%（出错极多，目标 2%，28 次中错 8 次），最常误打为 8（5 次）");
  EXPECT_EQ(journal::MissesText(nine), "9：应按 28 次，错 8 次，最常误打为 8（5 次）");
  EXPECT_EQ(journal::ErrorText(nine, SkillGoal{8000, 70}),
            "9：错误率 28.6%（达到目标，目标 30%，28 次中错 8 次），最常误打为 8（5 次）");
  journal::KeyRate point{".", 19, 0, 0, "", 0};
  EXPECT_EQ(journal::ErrorText(point, goal), ".：样本不足，19 次中错 0 次（满 20 次才评定）");
  EXPECT_EQ(journal::MissesText(point), ".：应按 19 次，错 0 次");
  EXPECT_EQ(journal::ErrorText(journal::KeyRate{"0", 0, 0, 0, "", 0}, goal), "0：还没有练过");
}

}  // namespace

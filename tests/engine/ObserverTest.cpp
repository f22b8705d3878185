// The drill's observer hears every run start, every key-down in an input
// box, every Enter that compares, the error banner going up and down, and
// the time-up with the figures the
// result dialog shows; and the drill does exactly the same with or without
// one listening.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes.h"
#include "Random.h"

namespace {

class Listener : public DrillObserver {
 public:
  void OnRunStart(const RunStart& run) override {
    heard.push_back("start " + std::to_string(run.choice) + " kinds " +
                    std::to_string(run.numKind) + "/" + std::to_string(run.speedKind) + " " +
                    std::to_string(run.timeLimit) + "s");
  }
  void OnKey(uint32_t position, uint16_t key) override {
    heard.push_back("key " + std::to_string(position) + " " + std::to_string(key));
  }
  void OnEntry(uint32_t position, const std::string& target, const std::string& typed,
               bool right) override {
    heard.push_back("entry " + std::to_string(position) + " " + target + "/" + typed +
                    (right ? " right" : " wrong"));
  }
  void OnErrorBanner(uint32_t position, bool shown) override {
    heard.push_back("banner " + std::to_string(position) + (shown ? " up" : " down"));
  }
  void OnTimeUp(const RunEnd& run) override {
    ends.push_back(run);
    heard.push_back("time-up");
  }
  std::vector<std::string> heard;
  std::vector<RunEnd> ends;
};

struct Rig : DrillRig {
  explicit Rig(DrillObserver* observer) {
    Drill::Wiring w = drill.wiring();
    w.observer = observer;
    drill.Attach(w);
    settings.onLoad = [this] {
      drill.numKind = AllNumWithoutDot;
      drill.speedKind = ClickSpeed;
      drill.errorDelay = 100;
    };
    settings.testTime = "2";
    clock.now = 5000;
  }
};

// A test run with a key into an empty box, a right and a wrong entry, a
// nested key during the error banner, and the time-up.
void PlaySession(Rig& rig) {
  SeedRandom(1);
  rig.drill.StartTest();  // targets 49 4 86 44 12
  rig.Type(1, "49");
  rig.Enter(1);
  rig.Press(2, kEnterKey);  // Enter in an empty box: no entry
  rig.waiter.during = [&] { rig.Type(3, "8"); };
  rig.Type(2, "5");
  rig.Enter(2);
  rig.clock.now = 6500;
  rig.drill.Timer1Timer();
  rig.clock.now = 7001;
  rig.drill.Timer1Timer();
}

TEST(DrillObserverTest, hears_the_run_in_order_with_the_result_dialogs_figures) {
  Listener listener;
  Rig rig(&listener);
  PlaySession(rig);

  const std::vector<std::string> expected{"start 2 kinds 1/1 2s",
                                          "key 1 52",
                                          "key 1 57",
                                          "key 1 13",
                                          "entry 1 49/49 right",
                                          "key 2 13",
                                          "key 2 53",
                                          "key 2 13",
                                          "entry 2 4/5 wrong",
                                          "banner 2 up",
                                          "key 3 56",  // typed while the banner is up
                                          "banner 2 down",
                                          "time-up"};
  EXPECT_EQ(listener.heard, expected);
  ASSERT_EQ(listener.ends.size(), 1u);
  const DrillObserver::RunEnd& end = listener.ends[0];
  EXPECT_EQ(end.elapsedMs, rig.drill.elapsedMs);
  EXPECT_EQ(end.elapsedMs, 2001u);
  // The drill counts keys into a box that holds text: 9, 13 and 13.
  EXPECT_EQ(end.keyCount, 3.0);
  EXPECT_EQ(end.entryCount, 2.0);
  EXPECT_EQ(end.errorCount, 1.0);
  EXPECT_EQ(end.speed, rig.drill.speed);
  EXPECT_EQ(end.corrRate, 50);
  EXPECT_EQ(rig.dialogs.resultKinds.size(), 1u);
}

TEST(DrillObserverTest, changes_nothing_the_drill_does) {
  Listener listener;
  Rig heard(&listener);
  Rig alone(nullptr);
  PlaySession(heard);
  PlaySession(alone);
  EXPECT_EQ(heard.log.entries, alone.log.entries);
  EXPECT_EQ(heard.drill.speed, alone.drill.speed);
  EXPECT_EQ(heard.drill.corrRate, alone.drill.corrRate);
  EXPECT_EQ(heard.drill.keyCount, alone.drill.keyCount);
  EXPECT_FALSE(listener.heard.empty());
}

TEST(DrillObserverTest, a_restart_is_a_new_start_and_an_exercise_says_so) {
  Listener listener;
  Rig rig(&listener);
  rig.dialogs.seconds = 30;
  SeedRandom(1);
  rig.drill.StartTest();
  rig.Type(1, "4");
  rig.drill.StartExercise();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"start 2 kinds 1/1 2s", "key 1 52",
                                                      "start 1 kinds 1/1 30s"}));
}

TEST(DrillObserverTest, a_tick_before_the_time_is_up_is_no_time_up) {
  Listener listener;
  Rig rig(&listener);
  SeedRandom(1);
  rig.drill.StartTest();
  rig.clock.now += 1999;
  rig.drill.Timer1Timer();
  EXPECT_TRUE(listener.ends.empty());
}

}  // namespace

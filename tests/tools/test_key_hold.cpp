// Key repeat through the real engine pump on the scripted window: every turn
// advances the manual clock 5 ms, pumps once and polls, as a menu does.
#include "tools/key_hold.h"

#include <gtest/gtest.h>

#include <vector>

#include "dazuz/dazuz.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"

using testsupport::ScriptedWindow;
using tools::key_hold::key_holding;
using namespace dazuz;  // key codes

namespace {

class KeyHoldTest : public ::testing::Test {
 protected:
  testsupport::ManualClock clock;
  testsupport::HeadlessEngine engine;

  KeyHoldTest() {
    tools::key_hold::reset_key_holds();
    engine.window().advance_on_pump(&clock, 0.005);
  }
  ~KeyHoldTest() override { tools::key_hold::reset_key_holds(); }

  // One turn: the frame's events are pumped (after 5 ms), then the key polled.
  bool turn(int key, ScriptedWindow::Frame frame = {}, long long delay = 500, long long repeat = 50) {
    engine.window().add_frame(std::move(frame));
    dazuz::process_events();
    return key_holding(key, delay, repeat);
  }
  // Polls `turns` turns with no events; the ms (from the first of them) of
  // each true answer.
  std::vector<long long> reports(int key, int turns, long long delay = 500, long long repeat = 50) {
    std::vector<long long> at;
    for (int n = 0; n < turns; ++n) {
      if (turn(key, {}, delay, repeat)) at.push_back(5LL * n);
    }
    return at;
  }
};

TEST_F(KeyHoldTest, HeldKeyReportsAtOnceThenAfter500ThenEvery50) {
  EXPECT_FALSE(turn(K_DOWN)) << "first poll, key up";
  ASSERT_TRUE(turn(K_DOWN, {ScriptedWindow::key_down(K_DOWN)})) << "reported on the first poll that sees it";
  // The press was at 0 ms; the next turn is at 5 ms.
  std::vector<long long> at;
  for (long long t : reports(K_DOWN, 140)) at.push_back(t + 5);
  EXPECT_EQ(at, (std::vector<long long>{500, 550, 600, 650, 700}));
  // Auto-repeat key-downs from the system change nothing: only the held state counts.
  EXPECT_FALSE(turn(K_DOWN, {ScriptedWindow::repeat(K_DOWN)}));
  EXPECT_FALSE(turn(K_DOWN, {ScriptedWindow::key_up(K_DOWN)}));
  const auto& record = tools::key_hold::key_holds.front();
  EXPECT_EQ(record.key_flag, 0);
  EXPECT_EQ(record.repeat_time, 0);
  EXPECT_TRUE(turn(K_DOWN, {ScriptedWindow::key_down(K_DOWN)})) << "a new hold reports at once";
  EXPECT_EQ(tools::key_hold::key_holds.size(), 1u);
}

TEST_F(KeyHoldTest, FirstPollWhileHeldWaitsTheDelay) {
  engine.window().add_frame({ScriptedWindow::key_down(K_UP)});
  dazuz::process_events();
  EXPECT_FALSE(key_holding(K_UP)) << "the record starts with the delay to wait";
  // Turns from 5 ms after that first poll: true at 500, 1000, then every 50 ms.
  std::vector<long long> at;
  for (long long t : reports(K_UP, 220)) at.push_back(t + 5);
  EXPECT_EQ(at, (std::vector<long long>{500, 1000, 1050, 1100}));
}

TEST_F(KeyHoldTest, FirstCallersTimingWins) {
  EXPECT_FALSE(turn(K_PAGEDOWN, {}, 100, 20));
  EXPECT_TRUE(turn(K_PAGEDOWN, {ScriptedWindow::key_down(K_PAGEDOWN)}));
  std::vector<long long> at;
  for (long long t : reports(K_PAGEDOWN, 28)) at.push_back(t + 5);  // defaults asked for, ignored
  EXPECT_EQ(at, (std::vector<long long>{100, 120, 140}));
  ASSERT_EQ(tools::key_hold::key_holds.size(), 1u);
  EXPECT_EQ(tools::key_hold::key_holds[0].delay, 100);
  EXPECT_EQ(tools::key_hold::key_holds[0].repeat, 20);
}

TEST_F(KeyHoldTest, ReleasesBetweenPollsAndShortReleases) {
  struct Case {
    const char* name;
    std::vector<ScriptedWindow::Frame> frames;  // one per turn
    std::vector<bool> answers;
  };
  const auto down = ScriptedWindow::key_down(K_UP), up = ScriptedWindow::key_up(K_UP);
  const Case cases[] = {
      {"a press and release inside one pump is never seen", {{}, {down, up}, {}}, {false, false, false}},
      {"one poll up resets the record: the next hold reports at once",
       {{}, {down}, {}, {up}, {down}, {}}, {false, true, false, false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools::key_hold::reset_key_holds();
    std::vector<bool> answers;
    for (const auto& frame : c.frames) answers.push_back(turn(K_UP, frame));
    EXPECT_EQ(answers, c.answers);
    turn(K_UP, {up});
  }
}

TEST_F(KeyHoldTest, AHoldOutlivesTheLoopThatPolledIt) {
  EXPECT_FALSE(turn(K_DOWN));
  EXPECT_TRUE(turn(K_DOWN, {ScriptedWindow::key_down(K_DOWN)}));
  // Nobody polls for two seconds while the key stays held.
  for (int n = 0; n < 400; ++n) {
    engine.window().add_frame({});
    dazuz::process_events();
  }
  EXPECT_TRUE(turn(K_DOWN)) << "the overdue repeat comes on the next poll";
  EXPECT_FALSE(turn(K_DOWN));
  EXPECT_EQ(tools::key_hold::key_holds[0].repeat_time, 50);
}

}  // namespace

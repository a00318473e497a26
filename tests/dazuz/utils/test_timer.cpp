/*
 * Checks Timer on the manual clock. elapsed() reports the milliseconds since inittime, rounded
 * half to even by _ms. pause stores the current reading in paused, and a non-zero paused freezes
 * the reading until resume restarts the count from it. elapsed(n) sets the reading, and restart
 * begins again from zero.
 */
#include "dazuz/utils/timer.h"

#include <gtest/gtest.h>

#include "dazuz/utils/utils.h"
#include "support/manual_clock.h"

using dazuz::utils::timer::Timer;
using testsupport::ManualClock;

// The seconds are turned into milliseconds and halves go to the even neighbour, so 2.5 ms reads 2
// and 3.5 ms reads 4. Anything off the half, as 2.5001, rounds normally.
TEST(TimerMs, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double seconds;
    long long ms;
  };
  const Case cases[] = {{0.0025, 2},   {0.0035, 4},   {0.0005, 0},   {0.0015, 2},  {-0.0025, -2},
                        {0.0024999, 2}, {0.0025001, 3}, {1.2, 1200},   {-10.0, -10000}, {0.0004, 0}};
  for (const Case& c : cases) EXPECT_EQ(Timer::_ms(c.seconds), c.ms) << c.seconds;
}

TEST(Timer, ReadingsOnTheManualClock) {
  // Starting at 0 keeps clock differences exact, so the halfway cases are real halves.
  ManualClock clock(0.0);
  struct Step {
    double at_ms;  // clock time since the timer was made
    long long reading;
  };
  const Step steps[] = {{0, 0}, {0.5, 0}, {2.5, 2}, {3.5, 4}, {2.4999, 2}, {2.5001, 3}, {1000, 1000}};
  Timer t;
  for (const Step& s : steps) {
    clock.set(s.at_ms / 1000.0);
    EXPECT_EQ(t.elapsed(), s.reading) << s.at_ms;
  }
}

TEST(Timer, PauseFreezesAndResumeContinues) {
  ManualClock clock;
  Timer t;
  clock.advance_ms(1200);
  t.pause();
  EXPECT_EQ(t.paused, 1200);
  clock.advance(5.0);
  EXPECT_EQ(t.elapsed(), 1200);
  t.resume();
  EXPECT_EQ(t.paused, 0);
  clock.advance_ms(300);
  EXPECT_EQ(t.elapsed(), 1500);
}

// 0.4 ms rounds to a reading of 0, and a paused of 0 means running, so the pause has no effect.
TEST(Timer, PauseWithinHalfAMillisecondKeepsRunning) {
  ManualClock clock(0.0);
  Timer t;
  clock.set(0.0004);
  t.pause();
  EXPECT_EQ(t.paused, 0);
  clock.set(0.1);
  EXPECT_EQ(t.elapsed(), 100);
}

// A second pause takes its reading from inittime, so the 2 s spent paused are counted: 1000 + 2000
// = 3000.
TEST(Timer, SecondPauseCountsThePausedTime) {
  ManualClock clock;
  Timer t;
  clock.advance_ms(1000);
  t.pause();
  clock.advance(2.0);
  t.pause();
  EXPECT_EQ(t.elapsed(), 3000);
  clock.advance(1.0);
  EXPECT_EQ(t.elapsed(), 3000);  // still paused
}

// Resume on a timer that is not paused restarts it from zero.
TEST(Timer, ResumeOnARunningTimerStartsAgain) {
  ManualClock clock;
  Timer t;
  clock.advance_ms(800);
  t.resume();
  EXPECT_EQ(t.elapsed(), 0);
  clock.advance_ms(50);
  EXPECT_EQ(t.elapsed(), 50);
}

TEST(Timer, RestartEndsAPause) {
  ManualClock clock;
  Timer t;
  clock.advance_ms(700);
  t.pause();
  t.restart();
  EXPECT_EQ(t.paused, 0);
  EXPECT_EQ(t.elapsed(), 0);
  clock.advance_ms(10);
  EXPECT_EQ(t.elapsed(), 10);
}

// On a running timer the value moves the start point. On a paused one it only replaces paused,
// leaving inittime as it was.
TEST(Timer, SettingElapsed) {
  ManualClock clock;
  Timer running;
  running.elapsed(5000);
  clock.advance_ms(20);
  EXPECT_EQ(running.elapsed(), 5020);

  Timer paused;
  clock.advance_ms(100);
  paused.pause();
  const double start = paused.inittime;
  paused.elapsed(5000);
  EXPECT_EQ(paused.inittime, start);
  clock.advance(3.0);
  EXPECT_EQ(paused.elapsed(), 5000);
  paused.resume();
  clock.advance_ms(10);
  EXPECT_EQ(paused.elapsed(), 5010);
}

// Setting 0 clears paused, which resumes the timer, so the reading is again clock minus the old
// inittime: 400 + 600 = 1000.
TEST(Timer, SettingZeroOnAPausedTimerRunsFromTheOldStartPoint) {
  ManualClock clock;
  Timer t;
  clock.advance_ms(400);
  t.pause();
  clock.advance_ms(600);
  t.elapsed(0);
  EXPECT_EQ(t.paused, 0);
  EXPECT_EQ(t.elapsed(), 1000);  // paused time included
}

// Negative readings are kept: -250 plus 300 ms reads 50. On the paused timer, -40 is non-zero, so
// the timer stays paused at it.
TEST(Timer, NegativeElapsed) {
  ManualClock clock;
  Timer t;
  t.elapsed(-250);
  EXPECT_EQ(t.elapsed(), -250);
  clock.advance_ms(300);
  EXPECT_EQ(t.elapsed(), 50);
  t.pause();
  t.elapsed(-40);
  EXPECT_EQ(t.elapsed(), -40);
}

// A running reading is clock minus start, so stepping back 10 s from 3 s gives -7000. The paused
// one holds 3000 and resumes from there.
TEST(Timer, ClockSteppedBackLowersRunningButNotPausedReadings) {
  ManualClock clock;
  Timer running, frozen;
  clock.advance(3.0);
  frozen.pause();
  clock.advance(-10.0);
  EXPECT_EQ(running.elapsed(), -7000);
  EXPECT_EQ(frozen.elapsed(), 3000);
  frozen.resume();
  clock.advance_ms(5);
  EXPECT_EQ(frozen.elapsed(), 3005);
}

TEST(Timer, ReachableThroughTheUtilitiesPackage) {
  ManualClock clock;
  dazuz::utils::Timer t;
  clock.advance_ms(7);
  EXPECT_EQ(t.elapsed(), 7);
}

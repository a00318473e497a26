// Ten minutes of seeded runs with every obstacle live, a scripted player and
// a storm of every kind: deaths with and without an extra life happen inside
// the obstacles' passes, and every run goes on or ends cleanly (this program
// runs under the address and undefined-behaviour sanitizers).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/long_run.h"
#include "support/run_harness.h"

using testing::ElementsAre;

namespace {

TEST(LongRun, TenSeededMinutesWithEveryObstacleLive) {
  testsupport::RunHarness run{{.log_sounds = false}};
  const auto r = testsupport::play_long_run(run, 10, 15);
  EXPECT_GE(r.simulated_ms, 600'000);
  EXPECT_THAT(r.seen, ElementsAre("blade", "bomb", "boulder", "door", "gate", "hole", "horse", "item", "pass point",
                                  "shot", "storm", "wall"));
  EXPECT_THAT(r.storms, ElementsAre("bomb", "boulder", "door", "hazard", "wall"));
  EXPECT_GE(r.extra_lives, 1);
  EXPECT_GE(r.game_overs, 1);
  EXPECT_GE(r.runs, 2);
}

}  // namespace

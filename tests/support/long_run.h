// A long seeded session on the harness: runs one after another until the
// given manual time has passed. Each run plays from level 5 (every spawn rule
// live) with one extra life; a scripted player jumps, ducks, fires, flips
// gates and looks at the inventory; every 30 s a storm item of the next kind
// lies at the player's feet; every game over is answered (dialogs closed,
// questions declined). The last run is left with Escape.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "support/run_harness.h"

namespace testsupport {

struct LongRun {
  int runs = 0;
  int extra_lives = 0;  // "extra life!" said
  int game_overs = 0;   // "Game over! ..." said
  // The kinds of live object seen listed between frames: "horse", "blade",
  // "hole", "bomb", "boulder", "shot", "wall", "door", "gate", "pass point",
  // "storm", "item".
  std::set<std::string> seen;
  std::set<std::string> storms;  // the storm kinds announced
  double simulated_ms = 0;
};

LongRun play_long_run(RunHarness& run, double minutes, std::uint64_t seed);

}  // namespace testsupport

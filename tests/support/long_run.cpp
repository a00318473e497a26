/*
 * Drives a long seeded session. It scripts the player's keys over the whole span and installs a
 * per-pump hook that holds the level at five, notes which object kinds are live and drops a storm
 * item every 30 s. It then plays runs until the clock passes the end. The tallies of extra lives,
 * game overs and storm announcements come afterwards from the harness's spoken texts.
 */
#include "support/long_run.h"

#include <algorithm>
#include <vector>

#include "core/animal.h"
#include "core/blade.h"
#include "core/bomb.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/gate.h"
#include "core/game.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/passpoint.h"
#include "core/player.h"
#include "core/storm.h"
#include "core/wall_border.h"
#include "core/weapon.h"
#include "dazuz/dazuz.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"

namespace testsupport {

namespace {

// These are cycled in order; each name forms both the "<kind>_storm" item and the "<kind> storm!"
// announcement.
const std::vector<std::string> storm_kinds = {"boulder", "bomb", "wall", "door", "hazard"};

// Seconds count from from_ms, starting at 1. Second 6, for example, gets Up at t and F at t + 300
// ms; second 1 gets Space at t + 400 ms.
void script_player(RunHarness& run, double from_ms, double to_ms) {
  using namespace dazuz;
  for (double t = from_ms + 1000; t < to_ms; t += 1000) {
    const auto second = static_cast<long long>((t - from_ms) / 1000);
    if (second % 2 == 0) run.press(t, K_UP);
    if (second % 3 == 0) run.press(t + 300, K_f);
    if (second % 4 == 1) run.press(t + 400, K_SPACE);
    if (second % 7 == 0) run.press(t + 500, K_TAB);
    if (second % 13 == 0) run.hold(t + 700, t + 1600, K_DOWN);
  }
  // Ends the last run; several, as a game over may take one.
  for (int i = 0; i < 5; ++i) run.press(to_ms + 1000 * i, K_ESCAPE);
}

// A kind counts as seen if its list is non-empty at any single pump, even for one frame.
void note_live_kinds(std::set<std::string>& seen) {
  const std::pair<const char*, bool> kinds[] = {
      {"horse", !core::animal::animals.empty()},   {"blade", !core::blade::blades.empty()},
      {"hole", !core::hazard_object::hazards.empty()}, {"bomb", !core::bomb::bombs.empty()},
      {"boulder", !core::boulder::boulders.empty()}, {"shot", !core::weapon::weapons.empty()},
      {"wall", !core::wall_border::walls.empty()},  {"door", !core::door::doors.empty()},
      {"gate", !core::gate::gates.empty()},         {"pass point", !core::passpoint::passpoints.empty()},
      {"storm", !core::storm::storms.empty()},      {"item", !core::item::items.empty()}};
  for (const auto& [kind, live] : kinds) {
    if (live) seen.insert(kind);
  }
}

}  // namespace

LongRun play_long_run(RunHarness& run, double minutes, std::uint64_t seed) {
  LongRun out;
  // A question answered "yes" by a key of the player's script posts to a
  // port where nothing listens.
  EnvScope server("BRISVANE_SERVER_URL", "http://127.0.0.1:" + std::to_string(refused_port()));
  run.random.seed(seed);
  const double begin = run.now_ms(), end = begin + minutes * 60'000;
  script_player(run, begin, end);
  run.answer_game_overs({dazuz::K_RETURN, dazuz::K_ESCAPE});
  double next_storm = begin + 30'000;
  std::size_t storm_index = 0;
  // The hook captures out, next_storm and storm_index by reference, so it must be cleared before
  // the function returns.
  run.each_pump = [&] {
    // The level is raised on every pump, so a new run never stays below 5.
    if (core::player::level < 5) core::player::level = 5;
    note_live_kinds(out.seen);
    if (run.now_ms() >= next_storm) {
      next_storm += 30'000;
      // storm_index cycles through the five kinds: boulder at 30 s, bomb at 60 s, and so on, back
      // to boulder at 180 s.
      const auto& kind = storm_kinds[storm_index++ % storm_kinds.size()];
      core::item::spawn_item(core::player::loc.x, core::player::loc.y, kind + "_storm");
    }
  };
  // Each pass sets lives to 1 and plays one run to its end. A run started before end plays on past
  // it.
  while (run.now_ms() < end) {
    core::player::lives = 1;
    // The last game over left the run's timer paused: started again, no
    // answers go to the next countdown.
    core::player::gametimer.restart();
    run.play();
    ++out.runs;
  }
  // Cleared while the captured locals still exist.
  run.each_pump = nullptr;
  run.answer_game_overs({});
  // The counts cover every text the harness has recorded.
  for (const auto& text : run.texts()) {
    if (text == "extra life!") ++out.extra_lives;
    if (text.starts_with("Game over!")) ++out.game_overs;
    for (const auto& kind : storm_kinds) {
      if (text == kind + " storm!") out.storms.insert(kind);
    }
  }
  out.simulated_ms = run.now_ms() - begin;
  return out;
}

}  // namespace testsupport

// The tutorial's lessons on the headless harness: A is held, so every spoken
// dialog closes at once, and the example sounds are short clips that play to
// their end. The player is moved between the lesson squares directly, so the
// course does not depend on how the obstacles behave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/boulder.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/prefs.h"
#include "core/sound_source.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "dazuz/dazuz.h"
#include "platform/settings.h"
#include "support/run_harness.h"

using namespace dazuz;  // key codes
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

namespace tut = core::tutorial;
using core::player::loc;

const std::vector<std::pair<std::string, double>> lesson_sounds = {
    {"tutorial_start.ogg", 0.02}, {"tutorial_end.ogg", 0.02}, {"itemswitch.ogg", 0.02}, {"warning.ogg", 0.02},
    {"point.ogg", 0.02},          {"boulder_loop.ogg", 0.02}};

// The first line of every list, in the order the lessons give them.
const std::vector<std::string> first_lines = {
    "hello!",
    "You are currently in the tutorial",
    "Well, now that I told you that, let me tell you something else, and then we can talk about how the game really "
    "works",
    "this would be a good time to tell you about the first thing on our list, items",
    "Items can be good news or bad news",
    "ok, now I'm going to let you move a little, and I'll spawn an item that has some points for you",
    "oh crap I almost forgot to tell you",
    "ok, well now it's time to really get down to business with our first obstacle, the hazard",
    "ok, so back to the hazards",
    "You did it!",
    "Our next thing to talk about is giant boulders",
    "congratulations! You smashed that boulder to pieces",
    "alright, next up, the great wall!",
    "Nice job on getting all those walls!",
    "this concludes the Brisvane Dorrelay tutorial"};

class TutorialCourse : public ::testing::Test {
 protected:
  void SetUp() override {
    run.begin_run();
    tut::begin_run();
    run.down(0, K_a);
  }

  // One frame of a tutorial run.
  void frame() { run.frame(true); }
  // Frames until the player stands on that square (walking).
  void walk_to(std::int64_t x) {
    for (int n = 0; n < 100000 && loc.x < x; ++n) frame();
    ASSERT_EQ(loc.x, x);
  }
  // How many times the text was said.
  long said(const std::string& text) {
    const auto texts = run.texts();
    return std::count(texts.begin(), texts.end(), text);
  }
  std::vector<std::string> lesson_cues() {
    static const std::set<std::string> cues = {"tutorial_start.ogg", "tutorial_end.ogg", "itemswitch.ogg",
                                               "warning.ogg",        "point.ogg",        "sonarhazard.ogg",
                                               "boulder_loop.ogg",   "sonar.ogg"};
    std::vector<std::string> out;
    for (const auto& h : run.heard()) {
      if (!h.sound.looped && cues.contains(h.sound.name)) out.push_back(h.sound.name);
    }
    return out;
  }

  testsupport::RunHarness run{{.sounds = lesson_sounds}};
};

TEST_F(TutorialCourse, FiveLessonsInOrderEachPlacingWhatIsPractised) {
  run.random.script(10, 20, {12});
  run.random.script(3, 5, {4});

  walk_to(5);
  EXPECT_FALSE(tut::active);
  frame();
  EXPECT_TRUE(tut::active);
  ASSERT_EQ(core::item::items.size(), 1u);
  core::item::items.pass([](const core::item::item& i) {
    EXPECT_EQ(i.name, "extra_points");
    EXPECT_EQ(i.x, 15);
    EXPECT_EQ(i.y, 0);
  });
  const auto lesson1_cues = lesson_cues();
  EXPECT_THAT(lesson1_cues, ElementsAre("tutorial_start.ogg", "tutorial_start.ogg", "tutorial_end.ogg",
                                        "itemswitch.ogg", "warning.ogg", "point.ogg", "point.ogg", "tutorial_end.ogg"));

  core::item::clear_items();
  walk_to(15);
  frame();
  ASSERT_EQ(core::hazard_object::hazards.size(), 1u);
  core::hazard_object::hazards.pass([](const core::hazard_object::hazard& h) {
    EXPECT_EQ(h.minx, 30);
    EXPECT_EQ(h.maxx, 33);
    EXPECT_EQ(h.type, "electric");
    EXPECT_TRUE(h.ledge);
  });

  // Past the hole, onto the boulder lesson's square.
  core::hazard_object::clear_hazards();
  loc.x = 35;
  frame();
  ASSERT_EQ(core::boulder::boulders.size(), 1u);
  core::boulder::boulders.pass([](const core::boulder::boulder& b) {
    EXPECT_EQ(b.x, 20);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.dir, core::globals::Right);
  });

  core::boulder::clear_boulders();
  core::playerstats::gs.boulders_smashed = 1;
  const std::int64_t x = loc.x;
  frame();
  std::vector<std::int64_t> walls;
  core::wall_border::walls.pass([&](const core::wall_border::wall_border& w) {
    EXPECT_EQ(w.y, 0);
    EXPECT_EQ(w.type, "glass");
    walls.push_back(w.x);
  });
  EXPECT_THAT(walls, ElementsAre(x + 12, x + 27, x + 42, x + 57));
  EXPECT_EQ(tut::ex["walls"], 4);

  core::wall_border::clear_walls();
  core::playerstats::gs.walls_smashed = 3;
  frame();
  EXPECT_EQ(said("Nice job on getting all those walls!"), 0) << "one wall still stands";
  core::playerstats::gs.walls_smashed = 4;
  frame();
  EXPECT_EQ(tut::ex["walls"], tut::idle_walls);

  // Nothing more: a second boulder, more walls.
  core::playerstats::gs.boulders_smashed = 2;
  core::playerstats::gs.walls_smashed = 9;
  const auto spoken = run.texts().size();
  run.frames_for(2000, true);
  EXPECT_EQ(run.texts().size(), spoken);
  EXPECT_TRUE(tut::active);
  EXPECT_TRUE(core::wall_border::walls.empty());

  const auto texts = run.texts();
  EXPECT_EQ(texts.size(), 61u) << "every dialog line once";
  std::vector<std::string> firsts;
  for (const auto& t : texts) {
    if (std::find(first_lines.begin(), first_lines.end(), t) != first_lines.end()) firsts.push_back(t);
  }
  EXPECT_EQ(firsts, first_lines);
  for (const char* once : {"congratulations! You smashed that boulder to pieces", ", ",
                           "remember, left and right arrows turn you in the right direction. "}) {
    EXPECT_EQ(said(once), 1) << once;
  }
  EXPECT_EQ(said("If you think you hear the boulder coming, you need to turn using the left and right arrows, and "
                 "press the letter f to fire the rock at the boulder"),
            1);
  EXPECT_EQ(said("We'll start off by spawning a few walls to show you how this works. As soon as you hear the sonar "
                 "indicating there is a wall, turn in the direction you hear it coming from, and press f again to "
                 "smash that wall to bits"),
            1);
  EXPECT_EQ(texts.back(), "if you have any questions, read the manual, ask other players, or write to me at " +
                              platform::settings::contact_address());
  auto cues = lesson_cues();
  cues.erase(cues.begin(), cues.begin() + static_cast<long>(lesson1_cues.size()));
  EXPECT_THAT(cues, ElementsAre("tutorial_start.ogg", "sonarhazard.ogg", "sonarhazard.ogg", "sonarhazard.ogg",
                                "tutorial_end.ogg",                                        // hazards
                                "tutorial_start.ogg", "boulder_loop.ogg", "tutorial_end.ogg",  // boulders
                                "tutorial_start.ogg", "sonar.ogg", "sonar.ogg", "sonar.ogg",
                                "tutorial_end.ogg",                       // walls
                                "tutorial_start.ogg", "tutorial_end.ogg"  // closing
                                ));
}

// Where the player stands, and what the position lessons make of it.
TEST_F(TutorialCourse, PositionLessonsKeyOnTheSquare) {
  struct Step {
    std::int64_t x, y;
    const char* first_line;  // said in this frame, or nullptr: nothing said
  };
  const char* items = "hello!";
  const char* hazards = "ok, well now it's time to really get down to business with our first obstacle, the hazard";
  const char* boulders = "You did it!";
  const std::vector<Step> steps = {
      {5, 3, nullptr},     // in the air over square 5: not yet
      {5, 0, items},       // landed on it
      {5, 0, nullptr},     // still there (paused, ducking): not twice
      {15, 4, hazards},    // mid-jump is enough
      {15, 0, nullptr},
      {16, 0, nullptr},
      {15, 0, hazards},    // back over it (a warp box): again
      {35, 2, boulders},
      {35, 0, nullptr},
  };
  core::globals::paused = true;  // the player stays where put
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "x " << s.x << " y " << s.y);
    run.forget();
    loc.x = s.x;
    loc.y = s.y;
    frame();
    const auto texts = run.texts();
    if (s.first_line) {
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.front(), s.first_line);
    } else {
      EXPECT_THAT(texts, IsEmpty());
    }
  }
  EXPECT_EQ(core::hazard_object::hazards.size(), 2u) << "one hole for each hazard lesson";
  EXPECT_EQ(core::item::items.size(), 1u);
}

// Counts left over from an ordinary run left with Escape, and from an
// earlier tutorial, set off no lesson in a new tutorial run.
TEST_F(TutorialCourse, ARunStartsFromFreshCounts) {
  core::playerstats::gs.boulders_smashed = 2;
  core::playerstats::gs.walls_smashed = 5;
  tut::ex["walls"] = 3;
  run.press(1000, K_ESCAPE);  // before square 5
  run.play(true);
  EXPECT_THAT(run.texts(), IsEmpty());
  EXPECT_FALSE(tut::active);
  EXPECT_TRUE(core::wall_border::walls.empty());
  EXPECT_EQ(tut::ex["walls"], tut::idle_walls);
}

// A deadly hit during the tutorial: the tutorial's death lines, the player
// back on the return square on the ground, nothing paid, no game over; the
// run goes on.
TEST_F(TutorialCourse, AHitIsAnsweredByTheTutorial) {
  walk_to(15);
  frame();  // the hazard lesson: the hole at 30 to 33
  core::prefs::coins = 40;
  run.forget();
  for (int n = 0; n < 100000 && run.texts().empty(); ++n) frame();
  EXPECT_EQ(run.texts(), tut::diestrings);
  EXPECT_EQ(loc.x, tut::return_x);
  EXPECT_EQ(loc.y, tut::return_y);
  EXPECT_EQ(core::prefs::coins, 40);
  EXPECT_FALSE(core::game::died);
  EXPECT_TRUE(tut::active);
  frame();
  EXPECT_FALSE(core::game::died);
}

// While the tutorial is active the run places no hazard hole and no item;
// once a tutorial run has ended, an ordinary run places both again.
TEST_F(TutorialCourse, NoHolesOrItemsWhileActiveBothInAnOrdinaryRunAfter) {
  // Frames for that long, past every lesson square; whether a hole and an
  // item were placed (each taken away at once, so the player walks on).
  const auto placed_within = [&](double ms, bool t) {
    std::pair<bool, bool> seen{false, false};
    loc.x = 100;
    core::hazard_object::clear_hazards();
    core::item::clear_items();
    for (const double end = run.now_ms() + ms; run.now_ms() < end;) {
      run.frame(t);
      if (!core::hazard_object::hazards.empty()) seen.first = true;
      if (!core::item::items.empty()) seen.second = true;
      core::hazard_object::clear_hazards();
      core::item::clear_items();
    }
    return seen;
  };
  walk_to(5);
  frame();  // the first lesson makes the tutorial active
  ASSERT_TRUE(tut::active);
  EXPECT_EQ(placed_within(40000, true), std::make_pair(false, false));

  run.press(run.now_ms() + 100, K_ESCAPE);
  run.play(true);  // a tutorial run, left at once
  EXPECT_FALSE(tut::active);
  run.begin_run();
  EXPECT_EQ(placed_within(20000, false), std::make_pair(true, true));
}

// Four ambience areas around a player on square 5: the volume each one's
// place gives it, and the volume it has while a lesson runs.
struct Area {
  std::int64_t lx, rx;
  int placed, during;
};
const std::vector<Area> areas_around_5 = {
    {0, 530, 0, -40},    // the player stands in it
    {15, 30, -20, -40},  // 10 squares off
    {25, 30, -40, -40},  // 20 off: already at the lesson's volume
    {44, 60, -78, -78},  // 39 off: quieter than the lesson's volume
};

void spawn_areas() {
  for (const auto& a : areas_around_5) core::sound_source::spawn_source(a.lx, a.rx, 0, 15, "birds3.ogg");
}

// The areas' volumes as they are now.
std::vector<int> area_volumes() {
  std::vector<int> out;
  for (const auto& s : core::sound_source::sources) out.push_back(s->source_sound->handle.volume());
  return out;
}

std::vector<int> volumes(int Area::*which) {
  std::vector<int> out;
  for (const auto& a : areas_around_5) out.push_back(a.*which);
  return out;
}

TEST_F(TutorialCourse, ALessonRaisesNoAreaAndAKeyPressedInItsClosingCueIsActedOn) {
  loc = {5, 0};
  core::player::facing = core::globals::Right;
  spawn_areas();
  // From the lesson's frame to the first pump of the next frame: the loudest
  // and the quietest each area was at any pump.
  std::vector<int> loudest = area_volumes(), quietest = area_volumes();
  bool watching = true, last_pump = false, pressed = false;
  run.each_pump = [&] {
    if (!watching) return;
    const auto now = area_volumes();
    for (std::size_t n = 0; n < now.size(); ++n) {
      loudest[n] = std::max(loudest[n], now[n]);
      quietest[n] = std::min(quietest[n], now[n]);
    }
    // The lesson's closing cue: its sound has been heard, the areas are on
    // their way back up.
    const auto cues = lesson_cues();
    if (!pressed && std::count(cues.begin(), cues.end(), "tutorial_end.ogg") == 2) {
      pressed = true;
      run.press(run.now_ms(), K_LEFT);
    }
    if (last_pump) watching = false;
  };
  frame();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(core::player::facing, core::globals::Left) << "the Left pressed during the cue turned the player";
  EXPECT_EQ(run.heard("turn.ogg").size(), 1u);
  last_pump = true;
  frame();
  EXPECT_EQ(loudest, volumes(&Area::placed)) << "no area was ever louder than its place makes it";
  EXPECT_EQ(quietest, volumes(&Area::during));
}

// Counts of a tutorial run are practice: once it ends, whether with Escape
// or not, the statistics are those from before it.
TEST_F(TutorialCourse, ARunEndsWithTheStatisticsItBeganWith) {
  auto& gs = core::playerstats::gs;
  gs.steps = 40;
  gs.jumps = 3;
  gs.boulders_smashed = 1;
  const auto before = gs.generate_stats({.me = false, .return_type = "text"});
  std::int64_t steps_in_run = 0;
  run.each_pump = [&] { steps_in_run = std::max(steps_in_run, gs.steps); };
  run.press(6000, K_ESCAPE);  // past the first lesson's square
  run.play(true);
  EXPECT_GT(steps_in_run, 0);
  EXPECT_LT(steps_in_run, 40) << "the run counted from zero";
  EXPECT_EQ(gs.generate_stats({.me = false, .return_type = "text"}), before);
  EXPECT_EQ(gs.steps, 40);
  EXPECT_EQ(gs.boulders_smashed, 1);
}

// The cues walk the areas 1 dB a turn, resting 5 ms a turn; the lesson's
// end gives every area the volume its place gives it, as the next frame does.
TEST(TutorialCues, LowerNoAreaBelowItsPlaceAndGiveEachItsPlaceBack) {
  testsupport::RunHarness run{{.sounds = lesson_sounds}};
  run.begin_run();
  loc = {5, 0};
  spawn_areas();
  auto& pool = core::sound_source::sourcepool();
  pool.update_listener_2d(5, 0);
  ASSERT_EQ(area_volumes(), volumes(&Area::placed));
  const double slept = run.clock.slept();
  core::tutorial::start();
  EXPECT_EQ(area_volumes(), volumes(&Area::during));
  EXPECT_NEAR(run.clock.slept() - slept, 40 * 0.005, 1e-9) << "40 turns of 1 dB, 5 ms each";
  core::tutorial::end();
  EXPECT_EQ(area_volumes(), volumes(&Area::placed));
  pool.update_listener_2d(5, 0);
  EXPECT_EQ(area_volumes(), volumes(&Area::placed));
}

TEST(TutorialCues, StartActivatesAndEndKeepsItActive) {
  testsupport::RunHarness run{{.sounds = lesson_sounds}};
  for (int n = 0; n < 2; ++n) {
    core::tutorial::start();
    EXPECT_TRUE(core::tutorial::active);
  }
  core::tutorial::end();
  EXPECT_TRUE(core::tutorial::active);
  EXPECT_THAT(run.names(), ElementsAre("tutorial_start.ogg", "tutorial_start.ogg", "tutorial_end.ogg"));
}

}  // namespace

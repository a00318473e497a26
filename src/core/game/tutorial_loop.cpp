// The tutorial's lessons, one frame at a time: three given at fixed squares,
// two when the run's statistics show that the practice was done. A lesson
// holds the frame while its dialogs run, then places what is to be practised.
#include <string>
#include <vector>

#include "core/boulder.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/item.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "tools/dlgs.h"

namespace core::game {

namespace {

using Lines = std::vector<std::string>;

// A lesson passes its lines in several groups, one call each. Entries that begin with audio:: sit
// among the spoken lines.
void say(const Lines& lines) { tools::dlgs::extended_dialogs(lines); }

// Runs at square 5 at height 0. It covers the tutorial's cues, items and storms, then places an
// extra_points item.
void items_lesson() {
  // start() and end() bracket the dialogs of every lesson. What is to be practised is placed only
  // after end().
  tutorial::start();
  say({"hello!", "Welcome to Brisvane Dorrelay",
       "in this game your goal is to pass as many hazards, avoid the bombs and other obstacles and scoring the "
       "highest score",
       "easy enough? I hope so"});
  say({"You are currently in the tutorial", "The way it'll work here is pretty simple",
       "I'm going to explain to you game concepts and how they work, then I am going to let you practice what you "
       "learn",
       "Whenever it is time for you to practice something, you will hear this sound", "audio::tutorial_start.ogg",
       "Once you are done practicing, I'm going to start yelling at you...I mean talking to you on what to do next. "
       "You will hear this sound when it is time to pay attention",
       "audio::tutorial_end.ogg"});
  // This group tells the player that movement and speed are out of their hands. That matches
  // walking_step, which steps on a timer, and pace_rise, which only ever shortens that timer.
  say({"Well, now that I told you that, let me tell you something else, and then we can talk about how the game "
       "really works",
       "You see, apart from the fact that you can't control your movement, you can't control the speed in which you "
       "move either, in fact, you only get faster and faster"});
  say({"this would be a good time to tell you about the first thing on our list, items",
       "items spawn randomly, and they sound like this", "audio::itemswitch.ogg",
       "if you hear that sound while you're moving, that is an item coming up. Use your spacebar key to pick it up "
       "when you think you're close enough to that sound"});
  say({"Items can be good news or bad news", "it all depends on how lucky you get", "because these items are random",
       "sometimes items can be power-ups for your character, inventory items, traps or in some cases down right "
       "threatening to you",
       "one particular item type I would like to tell you about is the storm",
       "the storm, simply put, is an item type that will launch whatever it is you picked up",
       "if you pick up a bomb storm, it'll launch lots of bombs for 15 seconds, for example",
       "whenever you pick up a storming item, this is it's sound", "audio::warning.ogg"});
  say({"ok, now I'm going to let you move a little, and I'll spawn an item that has some points for you"});
  say({"oh crap I almost forgot to tell you",
       "some items have their own sound, and if you want to learn all the sounds of each item, go to the sound "
       "tutorial for that",
       "but I'll cut you a break and I'll play the sound you're looking for", "audio::point.ogg",
       "again, that sound is", "audio::point.ogg", "now, when you press enter, you'll start moving!",
       "when you're ready", "go"});
  tutorial::end();
  // The item lies at square 15, the same square where the hazards lesson begins.
  item::spawn_item(15, 0, "extra_points");
}

// Runs at square 15 at any height. It places an electric hazard spanning squares 30 to 33, 15
// squares ahead.
void hazards_lesson() {
  tutorial::start();
  say({"ok, well now it's time to really get down to business with our first obstacle, the hazard",
       "the hazard is a hole on the ground that you must avoid by jumping over it",
       "you will know when you are getting near a hazard because you will hear it's sound, and you will notice that "
       "the surface will get sort of unstable",
       "if that's not enough for you, you have a sonar that I was nice enough to provide you with, you're welcome by "
       "the way",
       "those things are not cheap, so take care of it! This sonar will work for hazards and walls, but more on that "
       "in a second"});
  // The cue repeated three times here is the one tile_get pings while a ledge hole is within 3
  // squares.
  say({"ok, so back to the hazards",
       "I'm going to spawn an electricity hazard for you. You will hear this sound when you are getting near it",
       "audio::sonarhazard.ogg", "audio::sonarhazard.ogg", "audio::sonarhazard.ogg",
       "to jump over it, press the up arrow key, but don't go jumping off every 2 steps in the game, or you'll pay, "
       "trust me on that",
       "ok, so here we go. When you press enter I'm going to spawn the hazard"});
  tutorial::end();
  hazard_object::spawn_hazard(30, 33, 0, 0, "electric", true);
}

// Runs at square 35, the first lesson square past the hole at 30 to 33.
void boulders_lesson() {
  tutorial::start();
  say({"You did it!", "You got over the hazard. See, it wasn't that hard",
       "Keep in mind though, that hazards can and will get harder to pass because they can get wider and wider as "
       "the game goes on"});
  // The run's fire key is F: the lesson names it.
  say({"Our next thing to talk about is giant boulders",
       "Boulders are just what they sound like. They're just boulders that come from either the left or the right "
       "and their mission is to smash you to pieces",
       "If you think you hear the boulder coming, you need to turn using the left and right arrows, and press the "
       "letter f to fire the rock at the boulder",
       "So, are you ready to try these out? Remember, just turn in the direction of the incoming rock and destroy "
       "the boulder",
       "before I go, let me show you the boulder sound", "audio::boulder_loop.ogg"});
  tutorial::end();
  // From behind the player, rolling toward them.
  boulder::spawn_boulder(20, 0, globals::Right);
}

void walls_lesson() {
  // Setting boulder_conclusion before anything else stops tutorial_loop from calling this lesson
  // again on the next frame.
  tutorial::lessons["boulder_conclusion"] = 1;
  tutorial::start();
  say({"congratulations! You smashed that boulder to pieces",
       "The trick with these is sometimes they come from the left or the right, so you need to always make sure "
       "you're turning in the right direction!",
       "remember, left and right arrows turn you in the right direction. "});
  // The sonar cue played here is the one sonarcheck pings for walls ahead of the player.
  say({"alright, next up, the great wall!", ", ",
       "Remember those rocks we covered in the last part of the tutorial? Well, you're gonna need to use them again "
       "to knock down these great great walls!",
       "You will know when you're approaching a wall by the lower pitched sonar",
       "If you don't remember what that sounds like, here it is for you", "audio::sonar.ogg", "audio::sonar.ogg",
       "audio::sonar.ogg",
       "We'll start off by spawning a few walls to show you how this works. As soon as you hear the sonar indicating "
       "there is a wall, turn in the direction you hear it coming from, and press f again to smash that wall to "
       "bits"});
  // The first wall is 10 to 20 squares ahead, and each further wall is 15 squares past the last.
  // For example, from square 60, a draw of 12 with 3 walls gives walls at 72, 87 and 102.
  std::int64_t x = player::loc.x + platform::random_int(10, 20);
  const std::int64_t count = platform::random_int(3, 5);
  // The wall count becomes the goal that tutorial_loop compares with walls_smashed before it calls
  // closing_lesson.
  tutorial::ex["walls"] = count;
  for (std::int64_t n = 0; n < count; ++n, x += 15) wall_border::spawn_wall(x, 0);
  tutorial::end();
}

void closing_lesson() {
  tutorial::start();
  // Replaces the walls goal with idle_walls before the dialogs run.
  tutorial::ex["walls"] = tutorial::idle_walls;
  say({"Nice job on getting all those walls!",
       "I see you're doing pretty good now with the game. We'll just see how good you can do when "
       "introducing...the horse!"});
  say({"this concludes the Brisvane Dorrelay tutorial",
       "I hope that you enjoy this little game and it brings you entertainment",
       "if you have any questions, read the manual, ask other players, or write to me at " +
           platform::settings::contact_address()});
  tutorial::end();
}

}  // namespace

// gameloop calls this on each tutorial frame, before the pause check and before any movement or
// keys.
void tutorial_loop() {
  const std::int64_t x = player::loc.x;
  const std::int64_t y = player::loc.y;
  auto& held = tutorial::lesson_square;
  // The hold is cleared as soon as the player moves off its square. While the player stays there,
  // the lesson does not repeat on the following frames.
  if (held && *held != x) held.reset();
  // A position lesson runs once each time the player comes onto its square.
  const auto by_position = [&](std::int64_t square, bool holds, void (*lesson)()) {
    // For example, a player on square 5 at height 1 in mid-jump does not get the items lesson on
    // that frame. It needs height 0 on square 5.
    if (x != square || !holds || held) return;
    lesson();
    held = square;
  };
  by_position(5, y == 0, items_lesson);
  // Square 15 is where the items lesson left its extra_points item.
  by_position(15, true, hazards_lesson);
  by_position(35, true, boulders_lesson);
  const auto& gs = playerstats::gs;
  // Any smashed boulder triggers the walls lesson. The boulder_conclusion key it sets makes this a
  // one-time call.
  if (gs.boulders_smashed > 0 && !tutorial::lessons.contains("boulder_conclusion")) walls_lesson();
  // This test is made on every frame against whatever goal is stored under walls at that moment.
  if (gs.walls_smashed >= tutorial::ex["walls"]) closing_lesson();
}

}  // namespace core::game

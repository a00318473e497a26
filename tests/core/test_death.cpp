// The player's death: an extra life, the tutorial's answer, or the game over
// with its dialogs and questions answered by scripted keys, the coins saved
// and the score posted to a loopback scoreboard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/animal.h"
#include "core/blade.h"
#include "core/boulder.h"
#include "core/door.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/hazard_object.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/prefs.h"
#include "core/tutorial.h"
#include "core/wall_border.h"
#include "dazuz/dazuz.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "support/run_harness.h"
#include "support/spoken_keys.h"
#include "tools/functions.h"

using namespace dazuz;  // key codes
namespace player = core::player;
namespace game = core::game;
using core::playerstats::gs;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// A form field's value from an urlencoded body.
std::string form_field(const std::string& body, const std::string& name) {
  // Prefixing "&" lets the first field match the same way as the others. The match index in the
  // prefixed string is where the name itself starts in the body: for "a=1&name=Ada" it is 4, so
  // the value starts at 4 + 4 + 1 = 9.
  const auto start = ("&" + body).find("&" + name + "=");
  // A missing field gives the same empty string as an empty value.
  if (start == std::string::npos) return {};
  const auto from = start + name.size() + 1;
  // For the last field, find returns npos and substr stops at the end of the body.
  const std::string raw = body.substr(from, body.find('&', from) - from);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // A '+' becomes a space, and a '%' with two characters after it becomes the byte those two
    // give in hex. A '%' nearer the end than that is copied as it stands.
    if (raw[i] == '+') {
      out += ' ';
    } else if (raw[i] == '%' && i + 2 < raw.size()) {
      out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// The run starts with no extra lives, so a death goes straight to the game over unless a test
// gives some back.
class Deaths : public ::testing::Test {
 protected:
  testsupport::RunHarness run;
  testsupport::HttpFixture server;
  // Points the game's score post at the local test server through the environment variable.
  testsupport::EnvScope url{"BRISVANE_SERVER_URL", server.base_url()};

  Deaths() {
    run.begin_run();
    player::gametimer.restart();
    player::lives = 0;
  }
  // Every dialog closed with Enter, every question declined with Escape.
  void decline_all() { run.answer_game_overs({K_RETURN, K_ESCAPE}); }
  // The texts said from the one that starts with `first` on.
  std::vector<std::string> texts_from(const std::string& first) {
    const auto all = run.texts();
    auto it = std::find_if(all.begin(), all.end(), [&](const std::string& t) { return t.starts_with(first); });
    return {it, all.end()};
  }
};

TEST_F(Deaths, TheGameOverFromTheDeathSoundToThePostedScore) {
  server.reply(200, "success 3");
  core::prefs::name = "Ada";
  core::prefs::coins = 10;
  player::points = 80;
  player::level = 2;
  player::loc = {37, 0};
  gs.steps = 30;
  gs.jumps = 2;
  // 65 s on the clock since the restart is said as "1 minute and 5 seconds".
  run.clock.advance_ms(65000);
  // The death sound ends by itself; "yes" to both questions.
  testsupport::SpokenKeys keys(run);
  keys.when("Game over!", {K_RETURN})
      .when("You died at", {K_RETURN})
      .when("You earned", {K_RETURN})
      .when("Would you like to see stats", {K_DOWN, K_RETURN})
      .when("You walked", {K_RETURN})
      .when("You jumped", {K_RETURN})
      .when("Post score", {K_DOWN, K_RETURN})
      .when("Congratulations", {K_RETURN});
  run.forget();
  player::die("horse");
  // Zero steps left means every scripted answer was reached.
  EXPECT_EQ(keys.steps_left(), 0u);

  // Dialog and menu sounds are dropped, leaving the game's own cues in the order heard.
  std::vector<std::string> cues;
  for (const auto& h : run.heard()) {
    if (h.sound.name != "dlg.ogg" && !h.sound.name.starts_with("menu_")) cues.push_back(h.sound.name);
  }
  EXPECT_THAT(cues, ElementsAre("gameover.ogg", "horsehit.ogg", "getcoins.ogg", "dlgstart.ogg", "dlgend.ogg",
                                "scoreposted.ogg"));
  EXPECT_THAT(run.texts(), ElementsAre("Game over! You survived for 1 minute and 5 seconds. You got kicked by a "
                                       "horse. You scored 80 points and made it to level 2",
                                       "You died at 37, 0", "You earned 42 coins for your performance!",
                                       "Would you like to see stats for this game?", "Yes",
                                       "You walked 30 steps in the game.", "You jumped 2 times",
                                       "Post score to the scoreboard?", "yes", "posting score, please wait",
                                       "Congratulations! Your score made it to the top 10! Your position is 3!"));
  EXPECT_EQ(core::prefs::scoreposts, 1);
  // The coins are in the save file.
  EXPECT_EQ(core::prefs::coins, 52);
  // Zeroing and then reloading shows the 10 + 42 = 52 came from the file, not from what was left
  // in memory.
  core::prefs::coins = 0;
  core::prefs::load_prefs();
  EXPECT_EQ(core::prefs::coins, 52);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& body = requests[0].body;
  EXPECT_EQ(form_field(body, "name"), "Ada");
  EXPECT_EQ(form_field(body, "score"), "80");
  EXPECT_EQ(form_field(body, "board"), "brisvane");
  EXPECT_EQ(form_field(body, "ver"), core::globals::version);
  // The id is checked only for its length of 15.
  EXPECT_EQ(form_field(body, "id").size(), 15u);
  // The summary travels base64-encoded and is decoded before comparing.
  EXPECT_EQ(tools::string_base64_decode(form_field(body, "summary")),
            "They made it to level 2. They survived for 1 minute and 5 seconds. They earned a total of 42 coins in "
            "this game. They walked 30 steps in the game. They jumped 2 times");

  // The run is over and reset; the next one starts from zero counters.
  EXPECT_TRUE(game::died);
  EXPECT_EQ(player::points, 0);
  EXPECT_EQ(gs.steps, 30) << "replaced by the run's start, after the frame";
}

TEST_F(Deaths, ARunEndedByDeathLeavesFreshCountersForTheNext) {
  // The player walks on and never jumps: the first hole ahead kills him.
  decline_all();
  run.press(600000, K_ESCAPE);  // a run that did not end by then fails below
  run.play();
  EXPECT_TRUE(game::died);
  EXPECT_THAT(texts_from("Game over!"), testing::Contains(HasSubstr("You fell into an electricity hole")));
  // Zero here shows the counters were reset after the death, even though the player walked to
  // reach the hole.
  EXPECT_EQ(gs.steps, 0);
  EXPECT_EQ(gs.used_lives, 0);
  EXPECT_EQ(player::points, 0);
}

TEST_F(Deaths, AnExtraLifeSendsThePlayerBackAndLetsHimFall) {
  player::lives = 1;
  player::loc = {7, 0};
  run.forget();
  // With one life left, the death spends it instead of ending the run.
  player::die("blade");
  EXPECT_THAT(run.names(), ElementsAre("respawn.ogg"));
  EXPECT_THAT(run.texts(), ElementsAre("extra life!"));
  EXPECT_TRUE(run.said()[0].interrupt);
  EXPECT_EQ(player::lives, 0);
  // Sent 10 squares back from 7 and 5 up.
  EXPECT_EQ(player::loc.x, -3);
  EXPECT_EQ(player::loc.y, 5);
  EXPECT_EQ(gs.used_lives, 1);
  EXPECT_FALSE(game::died);
  // The frame clamps him to the track's start, and he falls to the ground.
  run.frame();
  EXPECT_EQ(player::loc.x, 0);
  run.frames_for(3000);
  EXPECT_EQ(player::loc.y, 0);
  EXPECT_FALSE(game::died);
}

TEST_F(Deaths, InALessonTheTutorialAnswersAndNothingIsPaid) {
  core::tutorial::active = true;
  // The entry marked "audio::" is played, not said: the texts hold only the other two lines, and
  // respawn.ogg is heard once.
  core::tutorial::diestrings = {"Ouch, try again", "audio::respawn.ogg", "Jump over it"};
  core::tutorial::return_x = 15;
  core::tutorial::return_y = 0;
  player::loc = {31, 0};
  player::points = 100;
  core::prefs::coins = 7;
  run.answer_game_overs({K_RETURN});
  run.forget();
  // The tutorial's lines are dialogs: Enter closes each.
  for (double t = 50; t <= 500; t += 50) run.press(run.now_ms() + t, K_RETURN);
  player::die("electric");
  EXPECT_THAT(run.texts(), ElementsAre("Ouch, try again", "Jump over it"));
  EXPECT_THAT(run.heard("respawn.ogg"), testing::SizeIs(1));
  // The player goes to the tutorial's return point, not 10 squares back.
  EXPECT_EQ(player::loc.x, 15);
  EXPECT_EQ(player::loc.y, 0);
  EXPECT_EQ(player::gametimer.paused, 0) << "the run's time goes on";
  EXPECT_EQ(core::prefs::coins, 7);
  EXPECT_FALSE(game::died);
  EXPECT_EQ(gs.used_lives, 0);
  // Set back by hand so the lesson mode does not stay on for later tests.
  core::tutorial::active = false;
}

TEST_F(Deaths, ThePhraseOfEachCause) {
  const std::pair<const char*, const char*> cases[] = {
      {"boulder", "were smashed to pieces by a boulder"},
      {"door", "smacked face-first into that door"},
      {"horse", "got kicked by a horse"},
      {"electric", "fell into an electricity hole"},
      {"fire3", "were sent to hell to burn"},
      {"blade", "were sliced by a blade"},
      {"glass", "ran your face into the great wall"},
      {"chasm2", "were sucked in by a chasm"},
      {"lava", "were killed"},
      {"Boulder", "were killed"},
  };
  // Causes are matched exactly: "lava" and the capitalised "Boulder" get the general phrase, while
  // "fire3" and "chasm2" each have their own.
  for (const auto& [cause, phrase] : cases) EXPECT_EQ(player::get_hit_string(cause), phrase) << cause;
}

TEST_F(Deaths, CoinsAndTheScoreLimit) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t level, points;
    const char* earned;
    std::int64_t before, after;  // the coin balance
    bool eligible;
  };
  // 75 points is the lowest score that may be posted, and 74 is refused. Earned coins may be
  // negative and lower the balance. With level and points at the maximum, the earned coins are the
  // maximum, and 5 plus that stays at the maximum.
  const Case cases[] = {{4, 75, "You earned 41 coins for your performance!", 100, 141, true},
                        {4, 74, "You earned 41 coins for your performance!", 100, 141, false},
                        {2, -5, "You earned 0 coins for your performance!", 100, 100, false},
                        {1, -5, "You earned -1 coins for your performance!", 100, 99, false},
                        // A balance at the edge of the range stays there instead of changing sign.
                        {3, 100, "You earned 53 coins for your performance!", most - 7, most, true},
                        {1, -5, "You earned -1 coins for your performance!", least, least, false},
                        {most, most, "You earned 9223372036854775807 coins for your performance!", 5, most, true}};
  // One answering script serves every case: each game over's dialogs are closed and each question
  // declined.
  decline_all();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    // Each case starts a fresh run with 40 s of play, so only level, points and balance differ
    // between cases.
    run.begin_run();
    player::gametimer.restart();
    run.clock.advance_ms(40000);
    player::level = c.level;
    player::points = c.points;
    core::prefs::coins = c.before;
    run.forget();
    player::die("lava");
    const auto texts = run.texts();
    EXPECT_THAT(texts, testing::Contains(c.earned));
    EXPECT_EQ(core::prefs::coins, c.after);
    // What the file holds is what the game holds.
    core::prefs::coins = 0;
    core::prefs::load_prefs();
    EXPECT_EQ(core::prefs::coins, c.after);
    // Exactly one of the question and the refusal appears, depending on eligibility.
    const bool asked = std::find(texts.begin(), texts.end(), "Post score to the scoreboard?") != texts.end();
    EXPECT_EQ(asked, c.eligible);
    EXPECT_EQ(std::find(texts.begin(), texts.end(),
                        "Sorry, but you did not score higher than 75 points,so your score is not eligible to be "
                        "posted to the scoreboard") != texts.end(),
              !c.eligible);
  }
  EXPECT_TRUE(server.requests().empty()) << "every question declined";
}

// Closes the dialogs and declines the statistics, says "yes" to the post,
// and closes the dialog of its outcome, which contains `outcome`.
void post_and_close(testsupport::SpokenKeys& keys, const std::string& outcome) {
  // Escape declines the statistics, so no "You walked" step is scripted.
  keys.when("Game over!", {K_RETURN})
      .when("You died at", {K_RETURN})
      .when("You earned", {K_RETURN})
      .when("Would you like to see stats", {K_ESCAPE})
      .when("Post score", {K_DOWN, K_RETURN})
      .when(outcome, {K_RETURN});
}

TEST_F(Deaths, AFailedPostIsShownAndNotCounted) {
  // With the server stopped, the post fails.
  server.stop();
  player::points = 90;
  run.clock.advance_ms(40000);
  testsupport::SpokenKeys keys(run);
  // The outcome step waits for a text containing "error".
  post_and_close(keys, "error");
  run.forget();
  player::die("door");
  EXPECT_EQ(keys.steps_left(), 0u);
  const auto texts = texts_from("posting score, please wait");
  ASSERT_EQ(texts.size(), 2u);
  // The text after the wait message is the error, and only its start is checked.
  EXPECT_TRUE(texts[1].starts_with("error")) << texts[1];
  EXPECT_EQ(core::prefs::scoreposts, 0);
  EXPECT_THAT(run.heard("scoreposted.ogg"), IsEmpty());
  EXPECT_TRUE(game::died);
}

TEST_F(Deaths, PositionsAroundTheTopTen) {
  const std::pair<const char*, const char*> cases[] = {
      {"success 10", "Congratulations! Your score made it to the top 10! Your position is 10!"},
      {"success 11", "Sorry, but your score didn't make it to the top 10. Your position is 11"}};
  for (const auto& [reply, message] : cases) {
    SCOPED_TRACE(reply);
    run.begin_run();
    player::gametimer.restart();
    run.clock.advance_ms(40000);
    // 75 points is just enough to be offered the post.
    player::points = 75;
    server.reply(200, reply);
    // New keys for each case, since the previous ones used up all their steps.
    testsupport::SpokenKeys keys(run);
    post_and_close(keys, "Your position is");
    run.forget();
    player::die("door");
    EXPECT_EQ(keys.steps_left(), 0u);
    // Position 10 is still inside the top 10, while 11 gets the refusal.
    EXPECT_EQ(run.texts().back(), message);
  }
  // Both successful posts are counted whatever the rank, and the counter is not reset between
  // cases.
  EXPECT_EQ(core::prefs::scoreposts, 2);
}

// Each kind that kills, with more of its kind listed after the one that
// kills: the game over runs inside the kind's pass, the reset empties the
// list under it, and the pass stops there.
TEST_F(Deaths, AGameOverInsideEachKindsPass) {
  struct Case {
    const char* cause;
    const char* phrase;
    std::function<void()> place;  // two of the kind, the first deadly at once
    std::function<void()> pass;
    std::function<bool()> emptied;
  };
  const Case cases[] = {
      {"horse", "got kicked by a horse",
       [] {
         core::animal::spawn_animal(51, 0, "horse");  // steps onto the player's square
         core::animal::spawn_animal(60, 0, "horse");
       },
       core::animal::animalloop, [] { return core::animal::animals.empty(); }},
      {"blade", "were sliced by a blade",
       [] {
         core::blade::spawn_blade(50, 0);
         core::blade::spawn_blade(50, 0);
       },
       core::blade::bladeloop, [] { return core::blade::blades.empty(); }},
      {"fire2", "were sent to hell to burn",
       [] {
         core::hazard_object::spawn_hazard(48, 52, -3, -3, "fire2");
         core::hazard_object::spawn_hazard(48, 52, -3, -3, "fire2");
       },
       core::hazard_object::hazardcheckloop, [] { return core::hazard_object::hazards.empty(); }},
      {"glass", "ran your face into the great wall",
       [] {
         core::wall_border::spawn_wall(50, 0);
         core::wall_border::spawn_wall(45, 0);
       },
       core::wall_border::wallloop, [] { return core::wall_border::walls.empty(); }},
      {"boulder", "were smashed to pieces by a boulder",
       [] {
         // Direction 5 is neither Left nor Right, so each boulder stands on the player's square.
         core::boulder::spawn_boulder(50, 0, 5);
         core::boulder::spawn_boulder(50, 0, 5);
       },
       core::boulder::boulderloop, [] { return core::boulder::boulders.empty(); }},
      {"door", "smacked face-first into that door",
       [] {
         core::door::spawn_door(50, 0);
         // The door at 50 is on the player's square, and the one at 40 is the second of its kind.
         core::door::spawn_door(40, 0);
       },
       core::door::doorloop, [] { return core::door::doors.empty(); }},
  };
  decline_all();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    run.begin_run();
    // The previous case's game over left died set.
    game::died = false;
    player::gametimer.restart();
    player::loc = {50, 0};
    c.place();
    run.clock.advance_ms(1000);  // a blade's swing and a horse's step are due
    run.forget();
    c.pass();
    EXPECT_TRUE(game::died);
    EXPECT_TRUE(c.emptied());
    // Had the pass gone on over the emptied list, or the second of the pair killed too, this sound
    // would be heard twice.
    EXPECT_EQ(run.heard(std::string(c.cause) + "hit.ogg").size(), 1u) << "one death, not two";
    const auto over = texts_from("Game over!");
    ASSERT_FALSE(over.empty());
    // The phrase closes with a period inside the game-over sentence.
    EXPECT_THAT(over[0], HasSubstr(std::string("You ") + c.phrase + "."));
  }
}

}  // namespace

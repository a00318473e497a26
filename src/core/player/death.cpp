// The player's death: an extra life, the tutorial's answer, or the game over.
#include <algorithm>
#include <limits>
#include <string>
#include <variant>

#include "core/achievement.h"
#include "core/functions.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/map.h"
#include "core/menustuff.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/prefs.h"
#include "core/tutorial.h"
#include "tools/dlgs.h"
#include "tools/functions.h"
#include "tools/scoreboard.h"

namespace core::player {

namespace {

using tools::dlgs::dlg;

// Decimal text of a count, used in the dialogs and achievement messages.
std::string str(std::int64_t n) { return std::to_string(n); }

// The coins a run earns: level + points / 2, cut toward zero (negative when
// the points are); worked out wide and held at the 64-bit limits.
std::int64_t final_reward() {
  // The doubled level shares one truncating division with the points. Level 3 with 101 points
  // gives (6 + 101) / 2 = 53, and level 3 with -9 points gives (6 - 9) / 2 = -1. The 128-bit
  // arithmetic keeps the doubling and the sum from overflowing.
  const __int128 reward = (__int128{2} * level + points) / 2;
  // The clamp matters only when the quotient passes a 64-bit limit; otherwise the cast keeps the
  // value as it is.
  return static_cast<std::int64_t>(std::clamp<__int128>(reward, std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max()));
}

// Each condition is tested on its own, so a single death can unlock several of these. They read
// the run's time in milliseconds, the global points and the run record gs.
void achievements_of_the_run(std::int64_t played_ms) {
  using achievement::unlock_achievement;
  const auto& gs = playerstats::gs;
  // 30000 ms is 30 seconds, and a death at exactly 30 seconds still counts.
  if (played_ms <= 30000) {
    unlock_achievement(
        "developer of Brisvane Dorrelay",
        "No, its not what you think. You didn't earn the chance to  develop the game with me so sorry. This "
        "achievement just means that like the dev of Brisvane Dorrelay, you died in the first 30 seconds of the "
        "game. So...try again please, because that was just pathedic",
        "Died quickly");
  }
  // 75 points is the same bar post_the_score uses. The two achievements below also need at least
  // 75, so a run under it can unlock neither of them.
  if (points < 75) {
    unlock_achievement("Not cutting it",
                       "Ok, come on. I want to see you do better because " + str(points) +
                           " points? Absolutely not acceptable. I want you to try again, and next time I want to see "
                           "better scores",
                       "Did poorly");
  }
  // Testing <= 0 means a counter that was never raised counts as a run untouched by bombs.
  if (gs.bombs_hit <= 0 && points >= 75) {
    unlock_achievement("Pro bomber",
                       "Nice job. Did you know that absolutely no bombs hit you durring this game? I'm actually "
                       "impressed! Well anyway, good job",
                       "driving bomb expert");
  }
  if (points >= 75 && gs.walls_smashed >= 15) {
    unlock_achievement("Quorin's bad news",
                       "Look at all that wall smashing you did. Damn, guess we can't rely on that great great wall "
                       "anymore. Poor Lumeth and his friends...no more great great wall for them",
                       "Destroyed the great great wall");
  }
}

// Runs after the coins are credited; reward appears only in the posted summary text.
void post_the_score(std::int64_t played_ms, std::int64_t reward) {
  if (points < 75) {
    dlg("Sorry, but you did not score higher than 75 points,so your score is not eligible to be posted to the "
        "scoreboard");
    return;
  }
  // Any answer other than 1 (yes) skips posting.
  if (menustuff::yes_no("Post score to the scoreboard?") != 1) return;
  functions::speak("posting score, please wait");
  // With me false and a return type other than "dlg", generate_stats returns the third-person text
  // instead of showing dialogs. The value_or covers the case where it returns no value.
  const std::string sum = "They made it to level " + str(level) + ". They survived for " +
                          functions::format_time(played_ms) + ". They earned a total of " + str(reward) +
                          " coins in this game. " +
                          playerstats::gs.generate_stats({.me = false, .return_type = "text"}).value_or("");
  // A player who cancelled the name prompt has no name: the post carries the
  // empty one.
  const auto reply = tools::post_score(prefs::name.value_or(""), points, sum, "brisvane",
                                       functions::random_str(15), globals::version);
  // The reply holds either an error message, which is shown before returning, or the board
  // position. A failed post changes no counter.
  if (const auto* error = std::get_if<std::string>(&reply)) {
    dlg(*error);
    return;
  }
  const long long position = std::get<long long>(reply);
  // The count goes up before the achievement check below, so the first accepted post sees exactly
  // 1.
  prefs::scoreposts += 1;
  // Position 10 still counts as the top 10; only positions above 10 get the sorry message.
  const std::string message =
      position > 10 ? "Sorry, but your score didn't make it to the top 10. Your position is " + str(position)
                    : "Congratulations! Your score made it to the top 10! Your position is " + str(position) + "!";
  globals::p().play_stationary("scoreposted.ogg", false);
  dlg(message);
  if (prefs::scoreposts == 1) {
    achievement::unlock_achievement("feeling confident",
                                    "Hey, I see you posted your first score ever to the scoreboard! Congrats for that",
                                    "send your score");
  }
  // Position 1 is first place on the board.
  if (position == 1) {
    achievement::unlock_achievement("Brisvane poster",
                                    "Look at you, posting your score and made it to first place on the boards. Guess "
                                    "we'll see who takes your place and how long you last on the scoreboard huh?",
                                    "You dominated the scoreboard");
  }
}

void game_over(const std::string& by) {
  // Pausing first freezes the elapsed time, so the dialogs that follow are not counted as time
  // survived.
  gametimer.pause();
  // The existing sounds are cleared before the game-over sound starts, so that sound and the
  // cause's hit sound are what play.
  globals::p().destroy_all();
  globals::p().play_stationary("gameover.ogg", false);
  map::destroy_all_sound_sources();
  // The hit sound is named after the cause: "boulder" plays "boulderhit.ogg".
  tools::dlgs::dlg_play(by + "hit.ogg");
  if (globals::is_beta) functions::debug("Woops, the player just died!");
  const std::int64_t played_ms = gametimer.elapsed();
  dlg("Game over! You survived for " + functions::format_time(played_ms) + ". You " + get_hit_string(by) +
      ". You scored " + str(points) + " points and made it to level " + str(level));
  if (!globals::compiled) dlg("You died at " + str(loc.x) + ", " + str(loc.y));
  // The reward is credited and the prefs saved before the optional stats and the score prompt.
  const std::int64_t reward = final_reward();
  dlg("You earned " + str(reward) + " coins for your performance!");
  globals::p().play_stationary("getcoins.ogg", false);
  prefs::add_coins(reward);
  prefs::save_prefs();
  achievements_of_the_run(played_ms);
  // Default options show the "You" sentences as dialogs.
  if (menustuff::yes_no("Would you like to see stats for this game?", "Yes", "No") == 1) {
    playerstats::gs.generate_stats();
  }
  post_the_score(played_ms, reward);
  // The game is reset before died is set, so the flag survives the reset.
  game::reset();
  game::died = true;
}

}  // namespace

// The clause follows "You" in the game-over sentence. Most causes match exactly, but "fire" and
// "chasm" match anywhere in the text, so "fireball" burns. An unknown cause gives "were killed".
std::string get_hit_string(const std::string& the_string) {
  const auto contains = [&](const char* word) { return tools::string_contains(the_string, word) > -1; };
  if (the_string == "boulder") return "were smashed to pieces by a boulder";
  if (the_string == "door") return "smacked face-first into that door";
  if (the_string == "horse") return "got kicked by a horse";
  if (the_string == "electric") return "fell into an electricity hole";
  if (contains("fire")) return "were sent to hell to burn";
  if (the_string == "blade") return "were sliced by a blade";
  if (the_string == "glass") return "ran your face into the great wall";
  if (contains("chasm")) return "were sucked in by a chasm";
  return "were killed";
}

// Spending a life comes first, then the tutorial, and only then the game over. An extra life sets
// the player back 10 on x and puts y at 5, so x 42 becomes 32.
void die(const std::string& by, bool /*was_hazard: no effect*/) {
  if (lives >= 1) {
    globals::p().play_stationary("respawn.ogg", false);
    functions::speak("extra life!");
    lives -= 1;
    loc.x -= 10;
    loc.y = 5;
    playerstats::gs.used_lives += 1;
    return;
  }
  // With no lives left, a tutorial death does not end the game: it shows the tutorial's death
  // dialogs and returns the player to the tutorial's return point.
  if (tutorial::active) {
    tools::dlgs::extended_dialogs(tutorial::diestrings);
    loc.x = tutorial::return_x;
    loc.y = tutorial::return_y;
    return;
  }
  game_over(by);
}

}  // namespace core::player

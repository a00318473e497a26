/*
 * Builds the game's menus as screen functions. Each one shows itself once, acts on the chosen
 * entry and hands back the next screen, and show_screens runs those screens in a loop, so no menu
 * calls another. An entry is matched by its internal name, not its spoken text. A null item, which
 * is what Escape gives, leads to that menu's back target. Typed answers go through digits_only,
 * whole_number and within_limit before they change player or inventory state.
 */
#include "core/menus.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "core/functions.h"
#include "core/game.h"
#include "core/globals.h"
#include "core/inventory.h"
#include "core/menustuff.h"
#include "core/placed_sound.h"
#include "core/player.h"
#include "core/prefs.h"
#include "core/shop.h"
#include "core/update_checker.h"
#include "dazuz/dazuz.h"
#include "dazuz/errors.h"
#include "platform/desktop.h"
#include "platform/settings.h"
#include "tools/dirfile.h"
#include "tools/dlgs.h"
#include "tools/functions.h"
#include "tools/scoreboard.h"

namespace core::menus {

using functions::format_time;
using functions::speak;
using menustuff::setupmenu;
using menustuff::yes_no;
using tools::dlgs::dlg;
using tools::menu::item_states;
using tools::menu::menu_item;

namespace {

// Raised and lowered around each show call by show_screens; screens_under_way only reads it.
int under_way = 0;

// The save file that clearing the data removes.
std::string save_file() { return prefs::savepath() + "/.dodero.DovevidEzezav"; }

// The number an answer of decimal digits alone stands for (leading zeros
// allowed); no value for any other answer, and for one too large for 64 bits.
std::optional<std::int64_t> whole_number(const std::string& answer) {
  if (answer.empty()) return std::nullopt;
  // Builds the value one digit at a time: "0123" goes 0, 1, 12, 123.
  std::int64_t n = 0;
  for (char c : answer) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Overflow check before multiplying. With n = 922337203685477580, digit 7 passes because (max
    // - 7) / 10 equals n, giving exactly the 64-bit maximum. Digit 8 fails because (max - 8) / 10
    // is one less than n.
    if (n > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// A check on form only, with no size limit, so callers can tell "not a number" apart from "out of
// range" and give each its own message.
bool digits_only(const std::string& answer) {
  return !answer.empty() && answer.find_first_not_of("0123456789") == std::string::npos;
}

// The largest square, height and level the cheat menu sets: far beyond the
// track and any level a run reaches, and far from where a frame's arithmetic
// on them (squares ahead, distances, the level-up's pitch, the coins earned)
// could overflow.
constexpr std::int64_t cheat_limit = 1'000'000;

// An answer of digits within 0..cheat_limit (digits beyond 64 bits are above
// it all the same).
bool within_limit(const std::string& answer) {
  // An answer too long for 64 bits has no value, so it fails here as well.
  const auto n = whole_number(answer);
  return n && *n <= cheat_limit;
}

// One sound from the backend package is panned fully left (-100) and played four times, then fully
// right (100) and played four times. Each group is followed by tools::wait(800), and the sound is
// closed before the last wait.
void speaker_test() {
  const auto made = dazuz::backend_package().make_sound();
  auto& sound = *made;
  sound.load("sonarhazard.ogg");
  sound.pan(-100);
  dlg("You will here these sounds in your left ear");
  for (int i = 0; i < 4; ++i) sound.play_wait();
  tools::wait(800);
  dlg("Now you will hear these sounds in your right ear");
  sound.pan(100);
  for (int i = 0; i < 4; ++i) sound.play_wait();
  sound.close();
  tools::wait(800);
}

void ask_name() {
  const auto answer = tools::InputBox(
      "Name",
      "Enter the display name you want to use for score posting. Leave this empty if you wish to use the current "
      "display name");
  // A cancelled box keeps the name, like the empty answer.
  if (!answer || answer->empty()) {
    // The name held in prefs stays as it was.
    dlg("Leaving current name");
    return;
  }
  // Kept in memory only; the main menu's exit saves the preferences.
  prefs::name = *answer;
}

// Ends the program when the data is gone; returns when the player declined,
// or when the save file is still there after the deletion.
void clear_data() {
  // yes_no gives 1 only for "yes"; Escape counts as "no" here.
  if (yes_no("Warning! Are you absolutely sure you wish to clear your data? This will reset all of your data, "
             "including your display name and your scores. Continue?") != 1) {
    return;
  }
  const std::string file = save_file();
  bool removed = true;
  // A thrown OSError marks the deletion as failed instead of leaving the menu.
  try {
    tools::file_delete(file);
  } catch (const dazuz::OSError&) {
    removed = false;
  }
  std::error_code ec;
  // Goes by the file's presence afterwards. The error_code form does not throw, and a failed query
  // is reported as "could not be cleared".
  if (!removed || std::filesystem::exists(file, ec) || ec) {
    dlg("Your data could not be cleared");
    return;
  }
  dlg("All your data was cleared. Exiting program now");
  tools::exit();
}

// The manual's page as a plain http address on the server's host.
std::string manual_address() {
  std::string host = platform::settings::server_base_url();
  if (const auto scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
  if (const auto path = host.find('/'); path != std::string::npos) host.erase(path);
  return "http://" + host + "/bdmanual.php";
}

// The seconds left, as milliseconds held within 64 bits.
std::int64_t expiry_ms(long long seconds) {
  // The largest seconds count that still fits once multiplied by 1000. Beyond it in either
  // direction the result is held at the 64-bit limit, so 90 gives 90000 and no value can overflow.
  constexpr auto most = std::numeric_limits<std::int64_t>::max() / 1000;
  if (seconds > most) return std::numeric_limits<std::int64_t>::max();
  if (seconds < -most) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(seconds) * 1000;
}

}  // namespace

void show_screens(screen next) {
  while (next.show) {
    // Counted before showing. The Done guard lowers the count when the block ends, even if show
    // throws, so the count stays 1 however many screens pass.
    ++under_way;
    struct Done {
      ~Done() { --under_way; }
    } done;
    // The call finishes before the assignment replaces the function object, so the screen being
    // shown is not destroyed while it runs.
    next = next.show();
  }
}

int screens_under_way() { return under_way; }

screen mainmenu() {
  // Only the main menu, and the sound tutorial, ask for menu music.
  auto m = setupmenu(true);
  m.add_item_tts("start game", "start");
  m.add_item_tts("Enter the shop", "shop");
  m.add_item_tts("view scoreboard", "scoreboard");
  m.add_item_tts("Test your speakers", "testspeaks");
  m.add_item_tts("options", "options");
  m.add_item_tts("Get help", "help");
  m.add_item_tts("redownload message of the day", "newmotd");
  // The runs entry appears only while the option is 1.
  if (prefs::showruns == 1) {
    m.add_item_tts("Brisvane Dorrelay has been ran a total of " + std::to_string(update_checker::runs) +
                       " times on this platform!",
                   "runs", false);
  }
  m.add_item_tts("exit game", "exit");
  const menu_item* chosen = m.run(
      "Welcome! Arrows move in this menu. Page up or page down raise or lower the music, return activates the "
      "selected option",
      true, 0);
  // A null item (Escape) is handled as "exit game".
  const std::string choice = chosen ? chosen->name : "exit";
  if (choice == "exit") {
    prefs::save_prefs();
    tools::exit();
  }
  // The run returns here and falls through to the main menu again at the end.
  if (choice == "start") game::start();
  if (choice == "testspeaks") speaker_test();
  if (choice == "shop") return {shop::shopmenu};
  if (choice == "help") return {helpmenu};
  if (choice == "scoreboard") return {viewscores};
  if (choice == "options") return {optionsmenu};
  if (choice == "newmotd") {
    // The stored hash is emptied before the check is forced with true.
    prefs::motdhash = "";
    update_checker::CheckForUpdates(true);
  }
  return {mainmenu};
}

screen optionsmenu() {
  auto m = setupmenu(false);
  m.add_item_tts("change display name", "name");
  // Offers 10 to 100 in steps of 10, starting at the current count.
  m.add_slider("Select number of scores to view on the scoreboard. Currently set to " +
                   std::to_string(prefs::numberofscores),
               "scores", true, 10, 100, 10, static_cast<double>(prefs::numberofscores));
  m.add_checkbox("enable logo at startup", "playlogo", true, tools::menu::convert_to_menu_state(prefs::playlogo));
  m.add_checkbox("show runs counter", "showruns", true, tools::menu::convert_to_menu_state(prefs::showruns));
  m.add_item_tts("clear data", "clear");
  m.add_item_tts("Go back", "back");
  const menu_item* chosen = m.run("Options menu. Use the standard keys to navigate this menu");
  if (!chosen || chosen->name == "back") return {mainmenu};
  const std::string& choice = chosen->name;
  // The slider's double value is truncated into the preference. It is not saved until exit.
  if (choice == "scores") prefs::numberofscores = static_cast<long long>(chosen->slider->value);
  if (choice == "name") ask_name();
  if (choice == "showruns" || choice == "playlogo") {
    // The chosen checkbox's state after the toggle decides the value, 1 or 0. The conditional
    // picks which preference is assigned, and both switches are saved at once.
    const long long on = chosen->state == item_states["checked"] ? 1 : 0;
    (choice == "showruns" ? prefs::showruns : prefs::playlogo) = on;
    prefs::save_prefs();
  }
  // Returns only if the player declined or the file stayed, and the options are then shown again.
  if (choice == "clear") clear_data();
  return {optionsmenu};
}

screen helpmenu() {
  auto m = setupmenu(false);
  m.add_item_tts("read the online manual", "manual");
  m.add_item_tts("sound tutorial", "stut");
  m.add_item_tts("play the tutorial", "tut");
  // The intro speaks the entry count, three here.
  const menu_item* chosen = m.run("Help menu. " + std::to_string(m.items.size()) + " items available");
  if (!chosen) return {mainmenu};
  if (chosen->name == "stut") return {learnsoundsmenu};
  if (chosen->name == "manual") {
    dlg("A page to the online manual will be opened on your web browser");
    // The browser call on every system: the address comes from a setting
    // that the environment can change, so it never reaches a command line.
    if (!platform::desktop::browser().open_url(manual_address())) dlg("The online manual could not be opened");
  }
  // The tutorial run is a game start with true; afterwards the help menu returns.
  if (chosen->name == "tut") game::start(true);
  return {helpmenu};
}

screen learnsoundsmenu() {
  // Enter only plays sounds here: lmc runs each turn, and select_with_enter is off so Enter does
  // not close the menu.
  auto m = setupmenu(true);
  m.callback = lmc;
  m.select_with_enter = false;
  m.add_item_tts("Collectable item", "itemswitch.ogg");
  m.add_item_tts("swinging blade", "blade.ogg");
  m.add_item_tts("A bomb falls from the sky", "bombfall.ogg");
  m.add_item_tts("A boulder is aproaching you", "boulder_loop.ogg");
  m.add_item_tts("A boulder is destroyed by a rock", "boulder_die.ogg");
  // Each entry's name is the file it plays. numbered draws the variant once, when the menu is
  // built, so "gate" might stay "gate2.ogg" until the menu is built again.
  m.add_item_tts("Locked gate", numbered("gate", 1, 2));
  m.add_item_tts("You open a door", numbered("gateopen", 1, 3));
  m.add_item_tts("You run into a door", "doorhit.ogg");
  m.add_item_tts("You pass a barrior", "passpoint.ogg");
  m.add_item_tts("You level up (its pitch is higher as you level your character)", "levelup.ogg");
  m.add_item_tts("Electricity hole", "loopelectric.ogg");
  m.add_item_tts("A firepit is near by", numbered("loopfire", 1, 3));
  m.add_item_tts("A lavapit is near by", "lava.ogg");
  m.add_item_tts("Wall indicator(its pitch is higher as you are closer to a wall)", "sonar.ogg");
  (void)m.run(
      "Use your standard menu keys to browse and hear descriptions of sounds, and press return to hear the focused "
      "sound",
      true, 0);
  // Stopped on leaving so a lesson does not keep playing into the help menu.
  globals::lsound().stop();
  return {helpmenu};
}

void lmc(tools::menu::menu& m) {
  // A position below 0 means nothing is focused, so Enter is ignored rather than used as an index.
  if (!dazuz::key_pressed(dazuz::K_RETURN) || m.position < 0) return;
  learn_sound(m.items[static_cast<std::size_t>(m.position)].name);
}

void learn_sound(const std::string& the_sound) {
  auto& lesson = globals::lsound();
  // Stopping first cuts off any lesson still playing before the new file loads.
  lesson.stop();
  lesson.load(the_sound);
  lesson.play();
}

screen viewscores() {
  auto m = setupmenu(false);
  // The result holds either an error text or the list of scores, numberofscores entries at most.
  const auto board = tools::get_scores("brisvane", prefs::numberofscores);
  if (const auto* error = std::get_if<std::string>(&board)) {
    dlg(*error);
    return {mainmenu};
  }
  int place = 0;
  for (const auto& entry : std::get<std::vector<tools::score>>(board)) {
    // Places count from 1 in the board's order.
    ++place;
    m.add_item_tts("In position " + std::to_string(place) + ": " + entry.name + " scored " +
                       std::to_string(entry.score_) + " points. " + entry.summary + ". This score will expire in " +
                       format_time(expiry_ms(entry.expireing_in)),
                   entry.name);
  }
  const menu_item* chosen = m.run("Viewing the top " + std::to_string(m.items.size()) + " scores");
  if (!chosen) return {mainmenu};
  // Copies the whole spoken line, not just the name.
  tools::clipboard_copy_text(chosen->text);
  dlg("copied");
  // The board is fetched anew: the chain shows the view again.
  return {viewscores};
}

int scorecountmenu() {
  auto m = setupmenu(false);
  // Ten entries, 10 through 100. Each name is its number, so stoi reads it back.
  for (int count = 10; count <= 100; count += 10) m.add_item_tts(std::to_string(count), std::to_string(count));
  const menu_item* chosen = m.run("Select the number of scores to view");
  return chosen ? std::stoi(chosen->name) : -1;
}

// Returns nothing: it is shown once and play resumes, outside the screen chain.
void cheatmenu() {
  auto m = setupmenu(false);
  m.add_item_tts("move your character", "move");
  m.add_item_tts("Set game level", "setlevel");
  m.add_item_tts("set running speed", "runningspeed");
  m.add_item_tts("get an item", "item");
  m.add_item_tts("cancel", "cancel");
  const menu_item* chosen = m.run("cheat menu");
  // Escape counts as cancel and says "ok".
  const std::string choice = chosen ? chosen->name : "cancel";
  if (choice == "cancel") {
    speak("ok");
    return;
  }
  // A cancelled box changes nothing and says nothing.
  if (choice == "runningspeed") {
    const auto answer = tools::InputBox(
        "speed", "Enter running speed (in milliseconds) can not be less than 40 ms and no more than 500 ms");
    if (!answer) return;
    // "abc" or an empty answer is rejected here, before the range is checked.
    if (!digits_only(*answer)) {
      tools::MessageBox("error", "invalid input");
      return;
    }
    // Digits beyond 64 bits are a pace above 500 all the same.
    const auto pace = whole_number(*answer);
    // "0400" gives 400 and is accepted, while "30" is too low. Twenty nines pass digits_only but
    // have no value, so they get the range message.
    if (!pace || *pace < 40 || *pace > 500) {
      tools::MessageBox("error", "The running speed can not be less than 40 ms and can not go above 500 ms");
      return;
    }
    // Only walktime changes; oldwalktime keeps its value.
    player::walktime = *pace;
  }
  if (choice == "move") {
    const auto x = tools::InputBox("x coordinate", "Enter new X-new-value");
    if (!x) return;
    const auto y = tools::InputBox("Y coordinate", "Enter y-new-value");
    if (!y) return;
    // Both boxes are asked before either answer is checked, and any cancel or rejection leaves
    // both coordinates as they were.
    if (!digits_only(*x) || !digits_only(*y)) {
      tools::MessageBox("error", "Invalid input");
      return;
    }
    if (!within_limit(*x) || !within_limit(*y)) {
      tools::MessageBox("error", "The coordinates can not go above " + std::to_string(cheat_limit));
      return;
    }
    // within_limit passed, so whole_number surely has a value here.
    player::loc.x = *whole_number(*x);
    player::loc.y = *whole_number(*y);
  }
  if (choice == "setlevel") {
    const auto answer = tools::InputBox("Level", "Enter level to go to");
    if (!answer) return;
    if (!digits_only(*answer)) {
      tools::MessageBox("Error", "Invalid input");
      return;
    }
    if (!within_limit(*answer)) {
      tools::MessageBox("Error", "The game level can not go above " + std::to_string(cheat_limit));
      return;
    }
    player::level = *whole_number(*answer);
    speak("Done");
  }
  if (choice == "item") {
    const auto name = tools::InputBox("item", "Give yourself what?");
    if (!name) return;
    const auto answer =
        tools::InputBox("amount of " + *name + "?", "Enter how many " + *name + "s you want to give yourself");
    if (!answer) return;
    // Any whole number up to the 64-bit maximum is taken, without cheat_limit; an empty or
    // non-digit answer is refused.
    const auto amount = whole_number(*answer);
    if (!amount) {
      tools::MessageBox("error", "Invalid input");
      return;
    }
    inventory::inv.give(*name, *amount);
    speak("done!");
  }
}

}  // namespace core::menus

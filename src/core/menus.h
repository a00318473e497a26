// The game's menus: the main menu with the speaker test, the options, help
// with the sound tutorial, the scoreboard view, and the test build's cheat
// menu.
//
// The menus lead from one to the next and never back: each shows itself,
// acts on the choice and hands back the screen that follows, and one loop
// (show_screens) shows them in turn, so the call stack stays one menu deep
// however long the player plays. The chain ends only with the program: the
// main menu's "exit game" or Escape, clearing the data, the update check's
// exits, or the window closed.
#pragma once

#include <functional>
#include <string>

#include "tools/menu.h"

namespace core::menus {

// One screen of the chain: showing it hands back the screen that follows.
// A menu function shows itself once; only show_screens goes on to the next,
// so calling one and dropping what it hands back ends the chain there.
struct [[nodiscard]] screen {
  std::function<screen()> show;  // empty: the chain ends here
};

// Shows `first`, then every screen handed back in turn, until one is empty.
// The program enters the menus with show_screens({mainmenu}).
void show_screens(screen first);
// How many screens are being shown at this moment: 1 inside the chain
// however long it has run, 0 outside it.
int screens_under_way();

// The main menu. Escape and "exit game" save the preferences and end the
// program; every other choice leads on to its menu, or back here after a
// run, the speaker test or the message of the day.
screen mainmenu();
// Changes the display name, the scoreboard count and the two start-up
// switches, or clears the data (which ends the program). Back: the main menu.
screen optionsmenu();
// The online manual, the sound tutorial and the tutorial run. Back: the
// main menu.
screen helpmenu();
// Every lesson sound named, Enter plays the focused one. Back: the help menu.
screen learnsoundsmenu();
// The board's best entries; Enter copies one to the clipboard and fetches
// the board again. Back (or a board that cannot be had): the main menu.
screen viewscores();

// The sound tutorial's per-turn hook: Enter this frame plays the focused
// entry's sound (its name is the file).
void lmc(tools::menu::menu& m);
// Plays the file once on the one lesson sound, stopping what it played.
void learn_sound(const std::string& the_sound);

// Asks for a scoreboard count: 10 to 100, or -1 on Escape.
int scorecountmenu();

// The test build's cheat menu: moves the player, sets the level or the
// pace, gives items. Returns to the run when done or cancelled.
void cheatmenu();

}  // namespace core::menus

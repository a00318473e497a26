// How every game menu sounds, decided in one place, and the game's two-way
// question built on it.
#pragma once

#include <string>

#include "tools/menu.h"

namespace core::menustuff {

// A new menu with no entries, dressed as the game's menus are: the looping
// "menu_music.ogg" (loaded only with `mus`), faded out when the menu
// returns; "menu_move.ogg" on moving, "menu_select.ogg" on Enter,
// "menu_back.ogg" on Escape. The caller adds its entries and runs it.
tools::menu::menu setupmenu(bool mus = true);

// Asks `prompt` (spoken as the intro, no answer focused at first: Down
// reaches option1, Up option2) and blocks until the player answers: 1 for
// option1, 2 for option2 or Escape. With play_indication_sound the cue
// "menu_question.ogg" starts first through the game sound pool.
int yes_no(const std::string& prompt, const std::string& option1 = "yes", const std::string& option2 = "no",
           bool play_indication_sound = true);

}  // namespace core::menustuff

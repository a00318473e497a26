// The message of the day: the game's update check stores the server's
// message in webmotd, then copmotd shows it once. The message last shown is
// remembered in the preference core::prefs::motdhash (the whole text), which
// reaches the save file with the next save of the preferences.
#pragma once

#include <string>

namespace tools::motd {

// The current message of the day; "" until the update check stores one.
extern std::string webmotd;

// When webmotd is not empty and differs from motdhash (exact texts): plays
// "newmotd.ogg" to its end, shows webmotd with dlg (blocking until the
// player closes it) and remembers it in motdhash. Otherwise does nothing:
// an empty message is never shown and never replaces the remembered one.
// Saves nothing.
void copmotd();

}  // namespace tools::motd

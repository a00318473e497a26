// The start-up sequence, from a loaded set of modules to the main menu, and
// the program's catch-all for whatever fails on the way or later.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace core::main {

// The program's steps before the catch-all: the shared state with the
// engine, the dialogs with the speech output, the boxes, then `compiled`
// false. Gives 0 when all is in place; otherwise the exit status 1, after
// the failure's report on err. Boxes that cannot be shown end the program
// the same way, with one line naming the cause: the name prompt, the error
// box and the test build's questions have nowhere else to go.
int prepare(std::ostream& err);

// Opens the sound pack (p + "/sounds.dat", or "sounds.dat" in the working
// folder when p is empty), shows the window, loads the preferences, plays
// the logo (playlogo 1), sets the macOS voice's rate, fills the shop, checks
// for updates, shows a new message of the day, asks for a display name while
// it is empty, welcomes a first-time player, records the download
// achievement, warns a test build's player, then enters the main menu, where
// the game lives until it ends. Catches nothing and saves nothing.
void run(const std::string& p = "");

// Runs body and gives the process's exit status. A requested end of the
// program passes quietly with its status. Any other failure is reported: on
// the standard error stream, then in "bd_errors.log" in ~/Documents (the
// folder made when missing, the file replaced), then in a box titled
// "error" that asks the player to send the log (shown even when the log
// could not be written); the status is then 1. No report carries the pack
// or save key.
int guarded(const std::function<void()>& body);

// The report of the failure being handled (call inside a catch block): an
// empty line, then the failure's kind and message. Keys are blanked out.
std::string failure_report();

}  // namespace core::main

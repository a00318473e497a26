// Modal dialogs for a player who listens: dlg speaks a message after a short
// cue and waits for Enter; dlg_play plays a recorded clip until it ends or
// the player dismisses it; extended_dialogs runs a sequence of messages and
// clips between an opening and a closing cue. Each call blocks, pumping the
// engine's events, so the window stays responsive (closing it ends the
// program from inside the pump).
//
// Sounds played: "dlg.ogg" (cue of every dlg, through the game sound pool
// core::globals::p()), "dlgstart.ogg" and "dlgend.ogg" (the cues of a
// sequence). A sound that cannot be found plays nothing.
#pragma once

#include <string>
#include <vector>

#include "dazuz/audio/bass/sound.h"

namespace tools::dlgs {

// The one sound every dlg_play loads its clip into; made on first use (which
// loads the shared game state, and with it the engine, first).
dazuz::audio::bass::Sound& dlgaudio();
// Drops dlgaudio and its clip (tests; before the engine stops).
void reset();

// Plays the cue, speaks the message (after speech under way) and waits:
// Enter, or A held, closes it; C copies the message to the clipboard and
// says so; an arrow key says the message again, interrupting, with
// ". Press enter to continue". Every other key is ignored.
void dlg(const std::string& message);

// Plays the clip once and waits for its end; with allow_to_dismiss, Enter
// ends it early (faded to -30 dB at fadespeed ms per step first, with fade).
// A clip that cannot be loaded returns at once.
void dlg_play(const std::string& fn, bool fade = true, double fadespeed = 30, bool allow_to_dismiss = true);

// Between the opening and the closing cue (each played to its end), each
// item in order: "" is skipped, "audio::<name>[::...]" plays the clip
// <name> with dlg_play's defaults, anything else is shown with dlg.
// A list's items are taken as they stand (the delimiter is not used).
void extended_dialogs(const std::vector<std::string>& sequence, const std::string& delimiter = "\r\n");
// One text, cut at every delimiter (empty pieces kept, then skipped).
void extended_dialogs(const std::string& sequence, const std::string& delimiter = "\r\n");

}  // namespace tools::dlgs

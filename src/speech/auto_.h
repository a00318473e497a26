// The one way the game's sentences reach the player. On macOS they go to the
// module's system voice v(); everywhere else to the automatic output (here the
// engine's speech selector: the speech log, speech-dispatcher, then the
// espeak-ng voice), asked afresh for every sentence.
#pragma once

#include <string>

#include "speech/SAPI.h"

namespace speech::auto_ {

// Speaks the text and returns at once; `interrupt` cuts off speech in
// progress first. Failures of the output reach the caller.
void speak(const std::string& text, bool interrupt = true);

// The module's system voice, made on first use and kept until the program
// ends (spoken through on macOS only; the game sets its rate there).
SAPI::tts_voice& v();
// Drops the voice, so the next v() makes a new one (tests).
void reset_voice();

}  // namespace speech::auto_

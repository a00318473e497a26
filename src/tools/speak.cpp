/*
 * Forwards the text and the interrupt flag unchanged to speech::auto_::speak.
 */
#include "tools/speak.h"

#include "speech/auto_.h"

namespace tools {

void speak(const std::string& text, bool interrupt) { speech::auto_::speak(text, interrupt); }

}  // namespace tools

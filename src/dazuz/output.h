// The engine's speech object: the automatic selector, which speaks through
// the first active speech output (platform/speech). The engine's own menu and
// text box speak through it; the game uses its own speech helpers.
#pragma once

#include "platform/speech/selector.h"

namespace dazuz {

// The one speech object, made on first use and never replaced:
//   dazuz::output().speak(text, interrupt)  and  dazuz::output().output(text, interrupt)
platform::speech::Selector& output();

}  // namespace dazuz

// The tools library's own speech: the same as speech::auto_::speak, except
// that by default the text follows whatever is being said.
#pragma once

#include <string>

namespace tools {

void speak(const std::string& text, bool interrupt = false);

}  // namespace tools

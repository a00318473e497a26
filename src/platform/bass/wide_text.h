// UTF-8 and wide-character (UTF-32 on this platform) text for the layer's
// BASS_UNICODE file names.
#pragma once

#include <string>

namespace platform::bass {

// Invalid sequences become U+FFFD.
std::wstring wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::wstring& text);

}  // namespace platform::bass

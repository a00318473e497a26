/*
 * Converts between UTF-8 and wchar_t strings through char32_t code points, copied one per wide
 * character, which the size check below requires.
 */
#include "platform/bass/wide_text.h"

#include "platform/utf8.h"

namespace platform::bass {

static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide file names are UTF-32 here");

std::wstring wide_from_utf8(const std::string& text) {
  std::u32string chars = utf8::decode(text);
  return std::wstring(chars.begin(), chars.end());
}

std::string utf8_from_wide(const std::wstring& text) {
  return utf8::encode(std::u32string(text.begin(), text.end()));
}

}  // namespace platform::bass

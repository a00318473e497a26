// UTF-8 checks and conversions shared by the whole program: text helpers count
// characters (code points), the save-data reader refuses malformed text.
#pragma once

#include <string>
#include <string_view>

namespace platform::utf8 {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool valid(std::string_view bytes);

// Code points of the bytes; each byte of a malformed sequence becomes U+FFFD.
std::u32string decode(std::string_view bytes);

// The text with every byte of a malformed sequence and every control
// character but tab, line feed and carriage return (C0, DEL, C1) replaced by
// U+FFFD: what outside input becomes before it is spoken or shown.
std::string printable(std::string_view bytes);

// UTF-8 bytes of the code points. A value that is not a Unicode scalar value
// is written as U+FFFD.
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t c);

// True for a Unicode scalar value (a code point that UTF-8 can hold).
constexpr bool is_scalar(long long c) {
  return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace platform::utf8

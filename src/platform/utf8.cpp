/*
 * Validates, decodes and encodes UTF-8 around one decoder, sequence_at. valid stops at the first
 * sequence it rejects, while decode steps past one byte and emits U+FFFD. printable decodes the
 * bytes, blanks control characters and encodes the result again.
 */
#include "platform/utf8.h"

namespace platform::utf8 {
namespace {

// Length of the well-formed sequence at s[i], and its code point; 0 when the
// bytes there do not start one.
std::size_t sequence_at(std::string_view s, std::size_t i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t n;
  char32_t c;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the input is malformed: a three-byte lead 0xE2 as the last
  // byte gives 0.
  if (s.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms fail the minimum: 0xC0 0x80 decodes to 0, which is below 0x80, so it is
  // rejected. Surrogates fail is_scalar.
  if (c < min || !is_scalar(c)) return 0;
  out = c;
  return n;
}

}  // namespace

bool valid(std::string_view bytes) {
  char32_t c;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_at(bytes, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::u32string decode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  char32_t c;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_at(bytes, i, c);
    if (n == 0) {
      out.push_back(U'\uFFFD');
      // Only one byte is skipped, so a truncated sequence yields one U+FFFD for its lead and one
      // for each stray continuation byte after it.
      ++i;
    } else {
      out.push_back(c);
      i += n;
    }
  }
  return out;
}

void append(std::string& out, char32_t c) {
  if (!is_scalar(c)) c = U'\uFFFD';
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Four bytes cover U+10000 to U+10FFFF. The is_scalar check above caps c at 0x10FFFF, so this
    // lead byte is at most 0xF4.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append(out, c);
  return out;
}

std::string printable(std::string_view bytes) {
  std::u32string chars = decode(bytes);
  for (char32_t& c : chars) {
    // C0 is below 0x20, DEL is 0x7F and C1 is 0x80 to 0x9F.
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (control && c != '\t' && c != '\n' && c != '\r') c = 0xFFFD;
  }
  return encode(chars);
}

}  // namespace platform::utf8

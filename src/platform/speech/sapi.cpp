/*
 * Keeps the installed speech platform, making the espeak-ng one on first use, and splits a leading
 * pitch element off texts.
 */
#include "platform/speech/sapi.h"

#include <algorithm>
#include <cctype>

#include "platform/speech/sapi_espeak.h"

namespace platform::speech::sapi {

namespace {

std::shared_ptr<Platform>& slot() {
  static std::shared_ptr<Platform> p;
  return p;
}

}  // namespace

Platform& platform() {
  auto& p = slot();
  if (!p) p = make_espeak_platform();
  return *p;
}

void set_platform(std::shared_ptr<Platform> p) { slot() = std::move(p); }

// Up to six digits after an optional minus are read, so "<pitch absmiddle='-12'>hi" gives pitch
// -10 after clamping and text "hi". More digits, no digits or a missing "'>" leave the whole text
// at pitch 0.
MarkedText parse_pitch_markup(const std::string& text) {
  static const std::string open = "<pitch absmiddle='";
  if (text.compare(0, open.size(), open) != 0) return {0, text};
  std::size_t i = open.size();
  const std::size_t start = i;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < text.size() && i - digits < 6 && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == digits || text.compare(i, 2, "'>") != 0) return {0, text};
  const int n = std::stoi(text.substr(start, i - start));
  return {std::clamp(n, -10, 10), text.substr(i + 2)};
}

}  // namespace platform::speech::sapi

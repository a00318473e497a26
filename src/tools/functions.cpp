/*
 * Gathers the game's small helpers: wrappers that pass boxes to the process-wide Boxes, reach the
 * desktop, clipboard and environment, and pause or end the process; text functions that decode
 * UTF-8 to code points so positions and counts are in characters; hex and base64 conversions whose
 * decoders refuse output that is not UTF-8; a timed fade that always stops and closes its sound;
 * and wait_for_request, which runs a slow request while the window keeps pumping events and then
 * discards key state gathered meanwhile.
 */
#include "tools/functions.h"

#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "dazuz/dazuz.h"
#include "dazuz/errors.h"
#include "dazuz/utils/number_to_words.h"
#include "dazuz/utils/timer.h"
#include "platform/background.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "tools/boxes.h"
#include "platform/utf8.h"

namespace tools {
namespace utf8 = platform::utf8;

// ---------------------------------------------------------------------------
// Boxes and desktop helpers
// ---------------------------------------------------------------------------

std::optional<std::string> InputBox(const std::string& title, const std::string& text) {
  return boxes().input(title, text);
}

void MessageBox(const std::string& title, const std::string& text) { boxes().message(title, text); }

// Both folders are only named under the home folder; neither is created nor checked.
std::string get_documents_folder() { return platform::desktop::home_folder() + "/Documents"; }
std::string get_downloads_folder() { return platform::desktop::home_folder() + "/Downloads"; }

void clipboard_copy_text(const std::string& text) { platform::desktop::clipboard().set_text(text); }
std::string clipboard_read_text() { return platform::desktop::clipboard().get_text(); }

void exit() { platform::end_process(0); }

// Only the real user id is checked: root counts, nothing else does.
bool is_admin() { return ::getuid() == 0; }

bool wait(double miliseconds) {
  // NaN, infinite and negative waits return false without sleeping; zero sleeps for no time and
  // returns true.
  if (!std::isfinite(miliseconds) || miliseconds < 0) return false;
  platform::sleep(miliseconds / 1000.0);
  return true;
}

std::optional<std::string> read_environment_variable(const std::string& variable) {
  // A set but empty variable gives an empty string, distinct from the no value of an unset one.
  if (const char* v = std::getenv(variable.c_str())) return std::string(v);
  return std::nullopt;
}

std::optional<std::string> number_to_words(long long number) { return dazuz::utils::number_to_words(number); }

// ---------------------------------------------------------------------------
// Text and number conversions
// ---------------------------------------------------------------------------

namespace {

using text = std::u32string;

// Every position and count below works on these code points, not on bytes.
text chars(const std::string& s) { return utf8::decode(s); }
std::string bytes(const text& t) { return utf8::encode(t); }

// Python-style slice of t from a to b.
text slice(const text& t, std::optional<long long> a, std::optional<long long> b) {
  // Negative ends count back from the end, then both are clamped to 0..n: with 5 characters, a =
  // -2 and no b give 3..5, the last two; a = 7 clamps to 5 and gives empty.
  const auto n = static_cast<long long>(t.size());
  auto bound = [n](std::optional<long long> p, long long missing) {
    long long v = p.value_or(missing);
    if (v < 0) v += n;
    return v < 0 ? 0 : (v > n ? n : v);
  };
  const long long lo = bound(a, 0);
  const long long hi = bound(b, n);
  if (lo >= hi) return {};
  return t.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo));
}

long long length(const text& t) { return static_cast<long long>(t.size()); }

// Unicode character classes and case mappings from the C library's UTF-8
// tables; ASCII rules when that locale is missing.
locale_t unicode_locale() {
  // Made once per process; when C.UTF-8 is missing it holds null and every classifier below takes
  // its ASCII branch.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}
bool is_alpha(char32_t c) {
  if (auto loc = unicode_locale()) return iswalpha_l(static_cast<wint_t>(c), loc);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Only ASCII 0 to 9 count as digits, whatever the locale.
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t lower(char32_t c) {
  if (auto loc = unicode_locale()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
  return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}
char32_t upper(char32_t c) {
  if (auto loc = unicode_locale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
  return (c >= 'a' && c <= 'z') ? c - 32 : c;
}
bool is_upper(char32_t c) {
  if (auto loc = unicode_locale()) return iswupper_l(static_cast<wint_t>(c), loc);
  return c >= 'A' && c <= 'Z';
}
bool is_lower(char32_t c) {
  if (auto loc = unicode_locale()) return iswlower_l(static_cast<wint_t>(c), loc);
  return c >= 'a' && c <= 'z';
}
// Title case: a cased letter that both case mappings change (such as U+01C5).
bool is_title(char32_t c) { return lower(c) != c && upper(c) != c; }

template <typename Pred>
bool all_of_nonempty(const std::string& s, Pred pred) {
  // An empty string fails every class rather than passing vacuously.
  const text t = chars(s);
  if (t.empty()) return false;
  for (char32_t c : t)
    if (!pred(c)) return false;
  return true;
}

template <typename Map>
std::string map_chars(const std::string& s, Map map) {
  text t = chars(s);
  for (auto& c : t) c = map(c);
  return bytes(t);
}

constexpr char hex_digits[] = "0123456789abcdef";

// -1 marks anything but a hex digit; both letter cases are accepted.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char b64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decoders can produce any bytes; those that are not valid UTF-8 throw InvalidValue naming the
// caller.
std::string checked_text(std::string bytes_read, const char* what) {
  if (!utf8::valid(bytes_read)) throw dazuz::InvalidValue(std::string(what) + ": the bytes are not UTF-8 text");
  return bytes_read;
}

}  // namespace

long long string_len(const std::string& the_string) { return length(chars(the_string)); }

std::string string_reverse(const std::string& the_string) {
  text t = chars(the_string);
  return bytes(text(t.rbegin(), t.rend()));
}

std::string string_left(const std::string& the_string, long long count) {
  const text t = chars(the_string);
  if (count <= 0) return "";
  // A count past the end returns the input as it stands.
  if (count > length(t)) return the_string;
  return bytes(slice(t, std::nullopt, count));
}

std::string string_right(const std::string& the_string, long long count) {
  const text t = chars(the_string);
  if (count > length(t)) return "";
  return bytes(slice(t, count, std::nullopt));
}

std::string string_mid(const std::string& the_string, long long start_position, long long count) {
  const text t = chars(the_string);
  if (count < 1) return "";
  if (count > length(t)) return bytes(slice(t, start_position, std::nullopt));
  if (start_position < 1) return bytes(slice(text(t.rbegin(), t.rend()), start_position, count));
  if (start_position > length(t)) return "";
  return bytes(slice(t, start_position, count));
}

std::string string_trim_left(const std::string& the_string, long long count) {
  const text t = chars(the_string);
  if (count < 1) return the_string;
  // Drops count characters from the front; a count equal to the length leaves nothing.
  if (count > length(t)) return "";
  return bytes(slice(t, count, std::nullopt));
}

std::string string_trim_right(const std::string& the_string, long long count) {
  const text t = chars(the_string);
  if (count < 1) return the_string;
  if (count > length(t)) return "";
  // The end is length minus count: "hello" with 2 keeps "hel".
  return bytes(slice(t, std::nullopt, length(t) - count));
}

long long string_contains(const std::string& the_string, const std::string& the_search) {
  const text t = chars(the_string);
  // The position counts characters from 0; -1 when absent, and an empty search finds 0.
  const auto pos = t.find(chars(the_search));
  return pos == text::npos ? -1 : static_cast<long long>(pos);
}

std::string string_replace(const std::string& the_string, const std::string& the_search,
                           const std::string& replacement, bool replace_all) {
  if (the_search.empty()) {
    // The empty text occurs before every character and at the end.
    if (!replace_all) return replacement + the_string;
    std::string out = replacement;
    for (char32_t c : chars(the_string)) {
      utf8::append(out, c);
      out += replacement;
    }
    return out;
  }
  // Whole UTF-8 sequences only match whole sequences, so byte search is exact.
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const auto at = the_string.find(the_search, from);
    if (at == std::string::npos) break;
    out.append(the_string, from, at - from);
    out += replacement;
    // The search resumes after the match, so inserted text is never searched again and matches
    // never overlap.
    from = at + the_search.size();
    if (!replace_all) break;
  }
  out.append(the_string, from, std::string::npos);
  return out;
}

std::vector<std::string> string_split(const std::string& the_string, const std::string& the_delimiter) {
  // An empty delimiter would match everywhere, so it is refused.
  if (the_delimiter.empty()) throw dazuz::InvalidValue("empty separator");
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (;;) {
    const auto at = the_string.find(the_delimiter, from);
    if (at == std::string::npos) break;
    pieces.push_back(the_string.substr(from, at - from));
    from = at + the_delimiter.size();
  }
  // The tail is always added: "a,,b" on "," gives "a", "", "b", and an empty string gives one
  // empty piece.
  pieces.push_back(the_string.substr(from));
  return pieces;
}

bool string_is_alphabetic(const std::string& the_string) { return all_of_nonempty(the_string, is_alpha); }

bool string_is_alphanumeric(const std::string& the_string) {
  return all_of_nonempty(the_string, [](char32_t c) { return is_alpha(c) || is_digit(c); });
}

bool string_is_digits(const std::string& the_string) { return all_of_nonempty(the_string, is_digit); }

bool string_is_lower_case(const std::string& the_string) {
  bool cased = false;
  for (char32_t c : chars(the_string)) {
    // Any upper or title case letter rejects the string; other characters are ignored, but one
    // lower case letter is needed: "abc1" passes, "123" does not.
    if (is_upper(c) || is_title(c)) return false;
    if (is_lower(c)) cased = true;
  }
  return cased;
}

std::string string_to_lower_case(const std::string& the_string) { return map_chars(the_string, lower); }
std::string string_to_upper_case(const std::string& the_string) { return map_chars(the_string, upper); }

long long string_to_number(const std::string& the_string) {
  long long value = 0;
  // Every result but ok gives 0, so a failure cannot be told from a zero.
  return dazuz::utils::read_whole_number(the_string, value) == dazuz::utils::whole_text::ok ? value : 0;
}

std::string string_to_hex(const std::string& the_string) {
  std::string out;
  out.reserve(the_string.size() * 2);
  for (unsigned char b : the_string) {
    // Each byte becomes two lower case digits, high nibble first: "A", byte 0x41, gives "41".
    out.push_back(hex_digits[b >> 4]);
    out.push_back(hex_digits[b & 15]);
  }
  return out;
}

std::string hex_to_string(const std::string& hex) {
  // An odd length or any non-hex digit throws InvalidValue before anything is returned.
  if (hex.size() % 2 != 0) throw dazuz::InvalidValue("hex_to_string: an odd number of digits");
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hex_value(hex[i]);
    const int lo = hex_value(hex[i + 1]);
    if (hi < 0 || lo < 0) throw dazuz::InvalidValue("hex_to_string: not a hexadecimal digit");
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return checked_text(std::move(out), "hex_to_string");
}

std::string string_base64_encode(const std::string& string) {
  std::string out;
  // Four characters per started group of three bytes: 5 bytes reserve 8.
  out.reserve((string.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(string[k]); };
  for (; i + 3 <= string.size(); i += 3) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(b64_alphabet[(v >> shift) & 63]);
  }
  const std::size_t rest = string.size() - i;
  if (rest > 0) {
    // The last one or two bytes are filled out with zero bits and '=': "Ma" gives "TWE=", "M"
    // gives "TQ==".
    const unsigned v = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
    out.push_back(b64_alphabet[(v >> 18) & 63]);
    out.push_back(b64_alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? b64_alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string string_base64_decode(const std::string& string) {
  // Built at compile time: -1 for every byte outside the alphabet, else its 6-bit value.
  static constexpr auto table = [] {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = -1;
    for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(b64_alphabet[k])] = static_cast<signed char>(k);
    return t;
  }();
  const auto bad = [] { return dazuz::InvalidValue("string_base64_decode: not base64"); };
  // Input must come in whole groups of four; padding cannot be left off.
  if (string.size() % 4 != 0) throw bad();
  std::string out;
  out.reserve(string.size() / 4 * 3);
  for (std::size_t i = 0; i < string.size(); i += 4) {
    const bool last = i + 4 == string.size();
    int pad = 0;
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = string[i + k];
      // '=' is accepted only third or fourth in the last group; it still shifts v so the real
      // bytes stay aligned, and any letter after it fails the pad check.
      if (c == '=' && last && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      const int d = table[static_cast<unsigned char>(c)];
      if (d < 0 || pad > 0) throw bad();
      v = (v << 6) | static_cast<unsigned>(d);
    }
    out.push_back(static_cast<char>(v >> 16));
    // One pad drops the last byte of the group, two drop the last two.
    if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 255));
    if (pad < 1) out.push_back(static_cast<char>(v & 255));
  }
  return checked_text(std::move(out), "string_base64_decode");
}

std::string ascii_to_character(long long code) {
  if (!utf8::is_scalar(code)) throw dazuz::InvalidValue("ascii_to_character: not a Unicode character");
  std::string out;
  utf8::append(out, static_cast<char32_t>(code));
  return out;
}

long long character_to_ascii(const std::string& character) {
  const text t = chars(character);
  // Exactly one code point is required, so "é" gives 233 though it takes two bytes.
  if (t.size() != 1)
    throw dazuz::TypeError("character_to_ascii() expected a character, but string of length " +
                           std::to_string(t.size()) + " found");
  return static_cast<long long>(t[0]);
}

std::string number_to_hex_string(long long number) {
  unsigned long long magnitude =
      number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
  std::string digits;
  // The do-while gives zero one digit, "0x0"; -255 gives "-0xff".
  do {
    digits.insert(digits.begin(), hex_digits[magnitude & 15]);
    magnitude >>= 4;
  } while (magnitude != 0);
  return (number < 0 ? "-0x" : "0x") + digits;
}

// ---------------------------------------------------------------------------
// Fade-out
// ---------------------------------------------------------------------------

void fade_sound(dazuz::audio::bass::Sound& handle, double time_per_fade) {
  // kSilence is the floor where the fade stops; kTurnMs caps each sleep so events keep being
  // pumped between steps.
  constexpr int kSilence = -100;
  constexpr double kTurnMs = 5;
  dazuz::utils::timer::Timer timer;
  // Without a stream the volume never moves; below -100 dB it is already out.
  while (handle.is_active() && handle.volume() > kSilence) {
    dazuz::process_events();
    // One decibel per time_per_fade as the timer measures it; from 0 dB the fade takes 100 steps
    // to reach -100.
    if (timer.elapsed() >= time_per_fade) {
      timer.restart();
      const int before = handle.volume();
      handle.volume(before - 1);
      // A volume that does not follow the step would hold the fade for ever.
      if (handle.volume() >= before) break;
    }
    // Between passes it sleeps as a menu turns, never past the next step.
    const double until_step = time_per_fade - static_cast<double>(timer.elapsed());
    if (until_step > 0) platform::sleep(std::min(until_step, kTurnMs) / 1000.0);
  }
  // Whichever way the loop stops, the sound is stopped and closed.
  handle.stop();
  handle.close();
}

// ---------------------------------------------------------------------------
// Requests that can take seconds
// ---------------------------------------------------------------------------

namespace detail {

void wait_for_request(std::function<void(const std::atomic<bool>& abandoned)> request) {
  // With no window or no running engine there are no events to pump, so the request runs on this
  // thread and its abandoned flag is never set.
  if (dazuz::window == nullptr || !dazuz::running) {
    const std::atomic<bool> stays{false};
    request(stays);
    return;
  }
  // The request goes to platform::background::run with a callback that pumps the engine's events,
  // so the window keeps answering while it works.
  platform::background::run(std::move(request), [] { dazuz::process_events(); });
  // What came in while waiting was for nobody.
  dazuz::current_key_pressed = -1;
  dazuz::current_key_released = -1;
}

}  // namespace detail

}  // namespace tools

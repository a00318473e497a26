// The tools' general functions: message and input boxes and desktop helpers,
// then text and number conversions, then the fade-out of a sound. Texts are UTF-8; lengths, counts and
// positions are in characters (code points), positions from 0.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dazuz/audio/bass/sound.h"

namespace tools {

// ---------------------------------------------------------------------------
// Boxes and desktop helpers
// ---------------------------------------------------------------------------

// Asks for one line of text in a modal box: the text entered (possibly empty)
// when confirmed, no value when cancelled or closed (or when no box can be
// shown on this display).
std::optional<std::string> InputBox(const std::string& title, const std::string& text);
// Shows a modal message and returns once the user has closed it.
void MessageBox(const std::string& title, const std::string& text);

// The user's home folder joined with "Documents" / "Downloads"; neither
// checked nor created.
std::string get_documents_folder();
std::string get_downloads_folder();

void clipboard_copy_text(const std::string& text);
// "" when the clipboard holds no text or cannot be reached.
std::string clipboard_read_text();

// Ends the program with status 0 through the one end-of-process path.
[[noreturn]] void exit();
// Whether the process runs with administrator rights (real user id 0).
bool is_admin();
// Sleeps miliseconds / 1000 seconds and answers true; a negative, infinite or
// NaN duration answers false at once. Events are not pumped meanwhile.
bool wait(double miliseconds);
// The variable's value, no value when it is not set.
std::optional<std::string> read_environment_variable(const std::string& variable);
// English cardinal words (see dazuz/utils/number_to_words.h); no value below
// 1 and from 1,000,000,000 on.
std::optional<std::string> number_to_words(long long number);

// ---------------------------------------------------------------------------
// Text and number conversions
// ---------------------------------------------------------------------------
// Slices follow one rule: a negative bound p stands for p + length, then is
// clamped into 0..length; a slice from a to b is empty unless a < b.

long long string_len(const std::string& the_string);
std::string string_reverse(const std::string& the_string);
// The first count characters ("" for count <= 0, all when count exceeds the length).
std::string string_left(const std::string& the_string, long long count);
// The text from position count on ("" when count exceeds the length); a
// negative count -k gives the last k characters.
std::string string_right(const std::string& the_string, long long count);
// count acts as an end position; a start below 1 slices the reversed text.
std::string string_mid(const std::string& the_string, long long start_position, long long count);
std::string string_trim_left(const std::string& the_string, long long count);
std::string string_trim_right(const std::string& the_string, long long count);
// Position of the first occurrence, 0 for an empty search, -1 when absent.
long long string_contains(const std::string& the_string, const std::string& the_search);
std::string string_replace(const std::string& the_string, const std::string& the_search,
                           const std::string& replacement, bool replace_all);
// Pieces between the delimiters, empty ones kept; an empty delimiter is an
// InvalidValue.
std::vector<std::string> string_split(const std::string& the_string, const std::string& the_delimiter);
bool string_is_alphabetic(const std::string& the_string);
bool string_is_alphanumeric(const std::string& the_string);
bool string_is_digits(const std::string& the_string);
bool string_is_lower_case(const std::string& the_string);
std::string string_to_lower_case(const std::string& the_string);
std::string string_to_upper_case(const std::string& the_string);
// The whole number in the text (white space around it and a sign allowed),
// 0 when the text is not one or does not fit 64 bits.
long long string_to_number(const std::string& the_string);
std::string string_to_hex(const std::string& the_string);
// Inverse of string_to_hex; an odd count, a non-hex character or bytes that
// are not UTF-8 are an InvalidValue.
std::string hex_to_string(const std::string& hex);
// Standard base64 (RFC 4648 alphabet, padded, no line breaks).
std::string string_base64_encode(const std::string& string);
// Characters outside the alphabet, bad padding or bytes that are not UTF-8
// are an InvalidValue.
std::string string_base64_decode(const std::string& string);
// A code point that is not a Unicode scalar value is an InvalidValue.
std::string ascii_to_character(long long code);
// A text of any length but one character is a TypeError.
long long character_to_ascii(const std::string& character);
// "0xff", "-0x1", "0x0".
std::string number_to_hex_string(long long number);

// ---------------------------------------------------------------------------
// Fade-out
// ---------------------------------------------------------------------------

// Lowers the volume 1 dB every time_per_fade ms down to -100 dB, pumping the
// engine's events on every pass (at most 5 ms apart), then stops the sound and
// frees its stream. Returns at once (stopping and freeing) when the sound
// holds no stream or is already at -100 dB or below.
void fade_sound(dazuz::audio::bass::Sound& handle, double time_per_fade);

// ---------------------------------------------------------------------------
// Requests that can take seconds
// ---------------------------------------------------------------------------

// Runs a request to the maker's server so that the game keeps its window: on
// a thread of its own, while this thread pumps the engine's events at least
// every 5 ms (so the desktop never finds the window hung, and a window close
// ends the program as it does anywhere else: the request is then told to give
// up through `abandoned`). Keys pressed meanwhile are not acted on: the wait
// leaves no press or release for the caller. Whatever the request throws is
// thrown here. With no window (nothing to keep answering) the request simply
// runs here. The request must own what it uses: capture by value.
template <class R>
R wait_for_request(std::function<R(const std::atomic<bool>& abandoned)> request);

namespace detail {
void wait_for_request(std::function<void(const std::atomic<bool>& abandoned)> request);
}  // namespace detail

template <class R>
R wait_for_request(std::function<R(const std::atomic<bool>& abandoned)> request) {
  // Shared with the request's thread, which may outlive this call.
  auto result = std::make_shared<std::optional<R>>();
  detail::wait_for_request([result, request = std::move(request)](const std::atomic<bool>& abandoned) {
    *result = request(abandoned);
  });
  return std::move(**result);
}

}  // namespace tools

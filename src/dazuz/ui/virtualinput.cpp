/*
 * Implements the spoken text-entry prompt. The text is a u32string with a cursor index, and the
 * editing methods change it and announce changes through speak_character. The whitelists decide
 * which typed text is accepted. run() clears the state and pumps engine events, passing each
 * key-down to handle_key_down. It records held keys in _key_times and posts synthetic KEYDOWN
 * events when their repeat is due, so the next pump returns them. The typed prompts wrap run():
 * they swap in a digit whitelist, which WhitelistRestore puts back on return or exception, and
 * they parse answers with to_integer.
 */
#include "dazuz/ui/virtualinput.h"

#include <algorithm>
#include <charconv>

#include "dazuz/dazuz.h"
#include "dazuz/errors.h"
#include "platform/clock.h"
#include "platform/utf8.h"

namespace dazuz::ui::virtualinput {
namespace {

// UTF-8 to code points and back (malformed bytes become U+FFFD).
using platform::utf8::decode;
using platform::utf8::encode;

// The printable ASCII characters in the order of the construction whitelist:
// digits, lower and upper letters, punctuation, then the six whitespace
// characters (space, tab, line feed, carriage return, vertical tab, form feed).
void add_range(std::vector<std::string>& out, char from, char to) {
  for (char c = from; c <= to; ++c) out.emplace_back(1, c);
}

std::vector<std::string> printable() {
  std::vector<std::string> out;
  add_range(out, '0', '9');
  add_range(out, 'a', 'z');
  add_range(out, 'A', 'Z');
  // '!' to '~' is all visible ASCII. The 62 letters and digits are already in the list, so 32
  // punctuation marks are added.
  for (char c = '!'; c <= '~'; ++c) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) out.emplace_back(1, c);
  }
  // With these the list holds 100 entries, carriage return and line feed among them.
  for (char c : {' ', '\t', '\n', '\r', '\v', '\f'}) out.emplace_back(1, c);
  return out;
}

// Whole numbers as the typed prompts read them: one or more ASCII digits,
// optionally after one "-". Anything else, or a number beyond 64 bits, is
// no number.
std::optional<long long> to_integer(std::string_view text) {
  // A lone "-" leaves digits empty, and "--5" fails the digit test; both give nullopt.
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  long long value = 0;
  // Parses the whole text, sign included, so "-0" gives 0. "9223372036854775808" reports an
  // out-of-range error and gives nullopt.
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Puts the caller's whitelist back when a typed prompt ends, however it ends.
class WhitelistRestore {
 public:
  // The caller's whitelist is copied now, so the object must be built before the whitelist is
  // changed.
  explicit WhitelistRestore(VirtualInput& input) : input_(input), saved_(input.whitelisted_characters) {}
  // Runs on normal return and during stack unwinding alike.
  ~WhitelistRestore() { input_.toggle_input_to_custom(saved_); }
  WhitelistRestore(const WhitelistRestore&) = delete;
  WhitelistRestore& operator=(const WhitelistRestore&) = delete;

 private:
  VirtualInput& input_;
  std::vector<std::string> saved_;
};

const VirtualInput::Callback& callback_at(const std::vector<VirtualInput::Callback>& callbacks, std::size_t i) {
  // A static empty callback lets an index past the end of the list still return a reference.
  static const VirtualInput::Callback none;
  return i < callbacks.size() ? callbacks[i] : none;
}

}  // namespace

// The cursor starts on the last character, not after it: for "abc" it is 2. The whitelist is the
// full 100-entry printable list.
VirtualInput::VirtualInput(const Options& options)
    : current_string(decode(options.initial_msg)),
      _cursor(std::max<long long>(0, static_cast<long long>(current_string.size()) - 1)),
      hidden(options.password),
      password_message(options.password_msg),
      repeating_characters(options.repeat_chars),
      repeating_keys(options.repeat_keys),
      can_exit(options.enter),
      can_escape(options.escape),
      whitelisted_characters(printable()),
      maximum_message_length(options.msg_length),
      initial_key_repeating_time(options.repeat_first_ms),
      repeating_increment(options.repeat_second_ms) {}

// ---------------------------------------------------------------------------
// Editing model

bool VirtualInput::is_at_character_limit() const {
  // should_break ends the prompt whatever the limit.
  if (should_break) return true;
  if (maximum_message_length == -1) return false;
  // With a limit of 5 the prompt ends when the fifth character goes in. A limit of 0 ends run
  // right after the message, with an empty text.
  return length() >= maximum_message_length;
}

std::string VirtualInput::current_text() const { return encode(current_string); }

void VirtualInput::current_text(std::string_view text) {
  current_string = decode(text);
  _cursor = std::max<long long>(0, length() - 1);
}

void VirtualInput::clear() {
  current_string.clear();
  _cursor = 0;
  _key_times.clear();
  // Held-key due times are measured from this restart.
  key_repeat_timer.restart();
}

void VirtualInput::move_in_string(long long value) {
  _cursor += value;
  // Clamps to 0 through length, where length is the end position after the last character.
  if (_cursor < 0) _cursor = 0;
  else if (_cursor > length()) _cursor = length();
}

std::string VirtualInput::get_character() const {
  // The end position returns "" before the range check.
  if (current_string.empty() || _cursor == length()) return "";
  if (_cursor < 0 || _cursor > length()) throw IndexError("string index out of range");
  return encode(std::u32string_view(current_string).substr(static_cast<std::size_t>(_cursor), 1));
}

void VirtualInput::insert_character(std::string_view character) {
  if (character.empty()) return;
  const std::u32string chars = decode(character);
  // A cursor at the end appends rather than inserts.
  if (_cursor >= 0 && _cursor < length()) {
    current_string.insert(static_cast<std::size_t>(_cursor), chars);
  } else {
    current_string += chars;
  }
  // Advances by code points: inserting "é" (two bytes) moves the cursor by one.
  _cursor += static_cast<long long>(chars.size());
  speak_character(character);
}

void VirtualInput::remove_character() {
  if (_cursor == 0) return;
  if (_cursor < 0 || _cursor > length()) throw IndexError("string index out of range");
  const auto before = static_cast<std::size_t>(_cursor - 1);
  // The character is read for speech before it is erased.
  speak_character(encode(std::u32string_view(current_string).substr(before, 1)));
  current_string.erase(before, 1);
  --_cursor;
}

void VirtualInput::speak_character(std::string_view character) {
  if (!repeating_characters) return;
  output().output(hidden ? password_message : std::string(character));
}

void VirtualInput::snap_to_top() {
  _cursor = 0;
  speak_character(get_character());
}

void VirtualInput::snap_to_bottom() {
  _cursor = length();
  speak_character(get_character());
}

void VirtualInput::toggle_input_to_letters() {
  whitelisted_characters.clear();
  add_range(whitelisted_characters, 'a', 'z');
  add_range(whitelisted_characters, 'A', 'Z');
}

void VirtualInput::toggle_input_to_digits(bool negative, bool decimal) {
  whitelisted_characters.clear();
  add_range(whitelisted_characters, '0', '9');
  if (negative) whitelisted_characters.emplace_back("-");
  if (decimal) whitelisted_characters.emplace_back(".");
}

void VirtualInput::toggle_input_to_all() {
  whitelisted_characters = printable();
  // Drops carriage return and line feed from the 100 entries, leaving 98.
  std::erase_if(whitelisted_characters, [](const std::string& c) { return c == "\r" || c == "\n"; });
}

void VirtualInput::toggle_input_to_custom(std::string_view characters) {
  whitelisted_characters.clear();
  // Each code point becomes one entry, so a multibyte character stays whole.
  for (char32_t c : decode(characters)) whitelisted_characters.push_back(encode(std::u32string(1, c)));
}

void VirtualInput::toggle_input_to_custom(const std::vector<std::string>& characters) {
  whitelisted_characters = characters;
}

bool VirtualInput::toggle_character_repetition() {
  repeating_characters = !repeating_characters;
  return repeating_characters;
}

// ---------------------------------------------------------------------------
// The prompt loop

bool VirtualInput::handle_key_down(int key, const std::string& text, std::string& result) {
  // When Return or Escape is not allowed, the key falls to the switch. There it reaches the
  // default case and is inserted only if its text is whitelisted.
  if (key == K_RETURN && can_exit) {
    result = current_text();
    return true;
  }
  if (key == K_ESCAPE && can_escape) {
    result.clear();
    return true;
  }
  switch (key) {
    case K_BACKSPACE: remove_character(); break;
    // Reads out the whole text, or only the password message while hidden.
    case K_TAB: output().speak(hidden ? password_message : current_text(), true); break;
    case K_LEFT:
      move_in_string(-1);
      speak_character(get_character());
      break;
    case K_RIGHT:
      move_in_string(1);
      speak_character(get_character());
      break;
    case K_HOME: snap_to_top(); break;
    case K_END: snap_to_bottom(); break;
    case K_F2:
      output().output(toggle_character_repetition() ? "Character repeat on" : "Character repeat off", false);
      break;
    default:
      // The key's text is compared whole against each entry.
      if (std::find(whitelisted_characters.begin(), whitelisted_characters.end(), text) !=
          whitelisted_characters.end()) {
        insert_character(text);
      }
  }
  return false;
}

void VirtualInput::post_due_repeats() {
  const long long now = key_repeat_timer.elapsed();
  for (auto& [key, held] : _key_times) {
    // A key pressed at 1000 ms with the default 500 ms delay is due at 1500. At 1500 a repeat is
    // posted and due becomes 1550.
    if (held.due > now) continue;
    // Advancing from the old due time, not from now, keeps repeats on a steady grid. At most one
    // repeat per key is posted per call.
    held.due += repeating_increment;
    Event repeat;
    repeat.type = KEYDOWN;
    repeat.key = key;
    repeat.unicode = held.text;
    post_event(repeat);
  }
}

std::string VirtualInput::run(const std::string& message, const Callback& callback) {
  output().speak(message, true);
  clear();
  while (!is_at_character_limit()) {
    const std::vector<Event> events = process_events();
    // The callback runs before this pass's events; a should_break it sets is seen at the next loop
    // check.
    if (callback) callback(*this);
    for (const Event& event : events) {
      if (event.type == KEYDOWN) {
        // The system's own key repetition is not used: held keys repeat
        // through the prompt's timer alone.
        if (event.repeat) continue;
        // A key already held keeps its due time, so the posted repeats do not reset it.
        const bool known = std::any_of(_key_times.begin(), _key_times.end(),
                                       [&](const auto& entry) { return entry.first == event.key; });
        if (repeating_keys && !known) {
          _key_times.emplace_back(event.key,
                                  KeyTime{key_repeat_timer.elapsed() + initial_key_repeating_time, event.unicode});
        }
        std::string result;
        // Returns at once; events later in this batch are not handled.
        if (handle_key_down(event.key, event.unicode, result)) return result;
      } else if (event.type == KEYUP) {
        // Releasing a key drops it, which stops its repeats.
        std::erase_if(_key_times, [&](const auto& entry) { return entry.first == event.key; });
      }
    }
    post_due_repeats();
    platform::sleep_ms(2);
  }
  // Reached through the character limit or should_break.
  return current_text();
}

// ---------------------------------------------------------------------------
// Typed prompts

std::optional<long long> VirtualInput::get_integer_input(const std::string& message, const Callback& callback,
                                                         bool negative, bool decimal) {
  WhitelistRestore restore(*this);
  toggle_input_to_digits(negative, decimal);
  // Escape gives "" and so nullopt. A decimal point is allowed in the whitelist, but "3.5" still
  // gives nullopt.
  return to_integer(run(message, callback));
}

std::vector<std::string> VirtualInput::get_list_input(const std::vector<std::string>& messages,
                                                      const std::vector<Callback>& callbacks) {
  std::vector<std::string> results;
  // When there are fewer callbacks than messages, the later prompts run without one.
  for (std::size_t i = 0; i < messages.size(); ++i) results.push_back(run(messages[i], callback_at(callbacks, i)));
  return results;
}

std::vector<long long> VirtualInput::get_integer_list_input(const std::vector<std::string>& messages,
                                                            const std::vector<Callback>& callbacks, bool negative,
                                                            bool decimal) {
  WhitelistRestore restore(*this);
  toggle_input_to_digits(negative, decimal);
  std::vector<long long> results;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto value = to_integer(run(messages[i], callback_at(callbacks, i)));
    // The numbers read before the failing answer are still returned.
    if (!value) break;
    results.push_back(*value);
  }
  return results;
}

}  // namespace dazuz::ui::virtualinput

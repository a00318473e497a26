// A text-entry prompt for programs used by ear: the line being typed is never
// shown; every typed or erased character, and the character the cursor moves
// onto, is spoken through the engine's speech object (or a password message
// in its place). The text is held as characters (code points): every position
// and length counts characters, not bytes. Texts going in and out are UTF-8.
//
// The editing operations are plain logic on the object; run() is the prompt
// loop that reads the keyboard through the engine's event pump, with key
// repeat of its own (repeats are posted back into the event queue, so the
// pump hands them out like typed keys). The typed prompts build on run().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dazuz/utils/timer.h"

namespace dazuz::ui::virtualinput {

// The construction options; any may be left out.
struct Options {
  std::string initial_msg = "";   // initial text
  bool password = false;          // hidden input
  std::string password_msg = "*"; // spoken in place of each character while hidden
  bool repeat_chars = true;       // speak characters as they are typed, erased and reached
  bool repeat_keys = false;       // a held key repeats
  bool enter = true;              // Enter ends the prompt
  bool escape = true;             // Escape cancels the prompt
  long long msg_length = -1;      // the prompt ends once the text is this long; -1: no limit
  long long repeat_first_ms = 500;  // press to first repeat
  long long repeat_second_ms = 50;  // between later repeats
};

class VirtualInput {
 public:
  // Called once per pass of the prompt loop with the object itself.
  using Callback = std::function<void(VirtualInput&)>;

  // A held key awaiting repeat: when its next repeat is due (milliseconds of
  // key_repeat_timer) and the text the key typed.
  struct KeyTime {
    long long due;
    std::string text;
  };

  explicit VirtualInput(const Options& options = {});

  // ---- state (public: callers and callbacks read and change it)
  std::u32string current_string;
  // Insertion point, 0 (before the first character) to the text's length.
  long long _cursor = 0;
  bool hidden = false;
  std::string password_message;
  bool repeating_characters = true;
  bool repeating_keys = false;
  bool can_exit = true;
  bool can_escape = true;
  // Set by a caller (typically the callback) to end the prompt; nothing here
  // ever sets it back.
  bool should_break = false;
  // The texts that typing may insert; one character each, normally.
  std::vector<std::string> whitelisted_characters;
  long long maximum_message_length = -1;
  // Held keys by key code, in the order they were pressed.
  std::vector<std::pair<int, KeyTime>> _key_times;
  utils::timer::Timer key_repeat_timer;
  long long initial_key_repeating_time = 500;
  long long repeating_increment = 50;

  // ---- editing model
  // Whether the prompt must end now: should_break, or a limit other than -1
  // that the text has reached (0 and other negative limits count as reached).
  bool is_at_character_limit() const;
  std::string current_text() const;
  // Replaces the text; the cursor goes on its last character (0 when empty).
  void current_text(std::string_view text);
  // Empties the text, cursor to 0, forgets held keys, restarts their timer.
  void clear();
  // Moves the cursor by value (negative: left), kept within the text.
  void move_in_string(long long value);
  // The character under the cursor, "" at the end or on an empty text.
  // A cursor beyond the end of a non-empty text (after current_string was
  // written directly) is an IndexError.
  std::string get_character() const;
  // Inserts the text at the cursor, moves the cursor past it and speaks it.
  // The empty text changes nothing.
  void insert_character(std::string_view character);
  // Speaks, then erases the character before the cursor; nothing at 0.
  void remove_character();
  // Speaks the character (or the password message while hidden) unless
  // character repetition is off.
  void speak_character(std::string_view character);
  void snap_to_top();
  void snap_to_bottom();

  // ---- whitelists: each replaces the whole list
  void toggle_input_to_letters();
  void toggle_input_to_digits(bool negative = false, bool decimal = false);
  // Printable ASCII without carriage return and line feed.
  void toggle_input_to_all();
  // Each character of the text, in order.
  void toggle_input_to_custom(std::string_view characters);
  void toggle_input_to_custom(const std::vector<std::string>& characters);
  // Flips repeating_characters and returns the new value.
  bool toggle_character_repetition();

  // ---- prompts
  // Speaks the message, then lets the user edit one line until Enter (the
  // text), Escape ("") or the character limit / should_break (the text).
  std::string run(const std::string& message, const Callback& callback = nullptr);
  // A whole number typed in digits ("-" first when negative is allowed):
  // nothing on Escape, an empty line, anything else that is not such a number,
  // or a number beyond 64 bits. The caller's whitelist is restored afterwards,
  // also when the prompt fails.
  std::optional<long long> get_integer_input(const std::string& message, const Callback& callback = nullptr,
                                             bool negative = false, bool decimal = false);
  // One prompt per message; callback i (when there is one) serves prompt i.
  // Escape gives "" for that message and the series goes on.
  std::vector<std::string> get_list_input(const std::vector<std::string>& messages,
                                          const std::vector<Callback>& callbacks = {});
  // As get_list_input with whole numbers; the first answer that is not one
  // ends the series.
  std::vector<long long> get_integer_list_input(const std::vector<std::string>& messages,
                                                const std::vector<Callback>& callbacks = {},
                                                bool negative = false, bool decimal = false);

 private:
  long long length() const { return static_cast<long long>(current_string.size()); }
  // Handles one key-down of the prompt; true when it ends the prompt with
  // `result`.
  bool handle_key_down(int key, const std::string& text, std::string& result);
  void post_due_repeats();
};

}  // namespace dazuz::ui::virtualinput

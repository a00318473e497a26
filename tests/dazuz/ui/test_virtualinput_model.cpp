// The text-entry prompt's editing model: cursor, inserting and erasing, what
// is spoken, the character limit and the whitelists. No engine is needed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dazuz/errors.h"
#include "dazuz/ui/ui.h"
#include "support/recording_speech.h"

using dazuz::ui::VirtualInput;
using Options = dazuz::ui::virtualinput::Options;

namespace {

using Act = std::function<void(VirtualInput&)>;

// Builds on text "abc" with the cursor moved to `at`.
Act on_abc_at(long long at, Act then) {
  // Writing _cursor directly bypasses move_in_string, so a case can start anywhere up to 3, just
  // past "c". The capture is by value, so the lambda outlives the arguments.
  return [at, then](VirtualInput& v) {
    v.current_text("abc");
    v._cursor = at;
    then(v);
  };
}

void nothing(VirtualInput&) {}

}  // namespace

// Each case applies act to a new VirtualInput and checks the text, the cursor, the character under
// it and what was spoken. Inserting goes before the cursor and keeps it on the same character:
// "abc" at 2 becomes "abxc" at 3. Erasing removes the character before the cursor: at 1, "a" goes
// and the cursor moves to 0; at 0, nothing is erased. Moves clamp to 0 through the length, and
// reaching the end leaves "" under the cursor.
TEST(VirtualInputModel, EditingTable) {
  struct Case {
    const char* name;
    Options options;
    Act act;
    std::string text;
    long long cursor;
    std::string under_cursor;  // get_character afterwards
    std::vector<std::string> spoken;
  };
  const Case cases[] = {
      {"built empty", {}, nothing, "", 0, "", {}},
      {"built with abc: cursor on the last character", {.initial_msg = "abc"}, nothing, "abc", 2, "c", {}},
      {"insert inside", {.initial_msg = "abc"}, [](VirtualInput& v) { v.insert_character("x"); }, "abxc", 3, "c",
       {"x"}},
      {"insert at the start", {.initial_msg = "abc"}, [](VirtualInput& v) {
         v._cursor = 0;
         v.insert_character("x");
       },
       "xabc", 1, "a", {"x"}},
      {"insert two characters at the end", {.initial_msg = "ab"}, [](VirtualInput& v) {
         v.move_in_string(1);
         v.insert_character("xy");
       },
       "abxy", 4, "", {"xy"}},
      {"insert nothing", {.initial_msg = "ab"}, [](VirtualInput& v) { v.insert_character(""); }, "ab", 1, "b", {}},
      {"write hello", {}, [](VirtualInput& v) { v.current_text("hello"); }, "hello", 4, "o", {}},
      {"write the empty text", {.initial_msg = "abc"}, [](VirtualInput& v) { v.current_text(""); }, "", 0, "", {}},
      {"move far left", {}, on_abc_at(2, [](VirtualInput& v) { v.move_in_string(-5); }), "abc", 0, "a", {}},
      {"move far right", {}, on_abc_at(2, [](VirtualInput& v) { v.move_in_string(10); }), "abc", 3, "", {}},
      {"erase at the end", {}, on_abc_at(3, [](VirtualInput& v) { v.remove_character(); }), "ab", 2, "", {"c"}},
      {"erase the first", {}, on_abc_at(1, [](VirtualInput& v) { v.remove_character(); }), "bc", 0, "b", {"a"}},
      {"erase inside", {}, on_abc_at(2, [](VirtualInput& v) { v.remove_character(); }), "ac", 1, "c", {"b"}},
      {"erase at the start", {}, on_abc_at(0, [](VirtualInput& v) { v.remove_character(); }), "abc", 0, "a", {}},
      {"home and end speak what is there", {}, on_abc_at(1, [](VirtualInput& v) {
         v.snap_to_top();
         v.snap_to_bottom();
       }),
       "abc", 3, "", {"a", ""}},
      {"hidden: every spoken character is the password message", {.password = true},
       on_abc_at(3, [](VirtualInput& v) {
         v.insert_character("d");
         v.remove_character();
         v.snap_to_top();
         v.snap_to_bottom();
       }),
       "abc", 3, "", {"*", "*", "*", "*"}},
      {"hidden with a message of its own", {.password = true, .password_msg = "star"},
       [](VirtualInput& v) { v.insert_character("q"); }, "q", 1, "", {"star"}},
      {"no character repetition: silent, even when hidden", {.password = true, .repeat_chars = false},
       on_abc_at(3, [](VirtualInput& v) {
         v.insert_character("d");
         v.remove_character();
         v.snap_to_top();
         v.snap_to_bottom();
       }),
       "abc", 3, "", {}},
      {"characters, not bytes", {.initial_msg = "h\xC3\xA9llo"}, [](VirtualInput& v) {
         v.move_in_string(-2);
         v.remove_character();
         v.insert_character("\xE2\x82\xAC");
       },
       "h\xE2\x82\xAC" "llo", 2, "l", {"\xC3\xA9", "\xE2\x82\xAC"}},
      {"a four-byte character counts one", {.initial_msg = "a\xF0\x9F\x8E\xB5"}, nothing, "a\xF0\x9F\x8E\xB5", 1,
       "\xF0\x9F\x8E\xB5", {}},
      {"a malformed byte is one replacement character", {.initial_msg = "a\xFF" "b"}, nothing,
       "a\xEF\xBF\xBD" "b", 2, "b", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own recording, so what it spoke starts empty.
    testsupport::RecordingSpeechScope speech;
    VirtualInput v(c.options);
    c.act(v);
    EXPECT_EQ(v.current_text(), c.text);
    EXPECT_EQ(v._cursor, c.cursor);
    EXPECT_EQ(v.get_character(), c.under_cursor);
    EXPECT_EQ(speech->texts(), c.spoken);
    for (const auto& s : speech->spoken) EXPECT_FALSE(s.interrupt) << "editing never cuts speech off";
  }
}

// Only -1 means no limit. 0 and any other negative count as already at the limit, even with empty
// text. A positive limit counts characters, so two two-byte characters stay under 3. should_break
// forces the limit on whatever the length.
TEST(VirtualInputModel, CharacterLimit) {
  struct Case {
    long long msg_length;
    const char* text;
    bool should_break;
    bool at_limit;
  };
  const Case cases[] = {
      {-1, "", false, false},   {-1, "a long text of many characters", false, false},
      {0, "", false, true},     {-2, "", false, true},
      {-100, "", false, true},  {3, "ab", false, false},
      {3, "abc", false, true},  {3, "\xC3\xA9\xC3\xA9", false, false},  // two characters, four bytes
      {-1, "", true, true},     {10, "x", true, true},
  };
  for (const auto& c : cases) {
    VirtualInput v({.msg_length = c.msg_length});
    v.current_text(c.text);
    v.should_break = c.should_break;
    EXPECT_EQ(v.is_at_character_limit(), c.at_limit) << c.msg_length << " '" << c.text << "' " << c.should_break;
  }
}

TEST(VirtualInputModel, Whitelists) {
  using List = std::vector<std::string>;
  auto has = [](const List& l, const std::string& c) { return std::find(l.begin(), l.end(), c) != l.end(); };

  VirtualInput v;
  // The default order is 10 digits (0–9), 26 lowercase (10–35), 26 uppercase (36–61), 32
  // punctuation (62–93) and 6 whitespace: 100 in all.
  ASSERT_EQ(v.whitelisted_characters.size(), 100u);
  EXPECT_EQ(v.whitelisted_characters.front(), "0");
  EXPECT_EQ(v.whitelisted_characters[10], "a");
  EXPECT_EQ(v.whitelisted_characters[36], "A");
  EXPECT_EQ(v.whitelisted_characters[62], "!");
  EXPECT_EQ(v.whitelisted_characters[93], "~");
  EXPECT_EQ(List(v.whitelisted_characters.end() - 6, v.whitelisted_characters.end()),
            (List{" ", "\t", "\n", "\r", "\v", "\f"}));

  v.toggle_input_to_letters();
  EXPECT_EQ(v.whitelisted_characters.size(), 52u);
  EXPECT_FALSE(has(v.whitelisted_characters, "1"));

  v.toggle_input_to_digits();
  EXPECT_EQ(v.whitelisted_characters.size(), 10u);
  // The first flag appends "-" and the second appends "."; with only the second, "." comes last.
  v.toggle_input_to_digits(true, true);
  EXPECT_EQ(v.whitelisted_characters.size(), 12u);
  EXPECT_EQ(List(v.whitelisted_characters.end() - 2, v.whitelisted_characters.end()), (List{"-", "."}));
  v.toggle_input_to_digits(false, true);
  EXPECT_EQ(v.whitelisted_characters.back(), ".");

  v.toggle_input_to_all();
  // "All" is the default 100 minus "\r" and "\n"; tab stays in.
  EXPECT_EQ(v.whitelisted_characters.size(), 98u);
  EXPECT_TRUE(has(v.whitelisted_characters, "\t"));
  EXPECT_FALSE(has(v.whitelisted_characters, "\r"));
  EXPECT_FALSE(has(v.whitelisted_characters, "\n"));

  v.toggle_input_to_custom("abc");
  EXPECT_EQ(v.whitelisted_characters, (List{"a", "b", "c"}));
  // A custom string is split into characters, not bytes, so four bytes give two entries.
  v.toggle_input_to_custom("\xC3\xA4\xC3\xB6");
  EXPECT_EQ(v.whitelisted_characters, (List{"\xC3\xA4", "\xC3\xB6"}));
  v.toggle_input_to_custom(List{"x", "y"});
  EXPECT_EQ(v.whitelisted_characters, (List{"x", "y"}));
}

TEST(VirtualInputModel, RepetitionToggleAndClear) {
  VirtualInput v({.initial_msg = "abc"});
  // The toggle returns the new state; repetition starts on, so the first call gives false.
  EXPECT_FALSE(v.toggle_character_repetition());
  EXPECT_TRUE(v.toggle_character_repetition());

  v.should_break = true;
  v._key_times.emplace_back(97, VirtualInput::KeyTime{500, "a"});
  // clear empties the text, the cursor and the key times, but leaves should_break as it was.
  v.clear();
  EXPECT_EQ(v.current_text(), "");
  EXPECT_EQ(v._cursor, 0);
  EXPECT_TRUE(v._key_times.empty());
  EXPECT_TRUE(v.should_break);
}

TEST(VirtualInputModel, ACursorBeyondADirectlyWrittenText) {
  testsupport::RecordingSpeechScope speech;
  VirtualInput v({.initial_msg = "abcdef"});  // cursor 5
  // Assigning current_string directly leaves the cursor at 5, past the end of a two-character
  // text.
  v.current_string = U"ab";
  EXPECT_THROW(v.get_character(), dazuz::IndexError);
  EXPECT_THROW(v.remove_character(), dazuz::IndexError);
  v.insert_character("z");  // appended
  EXPECT_EQ(v.current_text(), "abz");
  // A zero move clamps the cursor back to the text's length, 3; only the appended "z" was spoken.
  v.move_in_string(0);  // back within the text
  EXPECT_EQ(v._cursor, 3);
  EXPECT_EQ(speech->texts(), std::vector<std::string>{"z"});
}

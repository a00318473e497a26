// The text and number conversions of tools.functions.
#include <gtest/gtest.h>

#include "dazuz/errors.h"
#include "tools/functions.h"

using namespace tools;

TEST(TextSlices, LeftRightTrimMid) {
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // Every case is computed while the table is built. string_right(s, n) with positive n drops the
  // first n characters and with negative n keeps the last |n|, giving an empty string past the
  // end. string_mid("abcdef", 1, 3) keeps characters 1 and 2, and a start past the end or an end
  // of 0 gives an empty string.
  const Case cases[] = {
      {"left 0", string_left("abc", 0), ""},
      {"left 2", string_left("abc", 2), "ab"},
      {"left 5", string_left("abc", 5), "abc"},
      {"left of empty", string_left("", 1), ""},
      {"right 0", string_right("abc", 0), "abc"},
      {"right 1", string_right("abc", 1), "bc"},
      {"right 3", string_right("abc", 3), ""},
      {"right 4", string_right("abc", 4), ""},
      {"right -1", string_right("abc", -1), "c"},
      {"right -5", string_right("abc", -5), "abc"},
      {"trim left 0", string_trim_left("abc", 0), "abc"},
      {"trim left 1", string_trim_left("abc", 1), "bc"},
      {"trim left 3", string_trim_left("abc", 3), ""},
      {"trim left 9", string_trim_left("abc", 9), ""},
      {"trim right 0", string_trim_right("abc", 0), "abc"},
      {"trim right 1", string_trim_right("abc", 1), "ab"},
      {"trim right 3", string_trim_right("abc", 3), ""},
      {"trim right 9", string_trim_right("abc", 9), ""},
      {"mid 1,3", string_mid("abcdef", 1, 3), "bc"},
      {"mid 0,2 (reversed)", string_mid("abcdef", 0, 2), "fe"},
      {"mid 2,10", string_mid("abcdef", 2, 10), "cdef"},
      {"mid 7,3", string_mid("abcdef", 7, 3), ""},
      {"mid 3,0", string_mid("abcdef", 3, 0), ""},
      {"mid -2,3 (reversed)", string_mid("abcdef", -2, 3), ""},
      {"characters, not bytes", string_left("Zoë✓x", 4), "Zoë✓"},
      {"reverse", string_reverse("añb✓"), "✓bña"},
  };
  // The case label is printed beside any failing row, so one loop still names the slice that
  // failed.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // Length counts characters, so "Zoë✓" is 4 even though its UTF-8 bytes are more.
  EXPECT_EQ(string_len("Zoë✓"), 4);
}

TEST(TextSearch, ContainsReplaceSplit) {
  // string_contains returns the index of the first match, or -1 when there is none, and an empty
  // needle matches at 0.
  EXPECT_EQ(string_contains("fire hole", "fire hole"), 0);
  EXPECT_EQ(string_contains("fire hole", ""), 0);
  EXPECT_EQ(string_contains("fire hole", "chasm"), -1);
  EXPECT_EQ(string_contains("a fire, a fire", "fire"), 2);
  // In UTF-8 each ë takes two bytes, so a byte offset would be 5 rather than 3.
  EXPECT_EQ(string_contains("ëë fire", "fire"), 3);  // characters, not bytes
  // The flag chooses between replacing every match and replacing only the first.
  EXPECT_EQ(string_replace("extra_speed_box", "_", " ", true), "extra speed box");
  EXPECT_EQ(string_replace("extra_speed_box", "_", " ", false), "extra speed_box");
  // Matches do not overlap and are scanned from the left, so "aa" is replaced once and the last
  // "a" is left.
  EXPECT_EQ(string_replace("aaa", "aa", "b", true), "ba");
  // An empty pattern matches before each character and at the end, or only at the start when just
  // the first match is replaced.
  EXPECT_EQ(string_replace("ab", "", "-", true), "-a-b-");
  EXPECT_EQ(string_replace("ab", "", "-", false), "-ab");
  // A trailing separator leaves a trailing empty piece, an empty input splits into one empty
  // piece, and an empty separator throws InvalidValue.
  EXPECT_EQ(string_split("a{}b{}", "{}"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(string_split("", "{}"), (std::vector<std::string>{""}));
  EXPECT_EQ(string_split("abc", ","), (std::vector<std::string>{"abc"}));
  EXPECT_THROW(string_split("abc", ""), dazuz::InvalidValue);
}

TEST(TextKinds, ClassesAndCase) {
  // An empty string fails every class test.
  EXPECT_FALSE(string_is_digits(""));
  EXPECT_FALSE(string_is_alphabetic(""));
  EXPECT_FALSE(string_is_alphanumeric(""));
  EXPECT_TRUE(string_is_digits("0123"));
  EXPECT_FALSE(string_is_digits("12a"));
  EXPECT_TRUE(string_is_alphabetic("Zoë"));
  EXPECT_FALSE(string_is_alphabetic("Zo ë"));
  EXPECT_TRUE(string_is_alphanumeric("abc123é"));
  // Lower case needs at least one cased letter, and characters with no case, such as digits and
  // "-", count neither way.
  EXPECT_FALSE(string_is_lower_case("123"));
  EXPECT_TRUE(string_is_lower_case("abc123"));
  EXPECT_TRUE(string_is_lower_case("ünï-code"));
  EXPECT_FALSE(string_is_lower_case("abC"));
  // A title-case letter is not lower case, so it makes the whole string fail.
  EXPECT_FALSE(string_is_lower_case("a\u01C5"));  // title case letter
  // Case mapping covers letters beyond ASCII and leaves spaces and digits as they are.
  EXPECT_EQ(string_to_lower_case("ÀBC Ω"), "àbc ω");
  EXPECT_EQ(string_to_upper_case("àbc ω1"), "ÀBC Ω1");
}

TEST(TextNumbers, Conversions) {
  // The whole string, apart from surrounding whitespace, must be a signed integer. Decimals,
  // words, a space after the sign and out-of-range values all give 0. The lowest long long is
  // accepted, while one past the highest gives 0.
  EXPECT_EQ(string_to_number("  42\n"), 42);
  EXPECT_EQ(string_to_number("-17"), -17);
  EXPECT_EQ(string_to_number("+5"), 5);
  EXPECT_EQ(string_to_number("4.5"), 0);
  EXPECT_EQ(string_to_number(""), 0);
  EXPECT_EQ(string_to_number("word"), 0);
  EXPECT_EQ(string_to_number("- 5"), 0);
  EXPECT_EQ(string_to_number("-9223372036854775808"), std::numeric_limits<long long>::min());
  EXPECT_EQ(string_to_number("9223372036854775808"), 0);
  // Hex output is lower case with "0x", and a negative number is a minus sign before the
  // magnitude, so even the lowest long long prints its full magnitude.
  EXPECT_EQ(number_to_hex_string(255), "0xff");
  EXPECT_EQ(number_to_hex_string(-1), "-0x1");
  EXPECT_EQ(number_to_hex_string(0), "0x0");
  EXPECT_EQ(number_to_hex_string(std::numeric_limits<long long>::min()), "-0x8000000000000000");
  // The argument is a code point and the result its UTF-8 text. Both -1 and 0x110000, the first
  // value past the Unicode range, throw.
  EXPECT_EQ(ascii_to_character(233), "é");
  EXPECT_EQ(ascii_to_character(0x1F600), "😀");
  EXPECT_THROW(ascii_to_character(0x110000), dazuz::InvalidValue);
  EXPECT_THROW(ascii_to_character(-1), dazuz::InvalidValue);
  EXPECT_EQ(character_to_ascii("✓"), 0x2713);
  // Exactly one character is required, so two characters and none both throw TypeError.
  EXPECT_THROW(character_to_ascii("ab"), dazuz::TypeError);
  EXPECT_THROW(character_to_ascii(""), dazuz::TypeError);
}

TEST(TextEncodings, HexAndBase64RoundTrip) {
  // string_to_hex writes each UTF-8 byte as two lower-case digits: A is 41 and é is c3 a9.
  EXPECT_EQ(string_to_hex("Aé"), "41c3a9");
  // Three bytes become four symbols. Two bytes get one "=" and one byte gets two, so base64 length
  // is a multiple of 4.
  EXPECT_EQ(string_base64_encode("abc"), "YWJj");
  EXPECT_EQ(string_base64_encode("ab"), "YWI=");
  EXPECT_EQ(string_base64_encode("a"), "YQ==");
  EXPECT_EQ(string_base64_encode(""), "");
  // Round trips through both encodings must give back every sample, including empty, multi-byte
  // and newline text.
  for (const std::string s : {"", "a", "ab", "abc", "Zoë Ærø ✓ 😀", "line\nbreak"}) {
    EXPECT_EQ(hex_to_string(string_to_hex(s)), s);
    EXPECT_EQ(string_base64_decode(string_base64_encode(s)), s);
  }
  // Upper-case hex digits are accepted on decoding.
  EXPECT_EQ(hex_to_string("41C3A9"), "Aé");
  // An odd digit count, a non-hex digit and bytes that are not valid UTF-8 each throw
  // InvalidValue.
  EXPECT_THROW(hex_to_string("414"), dazuz::InvalidValue);
  EXPECT_THROW(hex_to_string("4g"), dazuz::InvalidValue);
  EXPECT_THROW(hex_to_string("ff"), dazuz::InvalidValue);  // not UTF-8
  // Each of these strings must throw InvalidValue, and the failing one is printed, covering a
  // short length, extra padding, padding before data and a space.
  for (const char* bad : {"YWJ", "Y===", "YW=j", "YW J", "/w=="})
    EXPECT_THROW(string_base64_decode(bad), dazuz::InvalidValue) << bad;
}

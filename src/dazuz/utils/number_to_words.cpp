/*
 * Spells whole numbers from 1 to 999,999,999 in English words. words() indexes the tables below
 * 100. Above that it splits by hundred, thousand or million, spells the quotient with the group
 * word, then the remainder after a joiner; "and" is used only after hundreds, and only when
 * include_and is set. The public functions return nullopt outside the range. number_to_words first
 * parses text with read_whole_number and throws InvalidValue on text that is not an integer.
 */
#include "dazuz/utils/number_to_words.h"

#include <charconv>
#include <cmath>

#include "dazuz/errors.h"

namespace dazuz::utils {
namespace {

constexpr const char* ones[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
constexpr const char* teens[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                 "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr const char* tens[] = {"twenty", "thirty", "fourty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// n from 1 to 999,999,999.
std::string words(long long n, bool include_and) {
  // There is no zero entry. n is never 0 here, because remainders are spelled only when they are
  // nonzero.
  if (n < 10) return ones[n - 1];
  if (n < 20) return teens[n - 10];
  if (n < 100) {
    // For 47 this is tens[2], then " " and words(7).
    std::string out = tens[n / 10 - 2];
    if (n % 10 != 0) {
      out += ' ';
      out += words(n % 10, include_and);
    }
    return out;
  }
  struct Group {
    long long size;
    const char* word;
    const char* joiner;
  };
  // For 1,234 the thousand group gives "one thousand", a space, and words(234), which is "two
  // hundred and thirty four" with include_and.
  const Group g = n < 1'000         ? Group{100, " hundred", include_and ? " and " : " "}
                  : n < 1'000'000   ? Group{1'000, " thousand", " "}
                                    : Group{1'000'000, " million", " "};
  std::string out = words(n / g.size, include_and) + g.word;
  // A zero remainder adds nothing: 5,000 is "five thousand".
  if (n % g.size != 0) out += g.joiner + words(n % g.size, include_and);
  return out;
}

// '\t' through '\r' are tab, line feed, vertical tab, form feed and carriage return.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<std::string> number_words_whole(long long number, bool include_and) {
  if (number < 1 || number >= 1'000'000'000) return std::nullopt;
  return words(number, include_and);
}

std::optional<std::string> number_words_real(double number, bool include_and) {
  if (std::isnan(number)) throw InvalidValue("cannot convert float NaN to integer");
  if (std::isinf(number)) throw InvalidValue("cannot convert float infinity to integer");
  const double whole = std::trunc(number);
  // trunc goes toward zero: 0.9 becomes 0 and gives nullopt, while 12.7 gives "twelve".
  if (whole < 1 || whole >= 1e9) return std::nullopt;
  return number_words_whole(static_cast<long long>(whole), include_and);
}

whole_text read_whole_number(std::string_view text, long long& value) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // from_chars rejects a leading '+', so one is dropped. "+-5" keeps it and fails as invalid.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  long long v = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing text such as "12a" is invalid. A too-large number made only of digits reaches the
  // range check below.
  if (text.empty() || end != text.data() + text.size()) return whole_text::invalid;
  if (err == std::errc::result_out_of_range) return whole_text::out_of_range;
  if (err != std::errc()) return whole_text::invalid;
  // value is written only on success.
  value = v;
  return whole_text::ok;
}

std::optional<std::string> number_to_words(std::string_view number, bool include_and) {
  long long value = 0;
  switch (read_whole_number(number, value)) {
    case whole_text::invalid:
      // The message quotes the text as given, spaces included.
      throw InvalidValue("invalid literal for int() with base 10: '" + std::string(number) + "'");
    // Texts outside 64 bits and in-range values outside 1 to 999,999,999 both give nullopt.
    case whole_text::out_of_range: return std::nullopt;
    case whole_text::ok: break;
  }
  return number_words_whole(value, include_and);
}

}  // namespace dazuz::utils

#include "dazuz/utils/number_to_words.h"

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
  if (n < 10) return ones[n - 1];
  if (n < 20) return teens[n - 10];
  if (n < 100) {
    std::string out = tens[n / 10 - 2];
    if (n % 10 != 0) out += " " + words(n % 10, include_and);
    return out;
  }
  struct Group {
    long long size;
    const char* word;
    const char* joiner;
  };
  const Group g = n < 1'000         ? Group{100, " hundred", include_and ? " and " : " "}
                  : n < 1'000'000   ? Group{1'000, " thousand", " "}
                                    : Group{1'000'000, " million", " "};
  std::string out = words(n / g.size, include_and) + g.word;
  if (n % g.size != 0) out += g.joiner + words(n % g.size, include_and);
  return out;
}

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
  if (whole < 1 || whole >= 1e9) return std::nullopt;
  return number_words_whole(static_cast<long long>(whole), include_and);
}

std::optional<std::string> number_to_words(std::string_view number, bool include_and) {
  std::string_view s = number;
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) throw InvalidValue("invalid literal for int() with base 10: '" + std::string(number) + "'");
  long long value = 0;
  bool large = false;
  for (char c : s) {
    if (c < '0' || c > '9') throw InvalidValue("invalid literal for int() with base 10: '" + std::string(number) + "'");
    if (!large) {
      value = value * 10 + (c - '0');
      large = value >= 1'000'000'000;
    }
  }
  if (negative || large) return std::nullopt;
  return number_words_whole(value, include_and);
}

}  // namespace dazuz::utils

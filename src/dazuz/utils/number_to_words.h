// English words for whole numbers from 1 to 999,999,999 ("fourty" for the
// forties, no hyphens, "and" only inside a hundreds group when asked for).
// Numbers below 1 and from 1,000,000,000 on have no words: no value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace dazuz::utils {

// How a text reads as a whole number: decimal digits, white space around
// them and a sign allowed. The value is set only for ok.
enum class whole_text { ok, out_of_range, invalid };
whole_text read_whole_number(std::string_view text, long long& value);

// The whole-number form every other overload ends in.
std::optional<std::string> number_words_whole(long long number, bool include_and);
// A fraction is cut toward zero; NaN and infinities are an InvalidValue.
std::optional<std::string> number_words_real(double number, bool include_and);

template <typename T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
std::optional<std::string> number_to_words(T number, bool include_and = false) {
  if constexpr (std::is_floating_point_v<T>) {
    return number_words_real(static_cast<double>(number), include_and);
  } else if constexpr (std::is_unsigned_v<T>) {
    if (number >= 1'000'000'000u) return std::nullopt;
    return number_words_whole(static_cast<long long>(number), include_and);
  } else {
    return number_words_whole(static_cast<long long>(number), include_and);
  }
}

// A text holding a whole number in decimal digits (white space around it and
// a sign allowed); any other text is an InvalidValue.
std::optional<std::string> number_to_words(std::string_view number, bool include_and = false);
inline std::optional<std::string> number_to_words(const char* number, bool include_and = false) {
  return number_to_words(std::string_view(number), include_and);
}

}  // namespace dazuz::utils

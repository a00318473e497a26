/*
 * Checks number_to_words on whole numbers from 1 to 999,999,999, in plain words and in the style
 * with "and", and checks that it gives nullopt outside that range. Doubles lose their fraction,
 * while text must be a whole number, optionally signed and padded with spaces, or InvalidValue is
 * thrown.
 */
#include <gtest/gtest.h>

#include "dazuz/errors.h"
#include "dazuz/utils/number_to_words.h"

using dazuz::utils::number_to_words;

// "and" goes only after a "hundred" that is followed by tens or units in the same three-digit
// group: 101000 gets it inside the thousands, but 1001 has an empty hundreds place and gets none.
TEST(NumberToWords, TableWithAndWithoutAnd) {
  struct Case {
    long long n;
    const char* plain;
    const char* with_and;
  };
  const Case cases[] = {
      {1, "one", "one"},
      {19, "nineteen", "nineteen"},
      {21, "twenty one", "twenty one"},
      {42, "fourty two", "fourty two"},
      {100, "one hundred", "one hundred"},
      {101, "one hundred one", "one hundred and one"},
      {110, "one hundred ten", "one hundred and ten"},
      {1000, "one thousand", "one thousand"},
      {1001, "one thousand one", "one thousand one"},
      {1101, "one thousand one hundred one", "one thousand one hundred and one"},
      {101000, "one hundred one thousand", "one hundred and one thousand"},
      {1000000, "one million", "one million"},
      {1000001, "one million one", "one million one"},
      {2500000, "two million five hundred thousand", "two million five hundred thousand"},
      {999999999, "nine hundred ninety nine million nine hundred ninety nine thousand nine hundred ninety nine",
       "nine hundred and ninety nine million nine hundred and ninety nine thousand nine hundred and ninety nine"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_to_words(c.n), c.plain) << c.n;
    EXPECT_EQ(number_to_words(c.n, true), c.with_and) << c.n;
  }
}

TEST(NumberToWords, OutsideTheRangeHasNoWords) {
  EXPECT_EQ(number_to_words(1000000000), std::nullopt);
  EXPECT_EQ(number_to_words(0), std::nullopt);
  EXPECT_EQ(number_to_words(-5), std::nullopt);
  // The fraction is dropped, as 12.9 gives "twelve" below, so 0.5 becomes 0 and falls under the
  // range.
  EXPECT_EQ(number_to_words(0.5), std::nullopt);
  EXPECT_EQ(number_to_words(18446744073709551615ull), std::nullopt);
  // Text too large for a long long is out of range, not an error.
  EXPECT_EQ(number_to_words("99999999999999999999999"), std::nullopt);
  EXPECT_EQ(number_to_words("-3"), std::nullopt);
}

TEST(NumberToWords, FractionsAndTexts) {
  EXPECT_EQ(number_to_words(12.9), "twelve");
  EXPECT_EQ(number_to_words("42"), "fourty two");
  EXPECT_EQ(number_to_words(" +7 "), "seven");
  // A decimal point in text throws, unlike the double 12.9 above.
  EXPECT_THROW(number_to_words("12.9"), dazuz::InvalidValue);
  EXPECT_THROW(number_to_words("words"), dazuz::InvalidValue);
  EXPECT_THROW(number_to_words(""), dazuz::InvalidValue);
  EXPECT_THROW(number_to_words(std::numeric_limits<double>::quiet_NaN()), dazuz::InvalidValue);
}

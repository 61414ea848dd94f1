/*
 * Tests ReadDecimal, which reads a decimal number at the start of a character range into a double
 * and reports where the read stopped and any error. Each case checks the count of characters read,
 * the value and its sign, taking in overflow to infinity, underflow to signed zero and exponents
 * far past a double's range. A text with no number is refused and leaves the output untouched.
 */
#include "import/DecimalNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace
{
struct DecimalCase
{
  std::string text;
  double value;
  std::size_t length; // characters read
};

TEST(ReadDecimal, ValuesBeyondADoubleReadAsTheStreamReadsThem)
{
  const double inf = std::numeric_limits<double>::infinity();
  // With 400 zeros, "0." + zeros400 + "1e410" puts the 1 at the 401st fraction place: 1e-401 times
  // 1e410 gives 1e9, read in 407 characters.
  const std::string zeros400(400, '0');
  const DecimalCase cases[] = {
      {"2.5", 2.5, 3},
      {"-2.5e3 ", -2500.0, 6},
      {"1e-310", 1e-310, 6},
      {"1e400", inf, 5},
      {"-1e400", -inf, 6},
      {"1e-400", 0.0, 6},
      {"-1.5e-400", -0.0, 9},
      {"0.0001e-99999", 0.0, 13},
      {"123456e99999999999", inf, 18},
      {"0.00001e309", 1e304, 11},
      // Leading zeros of a long fraction lower the magnitude past what a double holds: the
      // value is 1e-351, not 1e50.
      {"0." + zeros400 + "1e50", 0.0, 406},
      {"-0." + zeros400 + "1e50", -0.0, 407},
      {"0." + zeros400 + "1e410", 1e9, 407},
      {"1" + zeros400 + "e-50", inf, 405},
      {"1" + zeros400 + ".5e-80", inf, 407},
  };
  for (const DecimalCase& c : cases)
  {
    // Starting at 7.0 makes a read that never stores a value fail the value check.
    double value = 7.0;
    const char* const first = c.text.data();
    const char* const last = first + c.text.size();
    const std::from_chars_result read = ReadDecimal(first, last, value);
    EXPECT_EQ(read.ec, std::errc()) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(read.ptr - first), c.length) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    // EXPECT_EQ finds 0.0 and -0.0 equal, so only this check tells the zeros of opposite sign
    // apart.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
  }
}

TEST(ReadDecimal, NoNumberIsRefused)
{
  double value = 7.0;
  const std::string text = "x1";
  EXPECT_EQ(ReadDecimal(text.data(), text.data() + text.size(), value).ec,
            std::errc::invalid_argument);
  // A refused read must not write the output.
  EXPECT_EQ(value, 7.0);
}
} // namespace

#include "import/DecimalNumber.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace
{
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// What an unsigned number that a double cannot hold stands for: infinity when its decimal
// exponent is positive, zero when negative. Beyond the range of a double the sign of the
// exponent is never in doubt.
double OutOfRangeValue(const char* first, const char* last)
{
  const char* p = first;
  while (p != last && *p == '0')
  {
    ++p;
  }
  long long magnitude = 0;
  bool nonZero = false;
  for (; p != last && IsDigit(*p); ++p)
  {
    ++magnitude;
    nonZero = true;
  }
  if (p != last && *p == '.')
  {
    ++p;
    for (; p != last && IsDigit(*p); ++p)
    {
      if (*p != '0')
      {
        nonZero = true;
        break;
      }
      magnitude -= nonZero ? 0 : 1;
    }
    while (p != last && IsDigit(*p))
    {
      ++p;
    }
  }
  long long exponent = 0;
  if (p != last && (*p == 'e' || *p == 'E'))
  {
    ++p;
    const bool negative = p != last && *p == '-';
    p += p != last && (*p == '-' || *p == '+') ? 1 : 0;
    for (; p != last && IsDigit(*p); ++p)
    {
      exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
    }
    exponent = negative ? -exponent : exponent;
  }
  return nonZero && magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}
} // namespace

std::from_chars_result ReadDecimal(const char* first, const char* last, double& value)
{
  std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc::result_out_of_range)
  {
    const bool negative = *first == '-';
    value = OutOfRangeValue(first + (negative ? 1 : 0), read.ptr);
    value = negative ? -value : value;
    read.ec = std::errc();
  }
  return read;
}

bool IsWrittenZero(std::string_view text)
{
  for (const char c : text)
  {
    if (c == 'e' || c == 'E')
    {
      break;
    }
    if (c >= '1' && c <= '9')
    {
      return false;
    }
  }
  return true;
}

#pragma once

#include <charconv>
#include <string_view>

// Reads a real at first as std::from_chars does (an optional '-', decimal digits with an optional
// point and exponent, or inf and nan), except that a value beyond the range of a double is no
// failure: it reads as the stream reads it, infinity when its decimal exponent is positive and
// zero when negative, with its sign. Unlike strtod it does not depend on the locale, which the
// window sets to the user's.
std::from_chars_result ReadDecimal(const char* first, const char* last, double& value);

// Whether a decimal number is written as 0 ("0", "-0.0", "0e5"): no digit before its exponent
// is other than 0. A number written otherwise is not 0, whatever a double makes of it (1e-400
// reads as 0).
bool IsWrittenZero(std::string_view text);

/*
 * Scans the fields of one card character by character and converts them without streams.
 * Free-format reading skips blanks and takes the longest run that forms an integer or real. Column
 * mode, once UseColumns has checked every slice, cuts fixed-width slices instead. ReadInteger adds
 * up digits against a limit for each type, and the double extraction hands the scanned run to
 * std::from_chars, settling out-of-range results by decimal magnitude. The state is the text
 * bounds, the cursor, the column widths and the failure flag, which stays set until ClearError.
 */
#include "import/cNTLCardParser.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace
{

bool IsBlank(char c)
{
  // These are the six characters the C locale's isspace treats as white space.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// End of the integer ([+-]digits) starting at p, or p when there is none.
const char* ScanInteger(const char* p, const char* e)
{
  const char* q = p;
  if (q < e && (*q == '+' || *q == '-'))
  {
    ++q;
  }
  const char* digits = q;
  while (q < e && IsDigit(*q))
  {
    ++q;
  }
  // A sign with no digit after it is not an integer: "-x" yields p, so the caller fails rather
  // than taking the sign alone.
  return q == digits ? p : q;
}

// End of the real number starting at p, or p when there is none. Takes what stream extraction
// takes: sign, digits, one point, digits, and an exponent; an exponent without digits fails.
const char* ScanReal(const char* p, const char* e)
{
  const char* q = p;
  if (q < e && (*q == '+' || *q == '-'))
  {
    ++q;
  }
  bool mantissa = false;
  while (q < e && IsDigit(*q))
  {
    ++q;
    mantissa = true;
  }
  if (q < e && *q == '.')
  {
    ++q;
    while (q < e && IsDigit(*q))
    {
      ++q;
      mantissa = true;
    }
  }
  // At least one digit is needed before or after the point, so "." and "+." alone are no number.
  if (!mantissa)
  {
    return p;
  }
  if (q < e && (*q == 'e' || *q == 'E'))
  {
    const char* r = q + 1;
    if (r < e && (*r == '+' || *r == '-'))
    {
      ++r;
    }
    const char* digits = r;
    while (r < e && IsDigit(*r))
    {
      ++r;
    }
    // An exponent marker without digits rejects the whole number, not just the marker: "1.5e"
    // yields p and the field fails.
    if (r == digits)
    {
      return p;
    }
    q = r;
  }
  return q;
}

// Whether a valid real too large or too small for a double is too large: its decimal magnitude.
bool Overflows(const char* p, const char* e)
{
  // magnitude counts the integer digits from the first non-zero one and, after the point,
  // subtracts one for each zero before the first significant digit; the signed exponent is then
  // added. Example: "0.001e-400" gives -2 - 400, an underflow; "123.4e400" gives 3 + 400, an
  // overflow.
  long magnitude = 0;
  bool point = false;
  bool significant = false;
  for (; p < e && *p != 'e' && *p != 'E'; ++p)
  {
    if (*p == '.')
    {
      point = true;
    }
    else if (IsDigit(*p) && (significant || *p != '0'))
    {
      significant = true;
      magnitude += point ? 0 : 1;
    }
    else if (*p == '0' && point)
    {
      --magnitude;
    }
  }
  long exponent = 0;
  bool negative = false;
  if (p < e)
  {
    ++p;
    if (p < e && (*p == '+' || *p == '-'))
    {
      negative = *p == '-';
      ++p;
    }
    // Exponent digits stop being added at a million, so a long run of them cannot overflow the
    // long.
    for (; p < e && exponent < 1000000; ++p)
    {
      exponent = exponent * 10 + (*p - '0');
    }
  }
  return magnitude + (negative ? -exponent : exponent) > 0;
}

} // namespace

void cNTLCardParser::SetText(const char* text, std::size_t length)
{
  // failed is not reset here; callers clear it with ClearError before each new card.
  begin = text;
  end = text + length;
  cursor = text;
  columns = false;
}

void cNTLCardParser::UseColumns(unsigned firstWidth, unsigned width, FieldKind kind)
{
  // Trailing blanks, the line end among them, are dropped before the length test, so a padded card
  // or one ending in \r still matches its columns.
  const char* last = end;
  while (last > begin && IsBlank(last[-1]))
  {
    --last;
  }
  const std::size_t length = static_cast<std::size_t>(last - begin);
  // Example: with firstWidth 2 and width 8, a 74-column card is 2 columns plus nine fields; 73
  // columns fails the modulus and the card stays free-format.
  if (width == 0 || length < firstWidth || (length - firstWidth) % width != 0)
  {
    return;
  }
  // Every field must hold exactly one right-justified value; a blank field or a blank inside
  // one means the card is not in these columns.
  for (const char* field = begin; field < last;)
  {
    const char* fieldEnd = field + (field == begin ? firstWidth : width);
    const char* token = field;
    while (token < fieldEnd && IsBlank(*token))
    {
      ++token;
    }
    if (token == fieldEnd)
    {
      return;
    }
    const char* tokenEnd =
        kind == FieldKind::Integer ? ScanInteger(token, fieldEnd) : ScanReal(token, fieldEnd);
    if (tokenEnd != fieldEnd || tokenEnd == token)
    {
      return;
    }
    field = fieldEnd;
  }
  // Columns are accepted: reading restarts at the card's beginning, and end shrinks past the
  // trailing blanks so no blank last field is produced.
  columns = true;
  nextWidth = firstWidth;
  fieldWidth = width;
  cursor = begin;
  end = last;
}

bool cNTLCardParser::NextField(FieldKind kind, const char*& first, const char*& last)
{
  if (failed)
  {
    return false;
  }
  if (columns)
  {
    // Past the last column there is no further field, and the read fails like a stream at its end.
    if (cursor >= end)
    {
      failed = true;
      return false;
    }
    first = cursor;
    last = cursor + nextWidth;
    cursor = last;
    nextWidth = fieldWidth;
    while (first < last && IsBlank(*first))
    {
      ++first;
    }
    // Each slice is checked again for the kind requested, since the card was accepted for one kind
    // and may be read as another.
    const char* scanned =
        kind == FieldKind::Integer ? ScanInteger(first, last) : ScanReal(first, last);
    if (scanned != last || scanned == first)
    {
      failed = true;
      return false;
    }
    return true;
  }
  // Free-format needs no separator after a value: "1.0-2.0" reads as 1.0 then -2.0, and "12ab"
  // gives 12 and then a failure at the letter.
  while (cursor < end && IsBlank(*cursor))
  {
    ++cursor;
  }
  first = cursor;
  last = kind == FieldKind::Integer ? ScanInteger(cursor, end) : ScanReal(cursor, end);
  if (last == first)
  {
    failed = true;
    return false;
  }
  cursor = last;
  return true;
}

bool cNTLCardParser::ReadInteger(unsigned long long positiveLimit, unsigned long long negativeLimit,
                                 bool& negative, unsigned long long& magnitude)
{
  const char* first = nullptr;
  const char* last = nullptr;
  if (!NextField(FieldKind::Integer, first, last))
  {
    return false;
  }
  negative = *first == '-';
  if (*first == '+' || *first == '-')
  {
    ++first;
  }
  const unsigned long long limit = negative ? negativeLimit : positiveLimit;
  magnitude = 0;
  for (; first < last; ++first)
  {
    // The check after each digit keeps magnitude below ten times the limit plus ten, at most about
    // 4.3e10, far inside the unsigned long long range.
    magnitude = magnitude * 10 + static_cast<unsigned>(*first - '0');
    if (magnitude > limit)
    {
      failed = true;
      return false;
    }
  }
  return true;
}

cNTLCardParser& cNTLCardParser::operator>>(int& value)
{
  bool negative = false;
  unsigned long long magnitude = 0;
  // The negative limit is one more than INT_MAX so the most negative int is accepted; negating in
  // long long keeps that case from overflowing.
  if (ReadInteger(INT_MAX, static_cast<unsigned long long>(INT_MAX) + 1, negative, magnitude))
  {
    value = negative ? static_cast<int>(-static_cast<long long>(magnitude))
                     : static_cast<int>(magnitude);
  }
  return *this;
}

cNTLCardParser& cNTLCardParser::operator>>(unsigned& value)
{
  bool negative = false;
  unsigned long long magnitude = 0;
  if (ReadInteger(UINT_MAX, UINT_MAX, negative, magnitude))
  {
    const unsigned v = static_cast<unsigned>(magnitude);
    // Example: "-1" gives UINT_MAX, as stream extraction wraps a negated value.
    value = negative ? 0u - v : v;
  }
  return *this;
}

cNTLCardParser& cNTLCardParser::operator>>(unsigned short& value)
{
  bool negative = false;
  unsigned long long magnitude = 0;
  if (ReadInteger(USHRT_MAX, USHRT_MAX, negative, magnitude))
  {
    const unsigned short v = static_cast<unsigned short>(magnitude);
    value = static_cast<unsigned short>(negative ? 0u - v : v);
  }
  return *this;
}

cNTLCardParser& cNTLCardParser::operator>>(double& value)
{
  const char* first = nullptr;
  const char* last = nullptr;
  if (!NextField(FieldKind::Real, first, last))
  {
    return *this;
  }
  const bool negative = *first == '-';
  // std::from_chars does not accept a leading plus, so it is stepped over; a minus is left for
  // from_chars to read.
  if (*first == '+')
  {
    ++first;
  }
  double parsed = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, parsed);
  // On out of range, from_chars leaves parsed unchanged, so the result is decided here.
  if (result.ec == std::errc::result_out_of_range)
  {
    // Stream extraction fails on overflow and reads an underflow as zero.
    if (Overflows(first, last))
    {
      failed = true;
      return *this;
    }
    // The sign of an underflow is kept: "-1e-400" becomes -0.0.
    parsed = negative ? -0.0 : 0.0;
  }
  else if (result.ec != std::errc() || result.ptr != last)
  {
    // A partial conversion is refused, since the scanner had already claimed the whole run as one
    // number.
    failed = true;
    return *this;
  }
  // Only a full read assigns value; each failure path leaves the caller's variable as it was.
  value = parsed;
  return *this;
}

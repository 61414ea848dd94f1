/*
 * Turns an index list into a CIndexSelection: "all" alone, or comma-separated 0-based indices and
 * a-b ranges, each index checked against the source size. Reading proceeds item by item:
 * ReadInteger takes a number, then the next character decides whether it stands alone (comma or
 * end) or opens a range ('-'). A word or the -1 terminator where an item should start ends reading
 * without error and leaves the rest in unread. A bad separator, a range without its end, or an
 * index outside the source throws CFEException.
 */
#include "fe/ParseIndexList.h"

#include "fe/CFEException.h"
#include "fe/MessageText.h"

#include <cctype>
#include <limits>

namespace
{

bool IsSpace(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void SkipSpace(const std::string& text, std::size_t& pos)
{
  while (pos < text.size() && IsSpace(text[pos]))
  {
    ++pos;
  }
}

// Reads an optionally signed decimal integer as stream extraction would, after white space.
// Values beyond the range of long long saturate; they lie outside every source anyway.
bool ReadInteger(const std::string& text, std::size_t& pos, long long& value)
{
  std::size_t p = pos;
  SkipSpace(text, p);
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-'))
  {
    negative = text[p] == '-';
    ++p;
  }
  if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p])))
  {
    return false;
  }
  // Once magnitude reaches this limit, further digits are consumed but not added, so magnitude *
  // 10 + digit can never overflow long long.
  const long long limit = std::numeric_limits<long long>::max() / 10 - 1;
  long long magnitude = 0;
  while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])))
  {
    if (magnitude < limit)
    {
      magnitude = magnitude * 10 + (text[p] - '0');
    }
    ++p;
  }
  value = negative ? -magnitude : magnitude;
  pos = p;
  return true;
}

[[noreturn]] void ThrowMalformed(const std::string& text)
{
  throw CFEException("malformed list :" + QuoteForMessage(text));
}

std::size_t CheckedIndex(long long index, std::size_t sourceSize, const std::string& text)
{
  // Negative indices other than the -1 terminator land here and throw.
  if (index < 0 || static_cast<unsigned long long>(index) >= sourceSize)
  {
    throw CFEException("index out of range in list :" + QuoteForMessage(text));
  }
  return static_cast<std::size_t>(index);
}

} // namespace

CIndexSelection ParseIndexSelection(const std::string& text, std::size_t sourceSize)
{
  if (text.empty())
  {
    throw CFEException("empty list");
  }
  CIndexSelection selection;
  if (text == "all")
  {
    selection.all = true;
    return selection;
  }
  std::size_t pos = 0;
  for (;;)
  {
    long long a = 0;
    // No integer, or the -1 terminator, ends the list quietly; the caller may still say so.
    const std::size_t itemStart = pos;
    if (!ReadInteger(text, pos, a))
    {
      selection.unread = text.substr(itemStart);
      return selection;
    }
    if (a == -1)
    {
      // The terminator itself is part of the list; only what follows it goes unread.
      SkipSpace(text, pos);
      selection.unread = text.substr(pos);
      return selection;
    }
    const std::size_t first = CheckedIndex(a, sourceSize, text);
    SkipSpace(text, pos);
    if (pos >= text.size())
    {
      selection.ranges.push_back({first, first});
      return selection;
    }
    // The character after an index decides the item: for "2-4,7" the '-' opens the range {2,4} and
    // the next item gives {7,7}.
    const char next = text[pos++];
    if (next == ',')
    {
      selection.ranges.push_back({first, first});
      continue;
    }
    if (next != '-')
    {
      ThrowMalformed(text);
    }
    long long b = 0;
    // A -1 after '-' is not a terminator: "3--1" throws rather than stopping quietly.
    if (!ReadInteger(text, pos, b) || b == -1)
    {
      ThrowMalformed(text);
    }
    const std::size_t last = CheckedIndex(b, sourceSize, text);
    // A reversed range such as "5-3" passes both index checks but adds nothing.
    if (first <= last)
    {
      selection.ranges.push_back({first, last});
    }
    SkipSpace(text, pos);
    if (pos >= text.size())
    {
      return selection;
    }
    // After a range, only a comma or the end of the text may follow.
    if (text[pos++] != ',')
    {
      ThrowMalformed(text);
    }
  }
}

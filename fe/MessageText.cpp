#include "fe/MessageText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace
{
// A character read from a text: its code point, or none when the bytes are not valid UTF-8
// (overlong forms, surrogates and values beyond U+10FFFF included), and its length in bytes.
struct Character
{
  char32_t codePoint;
  bool valid;
  std::size_t length;
};

Character ReadCharacter(std::string_view text)
{
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
  {
    return {lead, true, 1};
  }
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    length = 2;
    codePoint = lead & 0x1F;
    smallest = 0x80;
  }
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    codePoint = lead & 0x0F;
    smallest = 0x800;
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    codePoint = lead & 0x07;
    smallest = 0x10000;
  }
  else
  {
    return {0, false, 1};
  }
  if (text.size() < length)
  {
    return {0, false, 1};
  }
  for (std::size_t i = 1; i < length; ++i)
  {
    if ((byte(i) & 0xC0) != 0x80)
    {
      return {0, false, 1};
    }
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
  {
    return {0, false, 1};
  }
  return {codePoint, true, length};
}

// The characters that a terminal or a text widget acts on instead of showing.
bool ActsInsteadOfShowing(char32_t c)
{
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB);
}

// Appends the printable form of one character; keepLineFeeds leaves a line feed as it is.
void AppendPrintable(std::string& out, std::string_view text, const Character& c,
                     bool keepLineFeeds)
{
  char escape[12];
  if (!c.valid)
  {
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[0]));
    out += escape;
  }
  else if (c.codePoint == '\n' && keepLineFeeds)
  {
    out += '\n';
  }
  else if (!ActsInsteadOfShowing(c.codePoint))
  {
    out.append(text.data(), c.length);
  }
  else if (c.codePoint < 0x80)
  {
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c.codePoint));
    out += escape;
  }
  else
  {
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c.codePoint));
    out += escape;
  }
}

// The printable form of at most `limit` characters of text; `count` receives how many
// characters the whole text has when it is cut, else how many were shown.
std::string Printable(std::string_view text, std::size_t limit, bool keepLineFeeds,
                      std::size_t& count)
{
  std::string shown;
  shown.reserve(std::min(text.size(), limit) + 8);
  count = 0;
  std::size_t at = 0;
  while (at < text.size() && count < limit)
  {
    const Character c = ReadCharacter(text.substr(at));
    AppendPrintable(shown, text.substr(at), c, keepLineFeeds);
    at += c.length;
    ++count;
  }
  for (; at < text.size(); ++count)
  {
    at += ReadCharacter(text.substr(at)).length;
  }
  return shown;
}
} // namespace

std::string QuoteForMessage(std::string_view text)
{
  std::size_t count = 0;
  std::string quoted = Printable(text, QuotedLength, false, count);
  if (count > QuotedLength)
  {
    quoted += "... (" + std::to_string(count) + " characters)";
  }
  return quoted;
}

std::string QuoteFileName(std::string_view path)
{
  std::size_t count = 0;
  return Printable(path, path.size(), false, count);
}

std::string PrintableMessage(std::string_view message)
{
  std::size_t count = 0;
  return Printable(message, message.size(), true, count);
}

std::size_t CharacterLength(std::string_view text)
{
  return text.empty() ? 0 : ReadCharacter(text).length;
}

std::size_t CharacterCount(std::string_view text)
{
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += ReadCharacter(text.substr(at)).length)
  {
    ++count;
  }
  return count;
}

std::string CountOf(std::uint64_t count, const char* singular, const char* plural)
{
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string TheFile(std::string_view fileName)
{
  return fileName.empty() ? std::string("the file") : "the file " + QuoteFileName(fileName);
}

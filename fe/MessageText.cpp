#include "fe/MessageText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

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

// The format characters (Unicode category Cf): invisible, yet they reorder, join or hide the
// text around them. Ranges in code-point order, as of Unicode 15.
struct Range
{
  char32_t first;
  char32_t last;
};
constexpr Range FormatCharacters[] = {
    {0x00AD, 0x00AD},
    {0x0600, 0x0605},
    {0x061C, 0x061C},
    {0x06DD, 0x06DD},
    {0x070F, 0x070F},
    {0x0890, 0x0891},
    {0x08E2, 0x08E2},
    {0x180E, 0x180E},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x2064},
    {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD},
    {0x110CD, 0x110CD},
    {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    // The whole tag block, its unassigned points too: a font that lacks them shows nothing.
    {0xE0000, 0xE007F}};

bool IsFormatCharacter(char32_t c)
{
  const auto after =
      std::upper_bound(std::begin(FormatCharacters), std::end(FormatCharacters), c,
                       [](char32_t value, const Range& r) { return value < r.first; });
  return after != std::begin(FormatCharacters) && c <= std::prev(after)->last;
}

// The characters that a terminal or a text widget acts on instead of showing: controls (C0, DEL,
// C1), the line and paragraph separators, and the format characters.
bool ActsInsteadOfShowing(char32_t c)
{
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || IsFormatCharacter(c);
}

// How a text shows in a message: quoted (a name or a word of a file, whose backslash is
// doubled so that no text reads as another's escape) or as a whole message, whose quoted parts
// are escaped already and whose line feeds are its own.
enum class Shown
{
  Quoted,
  Message
};

// Appends the printable form of one character.
void AppendPrintable(std::string& out, std::string_view text, const Character& c, Shown shown)
{
  char escape[12];
  if (!c.valid)
  {
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[0]));
    out += escape;
  }
  else if (c.codePoint == '\n' && shown == Shown::Message)
  {
    out += '\n';
  }
  else if (c.codePoint == '\\' && shown == Shown::Quoted)
  {
    out += "\\\\";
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
std::string Printable(std::string_view text, std::size_t limit, Shown shown, std::size_t& count)
{
  std::string printable;
  printable.reserve(std::min(text.size(), limit) + 8);
  count = 0;
  std::size_t at = 0;
  while (at < text.size() && count < limit)
  {
    const Character c = ReadCharacter(text.substr(at));
    AppendPrintable(printable, text.substr(at), c, shown);
    at += c.length;
    ++count;
  }
  for (; at < text.size(); ++count)
  {
    at += ReadCharacter(text.substr(at)).length;
  }
  return printable;
}
} // namespace

std::string QuoteForMessage(std::string_view text)
{
  std::size_t count = 0;
  std::string quoted = Printable(text, QuotedLength, Shown::Quoted, count);
  if (count > QuotedLength)
  {
    quoted += "... (" + std::to_string(count) + " characters)";
  }
  return quoted;
}

std::string QuoteFileName(std::string_view path)
{
  std::size_t count = 0;
  return Printable(path, path.size(), Shown::Quoted, count);
}

std::string PrintableMessage(std::string_view message)
{
  std::size_t count = 0;
  return Printable(message, message.size(), Shown::Message, count);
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

std::string NameOfInput(std::string_view fileName)
{
  return fileName.empty() ? std::string("the file") : QuoteFileName(fileName);
}

std::string TheFile(std::string_view fileName)
{
  return fileName.empty() ? NameOfInput(fileName) : "the file " + NameOfInput(fileName);
}

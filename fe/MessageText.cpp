#include "fe/MessageText.h"

#include <algorithm>
#include <cstdio>

std::string QuoteForMessage(std::string_view text)
{
  std::string quoted;
  const std::size_t shown = std::min(text.size(), QuotedLength);
  quoted.reserve(shown + 24);
  for (std::size_t i = 0; i < shown; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f)
    {
      quoted += char(c);
    }
    else
    {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      quoted += escape;
    }
  }
  if (shown < text.size())
  {
    quoted += "... (" + std::to_string(text.size()) + " characters)";
  }
  return quoted;
}

std::string QuoteFileName(std::string_view path)
{
  return QuoteForMessage(path);
}

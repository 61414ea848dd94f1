#include "import/ByteOrderMark.h"

#include <streambuf>

std::string_view WithoutByteOrderMark(std::string_view text)
{
  return text.substr(0, ByteOrderMark.size()) == ByteOrderMark ? text.substr(ByteOrderMark.size())
                                                               : text;
}

void SkipByteOrderMark(std::istream& in)
{
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr)
  {
    return;
  }
  // The bytes read are put back on a mismatch, so a file that only begins like a mark keeps
  // its first bytes for the reader's own message.
  std::size_t matched = 0;
  while (matched < ByteOrderMark.size() &&
         buffer->sgetc() == std::char_traits<char>::to_int_type(ByteOrderMark[matched]))
  {
    buffer->sbumpc();
    ++matched;
  }
  if (matched == ByteOrderMark.size())
  {
    return;
  }
  while (matched > 0 && buffer->sungetc() != std::char_traits<char>::eof())
  {
    --matched;
  }
}

#include "import/LineCountingBuffer.h"

namespace
{
constexpr std::size_t BlockSize = 64 * 1024;

// Adds the line ends in [first, last) to line; afterCR carries a CR across calls.
void CountLines(const char* first, const char* last, std::uint64_t& line, bool& afterCR)
{
  for (const char* p = first; p != last; ++p)
  {
    if (*p == '\n')
    {
      line += afterCR ? 0 : 1;
      afterCR = false;
    }
    else
    {
      line += *p == '\r' ? 1 : 0;
      afterCR = *p == '\r';
    }
  }
}
} // namespace

LineCountingBuffer::LineCountingBuffer(std::streambuf* source) : source(source), block(BlockSize)
{
  setg(block.data(), block.data(), block.data());
}

std::uint64_t LineCountingBuffer::Line() const
{
  if (askedAt == nullptr || askedAt < eback() || askedAt > gptr())
  {
    askedAt = eback();
    askedLine = blockLine;
    askedAfterCR = blockAfterCR;
  }
  CountLines(askedAt, gptr(), askedLine, askedAfterCR);
  askedAt = gptr();
  return askedLine;
}

LineCountingBuffer::int_type LineCountingBuffer::underflow()
{
  if (gptr() < egptr())
  {
    return traits_type::to_int_type(*gptr());
  }
  CountLines(eback(), egptr(), blockLine, blockAfterCR);
  askedAt = nullptr;
  const std::streamsize got =
      source != nullptr ? source->sgetn(block.data(), std::streamsize(block.size())) : 0;
  if (got <= 0)
  {
    setg(block.data(), block.data(), block.data());
    return traits_type::eof();
  }
  setg(block.data(), block.data(), block.data() + got);
  return traits_type::to_int_type(*gptr());
}

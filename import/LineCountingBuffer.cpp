/*
 * Counts lines lazily over block-buffered or passed-through input, and splits text into lines at
 * LF, CR LF or a lone CR. A block's line ends join blockStart only when the block is used up;
 * Line() counts just the characters since its last mark.
 */
#include "import/LineCountingBuffer.h"

namespace
{
constexpr std::size_t BlockSize = 64 * 1024;
} // namespace

LineCountingBuffer::LineCountingBuffer(std::streambuf* source) : source(source), block(BlockSize)
{
  setg(block.data(), block.data(), block.data());
}

std::uint64_t LineCountingBuffer::Line() const
{
  // A mark cleared by a refill, or beyond gptr after a putback, is recounted from the block's
  // start.
  if (askedAt == nullptr || askedAt < eback() || askedAt > gptr())
  {
    askedAt = eback();
    asked = blockStart;
  }
  asked.Count(askedAt, gptr());
  askedAt = gptr();
  return asked.Line();
}

LineCountingBuffer::int_type LineCountingBuffer::underflow()
{
  if (gptr() < egptr())
  {
    return traits_type::to_int_type(*gptr());
  }
  // The block is counted before it is overwritten; a CR ending it is remembered, so an LF opening
  // the next block adds no line.
  blockStart.Count(eback(), egptr());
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

PassThroughLineCounter::int_type PassThroughLineCounter::uflow()
{
  const int_type c = source->sbumpc();
  if (!traits_type::eq_int_type(c, traits_type::eof()))
  {
    taken.Count(traits_type::to_char_type(c));
  }
  return c;
}

bool TextLineReader::Next(std::string& line)
{
  if (restAt == std::string::npos)
  {
    if (!std::getline(in, line))
    {
      line.clear();
      return false;
    }
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    // A CR still inside the line getline returned is a lone CR ending a line; what follows it is
    // kept in rest for the next calls.
    const std::size_t cr = line.find('\r');
    if (cr == std::string::npos)
    {
      return true;
    }
    rest.assign(line, cr + 1, std::string::npos);
    restAt = 0;
    line.resize(cr);
    return true;
  }
  const std::size_t cr = rest.find('\r', restAt);
  line.assign(rest, restAt, cr == std::string::npos ? std::string::npos : cr - restAt);
  restAt = cr == std::string::npos ? std::string::npos : cr + 1;
  return true;
}

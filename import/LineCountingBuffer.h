#pragma once

#include <cstdint>
#include <streambuf>
#include <vector>

// Reads another stream buffer through a block of its own and tells on which line the next
// character to be read stands, so that a reader of tokens can name lines without reading lines.
// LF, CR LF and a lone CR each end a line. Lines are counted only when a block is used up or a
// line is asked for, so reading costs what the block copy costs; asking after every token costs
// a scan of the characters read since the last question.
class LineCountingBuffer : public std::streambuf
{
public:
  explicit LineCountingBuffer(std::streambuf* source);
  LineCountingBuffer(const LineCountingBuffer&) = delete;
  LineCountingBuffer& operator=(const LineCountingBuffer&) = delete;

  // The line, from 1, of the next character to be read.
  std::uint64_t Line() const;

protected:
  int_type underflow() override;

private:
  std::streambuf* source;
  std::vector<char> block;
  // The line of the block's first character, and whether the character before it was a CR
  // (so that an LF at the block's start closes no second line).
  std::uint64_t blockLine = 1;
  bool blockAfterCR = false;
  // Where in the block the last Line() counted to, and what it found there.
  mutable const char* askedAt = nullptr;
  mutable std::uint64_t askedLine = 1;
  mutable bool askedAfterCR = false;
};

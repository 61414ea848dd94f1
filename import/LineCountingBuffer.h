#pragma once

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

// The one rule by which every reader counts lines: LF, CR LF and a lone CR each end a line.
class LineEndCounter
{
public:
  // The line, from 1, of the character after those counted.
  std::uint64_t Line() const { return line; }

  void Count(char c)
  {
    line += (c == '\n' && !afterCR) || c == '\r' ? 1 : 0;
    afterCR = c == '\r';
  }

  void Count(const char* first, const char* last)
  {
    for (const char* p = first; p != last; ++p)
    {
      Count(*p);
    }
  }

private:
  std::uint64_t line = 1;
  // Whether the last character counted was a CR, so that the LF after it closes no second line.
  bool afterCR = false;
};

// Reads another stream buffer through a block of its own and tells on which line the next
// character to be read stands, so that a reader of tokens can name lines without reading lines.
// Lines are counted only when a block is used up or a line is asked for, so reading costs what
// the block copy costs; asking after every token costs a scan of the characters read since the
// last question.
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
  // The lines before the block's first character.
  LineEndCounter blockStart;
  // Where in the block the last Line() counted to, and the lines up to there.
  mutable const char* askedAt = nullptr;
  mutable LineEndCounter asked;
};

// Passes the characters of another buffer through one at a time and counts the line ends
// taken. It keeps no characters of its own: the source is consumed exactly as far as the reading
// went, which LineCountingBuffer, reading ahead in blocks, does not promise.
class PassThroughLineCounter : public std::streambuf
{
public:
  explicit PassThroughLineCounter(std::streambuf* source) : source(source) {}
  PassThroughLineCounter(const PassThroughLineCounter&) = delete;
  PassThroughLineCounter& operator=(const PassThroughLineCounter&) = delete;

  // The line, from 1, of the next character to be read.
  std::uint64_t Line() const { return taken.Line(); }

protected:
  int_type underflow() override { return source->sgetc(); }
  int_type uflow() override;

private:
  std::streambuf* source;
  LineEndCounter taken;
};

// Reads a text line by line, the lines ended as LineEndCounter counts them (LF, CR LF or a lone
// CR). Lines ended by LF are read with getline; a line holding a lone CR is cut there and the rest
// kept for the next calls.
class TextLineReader
{
public:
  explicit TextLineReader(std::istream& in) : in(in) {}

  // The next line, without its end, in line; false, with line empty, when the input has no more
  // (a last line without its end counts).
  bool Next(std::string& line);

private:
  std::istream& in;
  // What followed a lone CR of the last line getline read, and where its next line begins.
  std::string rest;
  std::size_t restAt = std::string::npos;
};

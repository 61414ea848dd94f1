#include "import/baseMolecularModel.h"

#include "import/LineCountingBuffer.h"

#include <cstdint>
#include <streambuf>

namespace GLW
{

namespace
{

bool IsBlankWithinLine(int c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Whether more than blanks follows on the line of the next character; the blanks are taken.
bool MoreOnTheLine(std::streambuf& text)
{
  using traits = std::streambuf::traits_type;
  while (IsBlankWithinLine(text.sgetc()))
  {
    text.sbumpc();
  }
  const traits::int_type next = text.sgetc();
  return !traits::eq_int_type(next, traits::eof()) && next != '\n' && next != '\r';
}

} // namespace

void baseMolecularModel::Draw() {}

baseMolecularModel::~baseMolecularModel() = default;

bool baseMolecularModel::Read(std::istream& in)
{
  ReadStop stop;
  return Read(in, stop);
}

bool baseMolecularModel::Read(std::istream& in, ReadStop& stop)
{
  RecordLayout layout;
  return Read(in, stop, layout);
}

bool baseMolecularModel::Read(std::istream& in, ReadStop& stop, RecordLayout& layout)
{
  stop = ReadStop{};
  layout = RecordLayout{};
  if (in.fail())
  {
    stop.reason = ReadStop::UnusableStream;
    return false;
  }
  PassThroughLineCounter lines(in.rdbuf());
  std::istream counted(&lines);
  counted.copyfmt(in);
  counted.clear(in.rdstate());

  // The last record read when it was followed by more fields on its line, so that the record
  // after it began on a line it shares.
  RecordLayout shared;
  bool beginsAfterAnother = false;
  for (;;)
  {
    counted >> std::ws;
    if (counted.eof())
    {
      break;
    }
    const std::size_t recordLine = static_cast<std::size_t>(lines.Line());
    // The index is read only to be dropped: files number their atoms, but nothing relies on it.
    unsigned long index = 0;
    atom record;
    const char* field = "index";
    if (counted >> index)
    {
      field = "x";
      if (counted >> record.x)
      {
        // The extraction stops before the blank after the number: this is the number's line.
        const std::uint64_t xLine = lines.Line();
        field = "y";
        if (counted >> record.y)
        {
          const std::uint64_t yLine = lines.Line();
          largestCoordinate.Take(record.x, record.y, 0.0, {xLine, yLine, yLine}, atoms.size());
          atoms.push_back(record);
          if (layout.line == 0)
          {
            const std::size_t endLine = static_cast<std::size_t>(lines.Line());
            if (beginsAfterAnother && endLine != recordLine)
            {
              layout = shared;
              layout.overrunLine = endLine;
            }
            beginsAfterAnother = MoreOnTheLine(lines);
            if (beginsAfterAnother)
            {
              shared = RecordLayout{endLine, index, record.x, record.y, 0};
            }
          }
          continue;
        }
      }
    }
    // A number the end of the stream cut off counts as a record cut short.
    stop.reason = counted.eof() ? ReadStop::RecordCutShort : ReadStop::UnreadableField;
    stop.line = counted.eof() ? recordLine : static_cast<std::size_t>(lines.Line());
    stop.field = field;
    break;
  }
  in.clear(counted.rdstate());
  return in.eof() && !in.bad();
}

} // namespace GLW

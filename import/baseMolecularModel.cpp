#include "import/baseMolecularModel.h"

#include <streambuf>

namespace GLW
{

namespace
{

// Passes the characters of another buffer through one at a time and counts the line ends taken,
// so the line of any field is known without a second pass. It keeps no characters of its own:
// the source is consumed exactly as far as the reading went, which the native reader's
// LineCountingBuffer, reading ahead in blocks, does not promise.
class PassThroughLineCounter : public std::streambuf
{
public:
  explicit PassThroughLineCounter(std::streambuf* source) : source(source) {}

  // From 1: the line of the next character.
  std::size_t Line() const { return line; }

protected:
  int_type underflow() override { return source->sgetc(); }

  int_type uflow() override
  {
    const int_type c = source->sbumpc();
    if (traits_type::eq_int_type(c, traits_type::to_int_type('\n')))
    {
      ++line;
    }
    return c;
  }

private:
  std::streambuf* source;
  std::size_t line = 1;
};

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
  stop = ReadStop{};
  if (in.fail())
  {
    stop.reason = ReadStop::UnusableStream;
    return false;
  }
  PassThroughLineCounter lines(in.rdbuf());
  std::istream counted(&lines);
  counted.copyfmt(in);
  counted.clear(in.rdstate());

  for (;;)
  {
    counted >> std::ws;
    if (counted.eof())
    {
      break;
    }
    const std::size_t recordLine = lines.Line();
    // The index is read only to be dropped: files number their atoms, but nothing relies on it.
    unsigned long index = 0;
    atom record;
    const char* field = "index";
    if (counted >> index)
    {
      field = "x";
      if (counted >> record.x)
      {
        field = "y";
        if (counted >> record.y)
        {
          atoms.push_back(record);
          continue;
        }
      }
    }
    // A number the end of the stream cut off counts as a record cut short.
    stop.reason = counted.eof() ? ReadStop::RecordCutShort : ReadStop::UnreadableField;
    stop.line = counted.eof() ? recordLine : lines.Line();
    stop.field = field;
    break;
  }
  in.clear(counted.rdstate());
  return in.eof() && !in.bad();
}

} // namespace GLW

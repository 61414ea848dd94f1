#pragma once

#include <cstddef>
#include <istream>
#include <vector>

namespace GLW
{

// One atom of a molecule file; the scene places it at (x, y, 0).
struct atom
{
  double x = 0.0;
  double y = 0.0;
};

// Where a Read stopped short of a clean end of the stream, so that a caller can say which line
// was not read.
struct ReadStop
{
  enum Reason
  {
    // Reading ended at the end of the stream after a complete record (or with none).
    None,
    // The stream was failed or bad before anything was read.
    UnusableStream,
    // A field holds text that is not a number of its kind.
    UnreadableField,
    // The stream ended inside a record.
    RecordCutShort
  };
  Reason reason = None;
  // From 1: the line of the unreadable field, or of the first field of the record cut short;
  // 0 for None and UnusableStream.
  std::size_t line = 0;
  // "index", "x" or "y": the field that could not be read; empty for None and UnusableStream.
  const char* field = "";
};

// The atoms of one molecule file, in file order. Unrelated to the atoms of an FE project.
class baseMolecularModel
{
public:
  baseMolecularModel() = default;

  // Hook for models that draw themselves; this one is drawn by the scene, so it does nothing.
  virtual void Draw();
  virtual ~baseMolecularModel();

  // Appends the records "index x y" read from the stream (any white space between fields)
  // until a field cannot be read. True when reading ended at the end of the stream, false when
  // a field was unreadable or the stream was not usable from the start. The stream is consumed
  // up to the field that stopped reading, and no further.
  bool Read(std::istream& in);
  // The same, and says in `stop` where and why reading ended.
  bool Read(std::istream& in, ReadStop& stop);

  std::vector<atom> atoms;
};

} // namespace GLW

#pragma once

#include "fe/LargestCoordinate.h"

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

// Where the records of a read do not stand one to a line: a record is followed by more fields
// on its line, and a record that begins there runs over into a later line, as in a file of four
// fields a line. The records are read all the same, three fields each; this says where the
// lines tell otherwise. A file of all its records on one line, or of one field a line, is not
// said to be so: its lines cut no record in two.
struct RecordLayout
{
  // From 1: the line of the record followed by more fields on its line whose next record runs
  // over into a later line (the first such pair); 0 when there is none.
  std::size_t line = 0;
  unsigned long index = 0;
  double x = 0.0;
  double y = 0.0;
  // The line into which that next record runs over.
  std::size_t overrunLine = 0;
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
  // The same, and gives in `layout` where the records do not stand one to a line.
  bool Read(std::istream& in, ReadStop& stop, RecordLayout& layout);

  std::vector<atom> atoms;
  // Where Read met the atom coordinate of largest magnitude.
  LargestCoordinate largestCoordinate;
};

} // namespace GLW

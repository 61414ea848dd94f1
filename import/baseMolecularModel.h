#pragma once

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
  // a field was unreadable or the stream was not usable from the start.
  bool Read(std::istream& in);

  std::vector<atom> atoms;
};

} // namespace GLW

#pragma once

#include <array>
#include <map>
#include <vector>

class CShapeFunctions;

// A block of nx x ny x nz hexahedral cells of any hexahedral family, built from the family's own
// node table: every natural node position of every cell is mapped to a point of a lattice of
// `order` steps per cell edge, and cells that meet at a lattice point share that node. A wrong
// node table therefore shows as a mesh whose cells do not fit together.
class HexBlock
{
public:
  using Lattice = std::array<unsigned, 3>;
  // XFastest numbers grid node (i, j, k) of an 8-node block i + (nx + 1) (j + (ny + 1) k);
  // XSlowest keeps the profile of a long bar along x narrow.
  enum class Numbering
  {
    XFastest,
    XSlowest
  };

  HexBlock(const CShapeFunctions& family, unsigned nx, unsigned ny, unsigned nz,
           Numbering numbering = Numbering::XFastest);

  // Lattice steps per cell edge: 1 for corners only, 2 with mid-points, 3 with third-points.
  static unsigned LatticeOrder(const CShapeFunctions& family);

  unsigned Extent(unsigned d) const;
  // The node at a lattice point; throws std::out_of_range where the family puts none.
  unsigned Node(const Lattice& point) const;
  bool OnBoundary(const Lattice& point) const;
  bool OnBoundary(unsigned node) const;

  unsigned nx, ny, nz, order;
  // The lattice point of each node.
  std::vector<Lattice> lattice;
  // Node numbers of each cell in the family's node order; cells with x fastest.
  std::vector<std::vector<unsigned>> cells;

private:
  std::map<Lattice, unsigned> numbers;
};

/*
 * Builds a structured block of hexahedral cells by mapping each cell's natural node coordinates
 * onto an integer lattice and numbering the distinct points. The constructor gathers every cell's
 * points, collects the distinct ones as map keys, numbers them in map order or z-slowest order,
 * then turns each cell's points into node numbers.
 */
#include "tests/support/HexBlock.h"

#include "fe/CShapeFunctions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
unsigned Step(double xi, unsigned order)
{
  // A natural coordinate in [-1, 1] becomes a step from 0 to order: with order 2, xi = -1, 0, 1
  // give 0, 1, 2.
  return static_cast<unsigned>(std::lround((xi + 1.0) * 0.5 * order));
}
} // namespace

HexBlock::HexBlock(const CShapeFunctions& family, unsigned nx, unsigned ny, unsigned nz,
                   Numbering numbering)
    : nx(nx), ny(ny), nz(nz), order(LatticeOrder(family))
{
  const unsigned perCell = static_cast<unsigned>(family.GetNumberOfNodes());
  std::vector<std::vector<Lattice>> cellPoints;
  for (unsigned k = 0; k < nz; ++k)
  {
    for (unsigned j = 0; j < ny; ++j)
    {
      for (unsigned i = 0; i < nx; ++i)
      {
        const unsigned cell[3] = {i, j, k};
        std::vector<Lattice> points(perCell);
        for (unsigned n = 0; n < perCell; ++n)
        {
          for (unsigned d = 0; d < 3; ++d)
          {
            // Cell i starts at i * order steps along x, so with order 2 the right face of cell 0
            // and the left face of cell 1 both land on x = 2.
            points[n][d] = cell[d] * order + Step(family.nodeCoordinates[n][d], order);
          }
          // Only the key matters here; emplace leaves a point already met in a neighbouring cell
          // as it is, and the real number is set later.
          numbers.emplace(points[n], 0u);
        }
        cellPoints.push_back(points);
      }
    }
  }
  // The map orders its points with x slowest; the other numbering sorts them with z slowest.
  for (const auto& entry : numbers)
  {
    lattice.push_back(entry.first);
  }
  if (numbering == Numbering::XFastest)
  {
    std::sort(lattice.begin(), lattice.end(),
              [](const Lattice& a, const Lattice& b) {
                // Comparing the reversed arrays orders by z, then y, then x, so x varies fastest.
                return Lattice{a[2], a[1], a[0]} < Lattice{b[2], b[1], b[0]};
              });
  }
  for (unsigned n = 0; n < lattice.size(); ++n)
  {
    numbers[lattice[n]] = n;
  }
  for (const std::vector<Lattice>& points : cellPoints)
  {
    std::vector<unsigned> cellNodes;
    for (const Lattice& p : points)
    {
      cellNodes.push_back(numbers.at(p));
    }
    cells.push_back(cellNodes);
  }
}

unsigned HexBlock::LatticeOrder(const CShapeFunctions& family)
{
  // Orders are tried from 1 up, so a table gets the smallest that fits: corners alone fit 1,
  // though they would fit 2 and 3 as well.
  for (unsigned order = 1; order <= 3; ++order)
  {
    bool fits = true;
    for (const CDenseMatrix& xi : family.nodeCoordinates)
    {
      for (unsigned d = 0; d < 3; ++d)
      {
        const double s = (xi[d] + 1.0) * 0.5 * order;
        // A mid-point at xi = 0 gives s = 0.5 for order 1, so order 1 fails and order 2 is tried;
        // the tolerance absorbs rounding in coordinates such as -1/3.
        fits = fits && std::fabs(s - std::round(s)) < 1e-9;
      }
    }
    if (fits)
    {
      return order;
    }
  }
  throw std::runtime_error("node table does not fit a lattice of up to 3 steps per edge");
}

unsigned HexBlock::Extent(unsigned d) const
{
  // Points at step 0 or at this value along d lie on a face of the block.
  return (d == 0 ? nx : d == 1 ? ny : nz) * order;
}

unsigned HexBlock::Node(const Lattice& point) const
{
  return numbers.at(point);
}

bool HexBlock::OnBoundary(const Lattice& point) const
{
  for (unsigned d = 0; d < 3; ++d)
  {
    if (point[d] == 0 || point[d] == Extent(d))
    {
      return true;
    }
  }
  return false;
}

bool HexBlock::OnBoundary(unsigned node) const
{
  // node must be below lattice.size(), as the index is not checked.
  return OnBoundary(lattice[node]);
}

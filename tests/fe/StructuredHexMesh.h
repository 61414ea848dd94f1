#pragma once

#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFE_EquationLinearElastostatic.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/CSkyLineCholesky.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A block of nx x ny x nz hexahedral cells of any hexahedral family, built from the family's own
// node table: every natural node position of every cell is mapped to a point of a lattice of
// `order` steps per cell edge, and cells that meet at a lattice point share that node. A wrong
// node table therefore shows as a mesh whose cells do not fit together.
struct StructuredHexMesh
{
  using Lattice = std::array<unsigned, 3>;
  // The node's position from its lattice point, given in cell units (lattice / order).
  using Placement = std::function<CDenseMatrix(const CDenseMatrix& cellUnits)>;

  StructuredHexMesh(const CShapeFunctions& family, unsigned nx, unsigned ny, unsigned nz,
                    const Placement& place)
      : nx(nx), ny(ny), nz(nz), order(LatticeOrder(family))
  {
    const unsigned perCell = static_cast<unsigned>(family.GetNumberOfNodes());
    std::vector<std::vector<Lattice>> cellPoints;
    std::map<Lattice, unsigned> numbers;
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
              points[n][d] = cell[d] * order + Step(family.nodeCoordinates[n][d], order);
            }
            numbers.emplace(points[n], 0u);
          }
          cellPoints.push_back(points);
        }
      }
    }
    // Map order numbers the nodes with x slowest, which keeps the profile of a long bar narrow.
    for (auto& entry : numbers)
    {
      entry.second = static_cast<unsigned>(lattice.size());
      lattice.push_back(entry.first);
      CDenseMatrix s(3, 1);
      for (unsigned d = 0; d < 3; ++d)
      {
        s[d] = double(entry.first[d]) / order;
      }
      positions.push_back(place(s));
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

  unsigned Extent(unsigned d) const { return (d == 0 ? nx : d == 1 ? ny : nz) * order; }

  bool OnBoundary(unsigned node) const
  {
    for (unsigned d = 0; d < 3; ++d)
    {
      if (lattice[node][d] == 0 || lattice[node][d] == Extent(d))
      {
        return true;
      }
    }
    return false;
  }

  // Lattice steps per cell edge: 1 for corners only, 2 with mid-points, 3 with third-points.
  static unsigned LatticeOrder(const CShapeFunctions& family)
  {
    for (unsigned order = 1; order <= 3; ++order)
    {
      bool fits = true;
      for (const CDenseMatrix& xi : family.nodeCoordinates)
      {
        for (unsigned d = 0; d < 3; ++d)
        {
          const double s = (xi[d] + 1.0) * 0.5 * order;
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

  static unsigned Step(double xi, unsigned order)
  {
    return static_cast<unsigned>(std::lround((xi + 1.0) * 0.5 * order));
  }

  unsigned nx, ny, nz, order;
  std::vector<Lattice> lattice;
  std::vector<CDenseMatrix> positions;
  // Node numbers of each cell in the family's node order; cells with x fastest.
  std::vector<std::vector<unsigned>> cells;
};

// Share of each node of the family in the resultant of a uniform traction on the cell face where
// natural coordinate `axis` equals `side`, for a flat face of constant area scale (a box cell).
// The 4-point Gauss rule integrates every hexahedral family up to tricubic exactly.
inline std::vector<double> FaceLoadShares(const CShapeFunctions& family, unsigned axis, double side)
{
  const double point[4] = {-0.861136311594052575, -0.339981043584856265, 0.339981043584856265,
                           0.861136311594052575};
  const double weight[4] = {0.347854845137453857, 0.652145154862546143, 0.652145154862546143,
                            0.347854845137453857};
  const unsigned n = static_cast<unsigned>(family.GetNumberOfNodes());
  std::vector<double> shares(n, 0.0);
  CDenseMatrix xi(3, 1);
  CDenseMatrix N(n, 1);
  for (unsigned a = 0; a < 4; ++a)
  {
    for (unsigned b = 0; b < 4; ++b)
    {
      xi[axis] = side;
      xi[(axis + 1) % 3] = point[a];
      xi[(axis + 2) % 3] = point[b];
      family.Evaluate(xi, N);
      for (unsigned i = 0; i < n; ++i)
      {
        shares[i] += 0.25 * weight[a] * weight[b] * N[i];
      }
    }
  }
  return shares;
}

// A structured mesh of one family as a solvable model, held the way a project holds one.
struct StructuredHexModel
{
  StructuredHexModel(const std::string& familyName, unsigned nx, unsigned ny, unsigned nz,
                     const StructuredHexMesh::Placement& place, double E, double nu)
      : family(CShapeFunctionsFactory::Create(familyName)), mesh(*family, nx, ny, nz, place),
        material(E, nu)
  {
    for (const CDenseMatrix& x : mesh.positions)
    {
      ownedNodes.push_back(std::make_unique<CNode>(x));
      ownedNodes.back()->number = static_cast<unsigned>(nodes.size());
      nodes.push_back(ownedNodes.back().get());
    }
    for (const std::vector<unsigned>& cell : mesh.cells)
    {
      std::vector<CNode*> cellNodes;
      for (unsigned n : cell)
      {
        cellNodes.push_back(nodes[n]);
      }
      ownedElements.push_back(
          std::make_unique<CFiniteElementIsoparametricSolid>(cellNodes, family.get()));
      ownedElements.back()->material = &material;
      ownedElements.back()->CreateDOFs();
      elements.push_back(ownedElements.back().get());
    }
    equation = std::make_unique<CFE_EquationLinearElastostatic>(nodes, &elements, &matrix);
    equation->Initialize();
  }

  CDOF& DOF(unsigned node, int kind) { return *nodes[node]->FindDOF(kind); }

  void Fix(unsigned node, int kind, double value)
  {
    DOF(node, kind).fixed = true;
    DOF(node, kind).value = value;
  }

  void Solve()
  {
    equation->Assemble();
    equation->Solve();
  }

  std::unique_ptr<CShapeFunctions> family;
  StructuredHexMesh mesh;
  CMaterialSolidIsotropic material;
  std::vector<std::unique_ptr<CNode>> ownedNodes;
  std::vector<CNode*> nodes;
  std::vector<std::unique_ptr<CFiniteElement>> ownedElements;
  std::vector<CFiniteElement*> elements;
  CSkyLineCholesky matrix;
  std::unique_ptr<CFE_EquationLinearElastostatic> equation;
};

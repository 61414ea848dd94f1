/*
 * Builds an 8-node hexahedron block as a project: the HexBlock lattice gives the node positions,
 * unit coordinates since that family has one step per cell edge, and its cell lists give each
 * element's nodes by their index in project->nodes.
 */
#include "tests/support/HexBlockProject.h"

#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "tests/support/HexBlock.h"
#include "tests/support/Point.h"

#include <vector>

std::unique_ptr<CFEMProject1> MakeHexBlock(unsigned nx, unsigned ny, unsigned nz,
                                           unsigned firstNumber)
{
  auto project = std::make_unique<CFEMProject1>();
  // The project keeps the family pointer, and every element of the block shares it.
  CShapeFunctions* family = CShapeFunctionsFactory::Create("Lagrange3D_8");
  project->shapeFunctions.push_back(family);
  const HexBlock block(*family, nx, ny, nz);
  for (const HexBlock::Lattice& p : block.lattice)
  {
    auto* node = new CNode(Point(p[0], p[1], p[2]));
    // Nodes are numbered in lattice order from firstNumber, so with firstNumber 1 grid node (0, 0,
    // 0) is node 1; the cells index project->nodes by position and are unaffected by the offset.
    node->number = firstNumber + static_cast<unsigned>(project->nodes.size());
    project->nodes.push_back(node);
  }
  for (const std::vector<unsigned>& cell : block.cells)
  {
    std::vector<CNode*> nodes;
    for (unsigned n : cell)
    {
      nodes.push_back(project->nodes[n]);
    }
    auto* element = new CFiniteElementIsoparametricSolid(nodes, family);
    element->CreateDOFs();
    project->elements.push_back(element);
  }
  return project;
}

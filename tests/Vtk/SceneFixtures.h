#pragma once

#include "fe/CDenseMatrix.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElement.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"

#include <cstddef>
#include <memory>
#include <vector>

// A box of nx x ny x nz unit hexahedra with ux, uy, uz on every node, the nodes numbered on from
// firstNumber.
inline std::unique_ptr<CFEMProject1> MakeHexBlock(int nx, int ny, int nz, unsigned firstNumber)
{
  auto project = std::make_unique<CFEMProject1>();
  auto index = [&](int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); };
  for (int k = 0; k <= nz; ++k)
  {
    for (int j = 0; j <= ny; ++j)
    {
      for (int i = 0; i <= nx; ++i)
      {
        CDenseMatrix c(3, 1);
        c(0, 0) = i;
        c(1, 0) = j;
        c(2, 0) = k;
        auto* node = new CNode(c);
        node->number = firstNumber + static_cast<unsigned>(project->nodes.size());
        project->nodes.push_back(node);
      }
    }
  }
  CShapeFunctions* family = CShapeFunctionsFactory::Create("Lagrange3D_8");
  project->shapeFunctions.push_back(family);
  for (int k = 0; k < nz; ++k)
  {
    for (int j = 0; j < ny; ++j)
    {
      for (int i = 0; i < nx; ++i)
      {
        const int corners[8] = {index(i, j, k),
                                index(i + 1, j, k),
                                index(i + 1, j + 1, k),
                                index(i, j + 1, k),
                                index(i, j, k + 1),
                                index(i + 1, j, k + 1),
                                index(i + 1, j + 1, k + 1),
                                index(i, j + 1, k + 1)};
        std::vector<CNode*> nodes;
        for (int c : corners)
        {
          nodes.push_back(project->nodes[static_cast<std::size_t>(c)]);
        }
        auto* element = new CFiniteElementIsoparametricSolid(nodes, family);
        element->CreateDOFs();
        project->elements.push_back(element);
      }
    }
  }
  return project;
}

// An element that is not isoparametric, so the grid has no cell type for it.
class NotIsoparametricElement : public CFiniteElement
{
public:
  using CFiniteElement::CFiniteElement;
  void GetStiffnessMatrix(CDenseMatrix&) const override {}
  void CreateDOFs() override {}
  void GetGaussPointResults(CDenseMatrix&) const override {}
  void GetStress(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetStrain(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetLocalCoords(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetGlobalCoords(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetDisplacement(const CDenseMatrix&, CDenseMatrix&) const override {}
};

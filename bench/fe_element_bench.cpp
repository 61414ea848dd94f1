/*
 * Google Benchmark timings for two workloads. The first is the stiffness matrix of one distorted
 * element for six shape-function families. The second is repeated assembly of the linear
 * elastostatic system for a block of hexahedra clamped on one face. All meshes, materials and
 * equation set-up are built before the timed loop, so only GetStiffnessMatrix or Assemble is
 * measured. Items are counted per element, so the rates compare across families.
 */
#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFE_EquationLinearElastostatic.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/CSkyLineCholesky.h"
#include "tests/support/Point.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Printed above the figures: what they are to be compared with.
[[maybe_unused]] const bool Described =
    (benchmark::AddCustomContext("compare (elements)",
                                 "absolute times per element family and per assembly, "
                                 "with an earlier run on the same quiet machine"),
     true);

// Stiffness of one curved element of the named family, per call.
void ElementStiffness(benchmark::State& state, const std::string& family)
{
  std::unique_ptr<CShapeFunctions> functions(CShapeFunctionsFactory::Create(family));
  std::vector<std::unique_ptr<CNode>> owned;
  std::vector<CNode*> nodes;
  for (const CDenseMatrix& n : functions->nodeCoordinates)
  {
    // The reference-element nodes go through a smooth distortion so that the element is curved.
    // For example, the node (1,1,1) maps to (1.05, 1.0, 1.06).
    const double xi = n[0], eta = n[1], zeta = n[2];
    owned.push_back(std::make_unique<CNode>(
        Point(xi + 0.05 * eta * zeta, 0.9 * eta + 0.1 * xi, 1.1 * zeta - 0.04 * xi * xi)));
    nodes.push_back(owned.back().get());
  }
  CMaterialSolidIsotropic material(210e3, 0.3);
  // The element keeps raw pointers to these nodes and shape functions, so they must outlive the
  // loop.
  CFiniteElementIsoparametricSolid element(nodes, functions.get());
  element.material = &material;
  CDenseMatrix K;
  for (auto _ : state)
  {
    element.GetStiffnessMatrix(K);
    // DoNotOptimize keeps the computation from being discarded as unused.
    benchmark::DoNotOptimize(K.Data());
  }
  // One item is one stiffness matrix.
  state.SetItemsProcessed(state.iterations());
}

// Assembly (element stiffnesses into the skyline, penalty, fixing, right-hand side) of an
// n x n x n block of 8-node hexahedra clamped on one face.
void BlockAssembly(benchmark::State& state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  std::unique_ptr<CShapeFunctions> hex(CShapeFunctionsFactory::Create("Lagrange3D_8"));
  CMaterialSolidIsotropic material(210e3, 0.3);
  std::vector<std::unique_ptr<CNode>> ownedNodes;
  std::vector<CNode*> nodes;
  // i runs fastest over n+1 nodes per edge. With n = 10, index(1,2,3) = 1 + 11*(2 + 11*3) = 386.
  auto index = [n](unsigned i, unsigned j, unsigned k) { return i + (n + 1) * (j + (n + 1) * k); };
  for (unsigned k = 0; k <= n; ++k)
    for (unsigned j = 0; j <= n; ++j)
      for (unsigned i = 0; i <= n; ++i)
      {
        // The sine term shifts x so that the cells are not all identical boxes.
        ownedNodes.push_back(std::make_unique<CNode>(Point(i + 0.1 * std::sin(j + k), j, k)));
        nodes.push_back(ownedNodes.back().get());
      }
  std::vector<std::unique_ptr<CFiniteElement>> ownedElements;
  std::vector<CFiniteElement*> elements;
  for (unsigned k = 0; k < n; ++k)
    for (unsigned j = 0; j < n; ++j)
      for (unsigned i = 0; i < n; ++i)
      {
        // The corners are the bottom face (k) in the order (i,j), (i+1,j), (i+1,j+1), (i,j+1),
        // followed by the same four on the top face (k+1).
        const std::vector<CNode*> cell{nodes[index(i, j, k)],
                                       nodes[index(i + 1, j, k)],
                                       nodes[index(i + 1, j + 1, k)],
                                       nodes[index(i, j + 1, k)],
                                       nodes[index(i, j, k + 1)],
                                       nodes[index(i + 1, j, k + 1)],
                                       nodes[index(i + 1, j + 1, k + 1)],
                                       nodes[index(i, j + 1, k + 1)]};
        ownedElements.push_back(
            std::make_unique<CFiniteElementIsoparametricSolid>(cell, hex.get()));
        ownedElements.back()->material = &material;
        // DOFs are created here, before the clamping loop below reads each node's dofs.
        ownedElements.back()->CreateDOFs();
        elements.push_back(ownedElements.back().get());
      }
  // Clamps the face i = 0, which is (n+1)^2 nodes, 121 for n = 10.
  for (unsigned k = 0; k <= n; ++k)
    for (unsigned j = 0; j <= n; ++j)
      for (CDOF* dof : nodes[index(0, j, k)]->dofs)
        dof->fixed = true;
  CSkyLineCholesky matrix;
  CFE_EquationLinearElastostatic equation(nodes, &elements, &matrix);
  // Initialize runs once, outside the timed loop.
  equation.Initialize();
  for (auto _ : state)
  {
    equation.Assemble();
  }
  // Each pass assembles n^3 elements, 1000 for n = 10.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(elements.size()));
}

} // namespace

// The captured string is the family name passed to the shape-function factory; the second argument
// labels the result.
BENCHMARK_CAPTURE(ElementStiffness, Lagrange3D_4, std::string("Lagrange3D_4"));
BENCHMARK_CAPTURE(ElementStiffness, Lagrange3D_8, std::string("Lagrange3D_8"));
BENCHMARK_CAPTURE(ElementStiffness, Serendip3D_20, std::string("Serendip3D_20"));
BENCHMARK_CAPTURE(ElementStiffness, Lagrange3D_27, std::string("Lagrange3D_27"));
BENCHMARK_CAPTURE(ElementStiffness, Serendip3D_32, std::string("Serendip3D_32"));
BENCHMARK_CAPTURE(ElementStiffness, Lagrange3D_64, std::string("Lagrange3D_64"));
// n = 10 gives 1331 nodes and 1000 elements, reported in milliseconds.
BENCHMARK(BlockAssembly)->Arg(10)->Unit(benchmark::kMillisecond);

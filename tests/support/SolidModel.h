#pragma once

#include "fe/CFE_EquationLinearElastostatic.h"
#include "fe/CFiniteElement.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"
#include "fe/CSkyLineCholesky.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDenseMatrix;

// Nodes, isoparametric solid elements of one isotropic material and their linear elastostatic
// equation, held the way a project holds them, built in memory.
struct SolidModel
{
  explicit SolidModel(double E = 200.0, double nu = 0.3);

  // The node is numbered by its place in the model.
  CNode* AddNode(const CDenseMatrix& position);
  CNode* AddNode(double x, double y, double z);
  CFiniteElement* AddElement(const std::vector<CNode*>& elementNodes, CShapeFunctions* family);
  // The model's one object of the registered family.
  CShapeFunctions* Family(const std::string& name);
  // Builds and initialises the equation once every element has its DOFs.
  CFE_EquationLinearElastostatic& Equation();
  void Solve();

  CMaterialSolidIsotropic material;
  std::map<std::string, std::unique_ptr<CShapeFunctions>> families;
  std::vector<std::unique_ptr<CNode>> ownedNodes;
  std::vector<CNode*> nodes;
  std::vector<std::unique_ptr<CFiniteElement>> ownedElements;
  std::vector<CFiniteElement*> elements;
  CSkyLineCholesky matrix;
  std::unique_ptr<CFE_EquationLinearElastostatic> equation;
};

// Holds the node's DOF of that kind at the value.
void Fix(CNode* node, int kind, double value);

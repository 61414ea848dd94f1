/*
 * Builds a model in memory: the owning vectors keep nodes and elements alive while the pointer
 * vectors hold them as a project does. Each element gets the model's material and its DOFs as it
 * is added. The equation is made on first use from the nodes and elements present then, so every
 * element must be added before Equation or Solve is first called.
 */
#include "tests/support/SolidModel.h"

#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CShapeFunctionsFactory.h"
#include "tests/support/Point.h"

SolidModel::SolidModel(double E, double nu) : material(E, nu) {}

CNode* SolidModel::AddNode(const CDenseMatrix& position)
{
  ownedNodes.push_back(std::make_unique<CNode>(position));
  // Numbered before the pointer is pushed, so the first node is 0.
  ownedNodes.back()->number = static_cast<unsigned>(nodes.size());
  nodes.push_back(ownedNodes.back().get());
  return nodes.back();
}

CNode* SolidModel::AddNode(double x, double y, double z)
{
  return AddNode(Point(x, y, z));
}

CFiniteElement* SolidModel::AddElement(const std::vector<CNode*>& elementNodes,
                                       CShapeFunctions* family)
{
  ownedElements.push_back(std::make_unique<CFiniteElementIsoparametricSolid>(elementNodes, family));
  CFiniteElement* element = ownedElements.back().get();
  element->material = &material;
  element->CreateDOFs();
  elements.push_back(element);
  return element;
}

CShapeFunctions* SolidModel::Family(const std::string& name)
{
  // operator[] inserts an empty pointer for a new name, which the factory then fills; later calls
  // with that name return the same object.
  std::unique_ptr<CShapeFunctions>& family = families[name];
  if (!family)
  {
    family.reset(CShapeFunctionsFactory::Create(name));
  }
  return family.get();
}

CFE_EquationLinearElastostatic& SolidModel::Equation()
{
  if (!equation)
  {
    equation = std::make_unique<CFE_EquationLinearElastostatic>(nodes, &elements, &matrix);
    equation->Initialize();
  }
  return *equation;
}

void SolidModel::Solve()
{
  Equation().Assemble();
  Equation().Solve();
}

void Fix(CNode* node, int kind, double value)
{
  CDOF* dof = node->FindDOF(kind);
  dof->fixed = true;
  dof->value = value;
}

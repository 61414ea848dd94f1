/*
 * Keeps a copy of a node's coordinates and owns its DOFs, which the destructor deletes; FindDOF
 * scans them in order.
 */
#include "fe/CNode.h"

#include "fe/CDOF.h"

CNode::CNode(const CDenseMatrix& coordinates) : coordinates(coordinates) {}

CNode::~CNode()
{
  for (CDOF* dof : dofs)
    delete dof;
}

CDOF* CNode::FindDOF(int kind) const
{
  for (CDOF* dof : dofs)
    if (dof->kind == kind)
      return dof;
  return nullptr;
}

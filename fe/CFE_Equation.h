#pragma once

#include <iosfwd>
#include <vector>

class CDOF;
class CNode;

// An equation over a node list: it numbers the nodes' DOFs (a DOF's position in the DOF list is
// its equation number), assembles, solves and writes the solutions back into the DOFs.
class CFE_Equation
{
public:
  // The node list is copied; nothing it points to is owned.
  explicit CFE_Equation(const std::vector<CNode*>& nodes);
  CFE_Equation(const CFE_Equation&) = delete;
  CFE_Equation& operator=(const CFE_Equation&) = delete;
  virtual ~CFE_Equation();

  // Numbers the DOFs and prepares the matrix; once every element has created its DOFs.
  virtual void Initialize() = 0;
  virtual void Assemble() = 0;
  // The DOF at equation number i gets value v and becomes fixed; i is not checked.
  virtual void SetFixedDOF(int i, double v) = 0;
  // Throws CFEException "Matrix decomposition failed" when the matrix cannot be decomposed.
  virtual void Solve() = 0;
  virtual void PrintResults(std::ostream& os) = 0;
  virtual void NumberDOFs() = 0;

  std::vector<CNode*> nodes;
  std::vector<CDOF*> DOFs;
};

#pragma once

#include <string>
#include <vector>

class CDenseMatrix;
class CDOF;
class CFiniteElement;
struct CModelFilePlaces;

// What made a solution overflow, as text to follow "Solution is not finite": the support whose
// prescribed value times the penalty overflows the right-hand side, or else the largest load
// and the softest material it bears on, each with its line when the places know it.
std::string DescribeNonFiniteSolution(const std::vector<CDOF*>& dofs,
                                      const std::vector<CFiniteElement*>& elements,
                                      const CDenseMatrix& rhs, double penalty,
                                      const CModelFilePlaces& places);

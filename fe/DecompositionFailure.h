#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDOF;
class CFiniteElement;
class CNode;

// Where a decomposition that stopped at equation `row` of `dofs` stopped, and what usually
// makes a stiffness matrix fail there, as text to follow "Matrix decomposition failed":
// " at equation 23 (uz of node 7 at 1, 1, 1): ...". Empty when the row is not an equation of
// the list. Walks the model only when called, so a failed solve pays for it, not a sound one.
std::string DescribeDecompositionFailure(const std::vector<CNode*>& nodes,
                                         const std::vector<CDOF*>& dofs,
                                         const std::vector<CFiniteElement*>& elements,
                                         std::int64_t row);

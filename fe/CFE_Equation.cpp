/*
 * Stores the copied node list; all equation work belongs to derived classes.
 */
#include "fe/CFE_Equation.h"

CFE_Equation::CFE_Equation(const std::vector<CNode*>& nodes) : nodes(nodes) {}

CFE_Equation::~CFE_Equation() = default;

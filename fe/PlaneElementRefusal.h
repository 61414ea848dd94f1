#pragma once

#include <vector>

class CFiniteElement;

// Throws CFEException when elements of plane families (Lagrange2D_3, Lagrange2D_4) hold nodes
// that no element of a 3-D family holds: an isoparametric solid of a plane family has a zero
// stiffness, so those nodes' displacements would be held by nothing and the decomposition would
// fail without saying why. Plane elements on the faces of a solid mesh add nothing and pass.
void RefusePlaneElements(const std::vector<CFiniteElement*>& elements);

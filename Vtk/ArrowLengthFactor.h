#pragma once

#include <string>

class vtkDataArray;

// Arrows whose longest would be shorter than this part of the model's diagonal are all
// lengthened alike until the longest reaches it: a tenth reads at a glance over the whole model
// and still leaves most of the mesh beneath the arrows in sight.
constexpr double ShortestArrowFraction = 0.1;

// The factor all arrows of `vectors` (three components) are lengthened by so that the longest
// of finite length reaches about ShortestArrowFraction of `diagonal` (1 standing in for a
// diagonal of 0, as for a model of one node), rounded down to two significant digits so that it
// reads as it is applied. 1 when the longest already reaches that far, when no vector has a
// finite nonzero length, or when the factor itself would not be finite.
double ArrowLengthFactor(vtkDataArray* vectors, double diagonal);

// " x 170", " x 1.7e+07": how the arrows' name says a factor; empty for 1.
std::string ArrowFactorSuffix(double factor);

#pragma once

#include <random>

#include "fe/CDenseMatrix.h"

// A random symmetric positive definite element matrix of the given size: 0.5 I + G G^T with G
// of size x rank, its entries uniform in [-1, 1] drawn row by row from the generator.
CDenseMatrix RandomPatchMatrix(unsigned size, unsigned rank, std::mt19937& random);

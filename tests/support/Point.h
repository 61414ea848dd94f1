#pragma once

#include "fe/CDenseMatrix.h"

// The 3 x 1 column the FE classes take as a position or a displacement.
CDenseMatrix Point(double x, double y, double z);

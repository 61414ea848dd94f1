#pragma once

#include <memory>

class CFEMProject1;

// A project of nx x ny x nz unit 8-node hexahedra with ux, uy, uz on every node, no material;
// grid node (i, j, k) is node i + (nx + 1) (j + (ny + 1) k), numbered on from firstNumber.
std::unique_ptr<CFEMProject1> MakeHexBlock(unsigned nx, unsigned ny, unsigned nz,
                                           unsigned firstNumber);

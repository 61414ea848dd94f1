#pragma once

#include <cstdint>
#include <string>

// Bytes a skyline matrix of n equations and nnz stored entries takes once allocated: the values
// and the spare doubles, heights and row extents, column pointers.
std::uint64_t SkylineBytes(std::uint64_t n, std::uint64_t nnz);

// What a solve says when the memory runs out while `stage` ("allocating", "assembling",
// "decomposing") the stiffness matrix of n equations that takes `bytes`; `atLeast` when only a
// lower bound is known (the profile was not yet sized).
std::string SolveOutOfMemoryMessage(const char* stage, std::uint64_t n, std::uint64_t bytes,
                                    bool atLeast = false);

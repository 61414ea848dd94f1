#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Bytes a skyline matrix of n equations and nnz stored entries takes once allocated: the values
// and the spare doubles, heights and row extents, column pointers.
std::uint64_t SkylineBytes(std::uint64_t n, std::uint64_t nnz);

// What a solve says when the memory runs out while `stage` ("allocating", "assembling",
// "decomposing") the stiffness matrix of n equations that takes `bytes`; `atLeast` when only a
// lower bound is known (the profile was not yet sized).
std::string SolveOutOfMemoryMessage(const char* stage, std::uint64_t n, std::uint64_t bytes,
                                    bool atLeast = false);

// The memory ran out while `stage` the stiffness matrix; what() is SolveOutOfMemoryMessage.
// The matrix is sized while a model file is read as well: a reader's caller says so instead,
// from the numbers kept here.
class MatrixOutOfMemory : public std::runtime_error
{
public:
  MatrixOutOfMemory(const char* stage, std::uint64_t n, std::uint64_t bytes, bool atLeast = false);

  const char* GetStage() const { return stage; }
  std::uint64_t GetEquations() const { return equations; }
  std::uint64_t GetBytes() const { return bytes; }
  bool IsAtLeast() const { return atLeast; }

private:
  const char* stage;
  std::uint64_t equations;
  std::uint64_t bytes;
  bool atLeast;
};

// SolveOutOfMemoryMessage naming the model solved ("Not enough memory to solve the model FILE:
// ..."), for a solve that has no window to show which model it is.
std::string SolveOutOfMemoryMessage(const MatrixOutOfMemory& error, const std::string& fileName);

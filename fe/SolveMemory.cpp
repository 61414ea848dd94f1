#include "fe/SolveMemory.h"

#include "fe/CMemoryBudget.h"

std::uint64_t SkylineBytes(std::uint64_t n, std::uint64_t nnz)
{
  return 8 * nnz + n * (8 + 4 + 4 + sizeof(double*));
}

std::string SolveOutOfMemoryMessage(const char* stage, std::uint64_t n, std::uint64_t bytes,
                                    bool atLeast)
{
  return std::string("Not enough memory to solve: the memory ran out while ") + stage +
         " the stiffness matrix of " + std::to_string(n) + (n == 1 ? " equation" : " equations") +
         ", which needs " + (atLeast ? "at least " : "") + CMemoryBudget::Describe(bytes);
}

MatrixOutOfMemory::MatrixOutOfMemory(const char* stage, std::uint64_t n, std::uint64_t bytes,
                                     bool atLeast)
    : std::runtime_error(SolveOutOfMemoryMessage(stage, n, bytes, atLeast)), stage(stage),
      equations(n), bytes(bytes), atLeast(atLeast)
{
}

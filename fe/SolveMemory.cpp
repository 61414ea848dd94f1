/*
 * Builds the out-of-memory texts of a solve and the exception that keeps their numbers, so that a
 * caller can word them again later.
 */
#include "fe/SolveMemory.h"

#include "fe/CMemoryBudget.h"
#include "fe/MessageText.h"

namespace
{

std::string OutOfMemoryMessage(const std::string& solved, const char* stage, std::uint64_t n,
                               std::uint64_t bytes, bool atLeast)
{
  // `solved` is empty or begins with a space, giving "to solve: ..." or "to solve the model X:
  // ...", and n == 1 picks the singular.
  return "Not enough memory to solve" + solved + ": the memory ran out while " + stage +
         " the stiffness matrix of " + std::to_string(n) + (n == 1 ? " equation" : " equations") +
         ", which needs " + (atLeast ? "at least " : "") + CMemoryBudget::Describe(bytes);
}

} // namespace

std::uint64_t SkylineBytes(std::uint64_t n, std::uint64_t nnz)
{
  // For n = 1000, nnz = 50000 and 8-byte pointers: 8*50000 + 1000*24 = 424000 bytes.
  return 8 * nnz + n * (8 + 4 + 4 + sizeof(double*));
}

std::string SolveOutOfMemoryMessage(const char* stage, std::uint64_t n, std::uint64_t bytes,
                                    bool atLeast)
{
  return OutOfMemoryMessage("", stage, n, bytes, atLeast);
}

MatrixOutOfMemory::MatrixOutOfMemory(const char* stage, std::uint64_t n, std::uint64_t bytes,
                                     bool atLeast)
    : std::runtime_error(SolveOutOfMemoryMessage(stage, n, bytes, atLeast)), stage(stage),
      equations(n), bytes(bytes), atLeast(atLeast)
{
}

std::string SolveOutOfMemoryMessage(const MatrixOutOfMemory& error, const std::string& fileName)
{
  return OutOfMemoryMessage(" the model " + QuoteFileName(fileName), error.GetStage(),
                            error.GetEquations(), error.GetBytes(), error.IsAtLeast());
}

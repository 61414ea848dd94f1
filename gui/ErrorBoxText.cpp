#include "gui/ErrorBoxText.h"

#include "fe/CMemoryBudget.h"
#include "fe/MessageText.h"
#include "fe/SolveMemory.h"

#include <new>
#include <stdexcept>
#include <system_error>

namespace
{

std::string CouldNotBeOpened(const std::string& fileName)
{
  return "The model " + QuoteFileName(fileName) + " could not be opened";
}

} // namespace

std::string ErrorBoxText(const std::exception& error, const std::string& failure)
{
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
  {
    return failure + ": the memory ran out.";
  }
  // The system's own words ("pthread_create has failed: Resource temporarily unavailable") say
  // what was refused, not what it stopped.
  if (dynamic_cast<const std::system_error*>(&error) != nullptr)
  {
    return failure + ": the system refused what it needed (" + error.what() + ").";
  }
  // Errors of these two families carry the text their thrower gave; every other standard
  // exception says only what kind it is.
  if (dynamic_cast<const std::runtime_error*>(&error) != nullptr ||
      dynamic_cast<const std::logic_error*>(&error) != nullptr)
  {
    return error.what();
  }
  return failure + ": an internal error (" + error.what() + ") stopped it.";
}

std::string OpenOutOfMemoryText(const std::string& fileName, const MatrixOutOfMemory& error)
{
  const std::uint64_t n = error.GetEquations();
  return CouldNotBeOpened(fileName) + ": the memory ran out while " + error.GetStage() +
         " its stiffness matrix of " + std::to_string(n) + (n == 1 ? " equation" : " equations") +
         ", which needs " + (error.IsAtLeast() ? "at least " : "") +
         CMemoryBudget::Describe(error.GetBytes()) + "; the model shown before stays.";
}

std::string OpenOutOfMemoryText(const std::string& fileName)
{
  return CouldNotBeOpened(fileName) +
         ": the memory ran out while it was read, before its reader could tell how much it "
         "needs; the model shown before stays.";
}

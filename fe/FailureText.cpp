/*
 * Turns a failure into the sentence shown to the user. FailureText sorts an exception by its
 * dynamic type and keeps its own text, unless that text is only a fixed library text. The two
 * open-failure builders share one opening clause and one sentence ending, so every message about a
 * model that could not be opened starts and ends alike.
 */
#include "fe/FailureText.h"

#include "fe/CMemoryBudget.h"
#include "fe/MessageText.h"
#include "fe/SolveMemory.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <variant>

namespace
{

std::string CouldNotBeOpened(const std::string& fileName)
{
  return "The model " + QuoteFileName(fileName) + " could not be opened";
}

// An empty consequence adds only the full stop: "" gives ".", while "the model shown before stays"
// gives "; the model shown before stays.".
std::string SentenceEnd(const std::string& consequence)
{
  return (consequence.empty() ? "" : "; " + consequence) + ".";
}

} // namespace

// The tests run in order: bad_alloc, then system_error, then the kinds whose what() is fixed. Only
// a plain std::exception passes the typeid test, since its subclasses have other dynamic types.
std::string FailureText(const std::exception& error, const std::string& failure)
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
  // The standard exceptions whose text is only the name of their kind; every other exception
  // (the readers' and the core's among them) carries the words its thrower gave.
  if (typeid(error) == typeid(std::exception) ||
      dynamic_cast<const std::bad_cast*>(&error) != nullptr ||
      dynamic_cast<const std::bad_typeid*>(&error) != nullptr ||
      dynamic_cast<const std::bad_function_call*>(&error) != nullptr ||
      dynamic_cast<const std::bad_weak_ptr*>(&error) != nullptr ||
      dynamic_cast<const std::bad_exception*>(&error) != nullptr ||
      dynamic_cast<const std::bad_optional_access*>(&error) != nullptr ||
      dynamic_cast<const std::bad_variant_access*>(&error) != nullptr)
  {
    return failure + ": an internal error (" + error.what() + ") stopped it.";
  }
  // Every other exception, runtime_error among them, is returned unchanged, with nothing of
  // `failure` put before it.
  return error.what();
}

std::string OpenOutOfMemoryText(const std::string& fileName, const MatrixOutOfMemory& error,
                                const std::string& consequence)
{
  // n sets the noun's number, so 1 gives "1 equation" and 2 gives "2 equations". IsAtLeast adds
  // "at least" before the amount that Describe spells out.
  const std::uint64_t n = error.GetEquations();
  return CouldNotBeOpened(fileName) + ": the memory ran out while " + error.GetStage() +
         " its stiffness matrix of " + std::to_string(n) + (n == 1 ? " equation" : " equations") +
         ", which needs " + (error.IsAtLeast() ? "at least " : "") +
         CMemoryBudget::Describe(error.GetBytes()) + SentenceEnd(consequence);
}

// No equation count or byte amount is known here, so only the stage of reading is named.
std::string OpenOutOfMemoryText(const std::string& fileName, const std::string& consequence)
{
  return CouldNotBeOpened(fileName) +
         ": the memory ran out while it was read, before its reader could tell how much it "
         "needs" +
         SentenceEnd(consequence);
}

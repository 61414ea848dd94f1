// What is said of each kind of exception a slot or fesolve catches: never the library's bare name.
#include "fe/FailureText.h"

#include "fe/CFEException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>

namespace
{

// make returns a fresh exception_ptr each time it is called. text is FailureText's whole expected
// output for the context "The model a.txt could not be opened".
struct ErrorCase
{
  const char* name;
  std::function<std::exception_ptr()> make;
  const char* text;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
  *os << c.name;
}

// The lambda copies args and builds E only when called, so ErrorCases can hold the cases as a
// static array of factories.
template <class E, class... Args> std::function<std::exception_ptr()> Make(Args... args)
{
  return [=] { return std::make_exception_ptr(E(args...)); };
}

// Memory, system and internal failures get a fixed clause after the context. CFEException,
// runtime_error and invalid_argument appear as their own message alone, without the context.
const ErrorCase ErrorCases[] = {
    {"BadAlloc", Make<std::bad_alloc>(),
     "The model a.txt could not be opened: the memory ran out."},
    {"BadArrayNewLength", Make<std::bad_array_new_length>(),
     "The model a.txt could not be opened: the memory ran out."},
    {"BadCast", Make<std::bad_cast>(),
     "The model a.txt could not be opened: an internal error (std::bad_cast) stopped it."},
    {"BadFunctionCall", Make<std::bad_function_call>(),
     "The model a.txt could not be opened: an internal error (bad_function_call) stopped it."},
    {"SystemError",
     []
     {
       return std::make_exception_ptr(
           std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                             "pthread_create has failed"));
     },
     "The model a.txt could not be opened: the system refused what it needed (pthread_create "
     "has failed: Resource temporarily unavailable)."},
    {"PlainException", Make<std::exception>(),
     "The model a.txt could not be opened: an internal error (std::exception) stopped it."},
    {"BadOptionalAccess", Make<std::bad_optional_access>(),
     "The model a.txt could not be opened: an internal error (bad optional access) stopped it."},
    // A reader's own words are the box, whatever its exception's kind.
    {"FEException", Make<CFEException>("bad number :x at line 2"),
     "FE exception:bad number :x at line 2"},
    {"RuntimeError", Make<std::runtime_error>("Cannot open a.txt: No such file or directory"),
     "Cannot open a.txt: No such file or directory"},
    {"InvalidArgument", Make<std::invalid_argument>("bad number at line 3"),
     "bad number at line 3"},
};

class FailureTextTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(FailureTextTest, SaysWhatFailedAndWhy)
{
  try
  {
    // Rethrowing and catching by the std::exception base gives FailureText the exception as a
    // caller's catch would hold it.
    std::rethrow_exception(GetParam().make());
  }
  catch (const std::exception& error)
  {
    EXPECT_EQ(FailureText(error, "The model a.txt could not be opened"), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailureTextTest, ::testing::ValuesIn(ErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info)
                         { return std::string(info.param.name); });

} // namespace

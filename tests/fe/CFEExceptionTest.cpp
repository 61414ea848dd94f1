/*
 * Tests that what() is "FE exception:" followed directly by the given text, with no separator even
 * when the text is empty, and that a copy reports the same message.
 */
#include "fe/CFEException.h"

#include <gtest/gtest.h>

namespace
{

TEST(CFEExceptionTest, MessageIsPrefixDirectlyFollowedByText)
{
  const struct
  {
    const char* text;
    const char* expected;
  } cases[] = {{"empty list", "FE exception:empty list"}, {"", "FE exception:"}};
  for (const auto& c : cases)
  {
    try
    {
      // The exception is caught as std::exception, so what() is reached through the base class.
      throw CFEException(c.text);
    }
    catch (const std::exception& e)
    {
      EXPECT_STREQ(e.what(), c.expected);
    }
  }
}

TEST(CFEExceptionTest, CopyKeepsTheMessage)
{
  const CFEException original("copied");
  const CFEException copy(original);
  EXPECT_STREQ(copy.what(), "FE exception:copied");
}

} // namespace

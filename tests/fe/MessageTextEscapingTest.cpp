#include "fe/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct EscapeCase
{
  const char* name;
  std::string text;
  // As QuoteFileName and QuoteForMessage show it.
  std::string quoted;
  // As PrintableMessage shows it inside a whole message.
  std::string message;
};

class EscapingTest : public testing::TestWithParam<EscapeCase>
{
};

TEST_P(EscapingTest, QuotedTextAndWholeMessage)
{
  const EscapeCase& c = GetParam();
  EXPECT_EQ(QuoteFileName(c.text), c.quoted);
  EXPECT_EQ(QuoteForMessage(c.text), c.quoted);
  // PrintableMessage keeps backslashes, so the message forms of EscapeCharacter and TextOfAnEscape
  // are identical. Only the quoted form tells them apart.
  EXPECT_EQ(PrintableMessage(c.text), c.message);
}

// The last two cases check that characters right beside the escaped ranges, and ordinary letters,
// pass through all three functions unchanged.
INSTANTIATE_TEST_SUITE_P(
    Characters, EscapingTest,
    testing::Values(
        // A quoted backslash is doubled; a message's own backslashes belong to its escapes.
        EscapeCase{"Backslash", "a\\b", "a\\\\b", "a\\b"},
        EscapeCase{"EscapeCharacter", "a\x1b[31m", "a\\x1B[31m", "a\\x1B[31m"},
        EscapeCase{"TextOfAnEscape", "a\\x1B[31m", "a\\\\x1B[31m", "a\\x1B[31m"},
        EscapeCase{"SoftHyphen",
                   "co\xc2\xad"
                   "op",
                   "co\\u00ADop", "co\\u00ADop"},
        EscapeCase{"TagCharacters",
                   "a\xf3\xa0\x80\x81"
                   "b\xf3\xa0\x81\xbf",
                   "a\\uE0001b\\uE007F", "a\\uE0001b\\uE007F"},
        EscapeCase{"UnassignedTagBlockPoint", "\xf3\xa0\x80\x80", "\\uE0000", "\\uE0000"},
        EscapeCase{"ZeroWidthJoiner",
                   "a\xe2\x80\x8d"
                   "b",
                   "a\\u200Db", "a\\u200Db"},
        EscapeCase{"ArabicNumberSignAndMongolianVowelSeparator",
                   "\xd8\x80"
                   "1\xe1\xa0\x8e",
                   "\\u06001\\u180E", "\\u06001\\u180E"},
        EscapeCase{"InvisibleTimesAndInterlinearAnnotation", "x\xe2\x81\xa2y\xef\xbf\xb9",
                   "x\\u2062y\\uFFF9", "x\\u2062y\\uFFF9"},
        EscapeCase{"LineSeparator", "a\xe2\x80\xa8", "a\\u2028", "a\\u2028"},
        // Letters and marks beside the format characters are shown as they stand.
        EscapeCase{"PlainUtf8",
                   "Gr\xc3\xbc\xc3\x9f"
                   "e \xce\xb1\xce\xb2 \xe6\xbc\xa2 \xf0\x9f\x94\xa9",
                   "Gr\xc3\xbc\xc3\x9f"
                   "e \xce\xb1\xce\xb2 \xe6\xbc\xa2 \xf0\x9f\x94\xa9",
                   "Gr\xc3\xbc\xc3\x9f"
                   "e \xce\xb1\xce\xb2 \xe6\xbc\xa2 \xf0\x9f\x94\xa9"},
        EscapeCase{"NeighboursOfTheRanges", "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\x90",
                   "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\x90",
                   "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\x90"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST(Escaping, NamesThatDifferPrintDifferently)
{
  // The escape character quotes as m\x1B, while the literal text m\x1B quotes as m\\x1B. Doubling
  // every backslash keeps each such pair in this list apart.
  const std::string names[] = {"m\x1b", "m\\x1B", "m\\\\x1B", "m\\", "m\\\\", "m\xc2\xad", "m"};
  for (const std::string& a : names)
  {
    for (const std::string& b : names)
    {
      if (a != b)
      {
        EXPECT_NE(QuoteFileName(a), QuoteFileName(b)) << QuoteFileName(a);
      }
    }
  }
}

TEST(Escaping, AnUnnamedInputIsTheFile)
{
  // An empty name stands for the input itself. A non-empty name is quoted with its backslash
  // doubled, and TheFile puts "the file " in front of it.
  EXPECT_EQ(NameOfInput(""), "the file");
  EXPECT_EQ(TheFile(""), "the file");
  EXPECT_EQ(NameOfInput("a\\b.msh"), "a\\\\b.msh");
  EXPECT_EQ(TheFile("a\\b.msh"), "the file a\\\\b.msh");
}

} // namespace

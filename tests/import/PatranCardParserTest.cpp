/*
 * Checks the Patran card parser in two modes. In free format, reading doubles, ints, unsigned ints
 * and unsigned shorts must give the same values as std::istringstream and fail at the same field.
 * With UseColumns, it must read fixed-width fields only when the card is really laid out in them,
 * and read free format otherwise. ParserSource gives the parser the stream's spelling, so one
 * ExtractAll loop drives both readers. The last tests show that a failure sticks until ClearError
 * and that a column which overflows fails.
 */
#include "import/cNTLCardParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Kind = cNTLCardParser::FieldKind;

// Holds the values read before the first failure and whether a failure came. Comparing both
// catches a reader that stops at the same place but reports it differently.
template <typename T> struct Extraction
{
  std::vector<T> values;
  bool failed = false;
};

// Reads up to `count` values of type T, stopping at the first failure.
template <typename T, typename Source> Extraction<T> ExtractAll(Source& source, int count)
{
  Extraction<T> result;
  for (int i = 0; i < count; ++i)
  {
    T value{};
    source >> value;
    // The value is checked for failure before it is kept, because a failed stream extraction may
    // still write 0 or the type's limit into it. For example, '2147483648 1' read as int gives no
    // values and failed true.
    if (source.fail())
    {
      result.failed = true;
      // After a failure the stream reads nothing more, so the loop stops here.
      // FailureSticksUntilCleared shows the parser behaves the same way.
      break;
    }
    result.values.push_back(value);
  }
  return result;
}

// The card parser exposes Failed(); give it the stream's spelling for the shared loop.
struct ParserSource
{
  explicit ParserSource(const std::string& text) { parser.SetText(text.data(), text.size()); }
  // Forwards to the parser and returns the wrapper, so reads chain as they do on a stream.
  template <typename T> ParserSource& operator>>(T& value)
  {
    parser >> value;
    return *this;
  }
  bool fail() const { return parser.Failed(); }
  cNTLCardParser parser;
};

// Free-format reading must read exactly what formatted stream extraction reads.
template <typename T> void ExpectSameAsStream(const std::vector<std::string>& cards)
{
  for (const std::string& card : cards)
  {
    std::istringstream stream(card);
    // 12 is more reads than any card below has fields, so each run goes to the end of the card or
    // to its first failure. An empty card fails at once.
    const Extraction<T> expected = ExtractAll<T>(stream, 12);
    ParserSource parser(card);
    const Extraction<T> actual = ExtractAll<T>(parser, 12);
    EXPECT_EQ(actual.failed, expected.failed) << "card \"" << card << "\"";
    // ASSERT on the sizes first, so the loop below never indexes past the shorter vector.
    ASSERT_EQ(actual.values.size(), expected.values.size()) << "card \"" << card << "\"";
    for (std::size_t i = 0; i < expected.values.size(); ++i)
    {
      EXPECT_EQ(actual.values[i], expected.values[i]) << "card \"" << card << "\" field " << i;
    }
  }
}

TEST(PatranCardParser, FreeFormatReadsRealsAsStreamExtraction)
{
  // The overflowing and underflowing exponents, the dangling exponent, the lone sign or point and
  // the comma end however istringstream ends them. The parser has to copy those library rules, not
  // apply rules of its own.
  ExpectSameAsStream<double>({
      "1.5 -2.5e3 +4 .5 5. -.25E-2",
      "-1.000000000E+001.0000000000E+00-7.500000000E-01",
      "1.0-2.0+3.0",
      "  \t 7.25e+10\t-0.0 ",
      "1e400 2.0",
      "1e-400 2.0",
      "1.5e 2.0",
      "1.5e+x",
      "abc",
      ". 1",
      "- 1",
      "",
      "   ",
      "3.0,4.0",
  });
}

// The int cards probe both ends of a 32-bit int and one past each. The unsigned and unsigned short
// cards probe their maximums, one past them, and a leading minus.
TEST(PatranCardParser, FreeFormatReadsIntegersAsStreamExtraction)
{
  ExpectSameAsStream<int>({
      "25 0 0 1 0 0 0 0 0",
      "1 -2 +3 0042",
      "2147483647 -2147483648 1",
      "2147483648 1",
      "-2147483649 1",
      "12abc 3",
      "1.5 2",
      "x",
      "",
  });
  ExpectSameAsStream<unsigned>({
      "300 101 205",
      "4294967295 1",
      "4294967296 1",
      "-5 7",
  });
  ExpectSameAsStream<unsigned short>({
      "8 0 1",
      "65535 1",
      "65536 1",
      "-1 2",
  });
}

// firstWidth is the width of the first field and width that of the rest. inColumns is the expected
// answer to InColumns. For example, Header's first two columns '25' give 25, and in
// HeaderWithEightDigitId ' 1' gives 1 and the next eight give 12345678.
struct ColumnCase
{
  const char* name;
  const char* card;
  unsigned firstWidth;
  unsigned width;
  Kind kind;
  bool inColumns;
  std::vector<double> values;
};

class PatranCardColumns : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(PatranCardColumns, ReadsFieldsByColumnsOnlyWhenLaidOutInThem)
{
  const ColumnCase& c = GetParam();
  const std::string card = c.card;
  cNTLCardParser parser;
  parser.SetText(card.data(), card.size());
  parser.UseColumns(c.firstWidth, c.width, c.kind);
  EXPECT_EQ(parser.InColumns(), c.inColumns);
  for (std::size_t i = 0; i < c.values.size(); ++i)
  {
    double value = 0.0;
    if (c.kind == Kind::Real)
    {
      parser >> value;
    }
    else
    {
      // Integers are read into an int and widened to double, so one vector of doubles holds the
      // expected values of both kinds.
      long long integer = 0;
      int v = 0;
      parser >> v;
      integer = v;
      value = static_cast<double>(integer);
    }
    ASSERT_FALSE(parser.Failed()) << "field " << i;
    EXPECT_EQ(value, c.values[i]) << "field " << i;
    // -0.0 compares equal to 0.0, so the sign of a zero is checked apart. This catches
    // ThreeDigitExponents losing the minus of its last field.
    if (c.values[i] == 0.0)
    {
      EXPECT_EQ(std::signbit(value), std::signbit(c.values[i])) << "field " << i;
    }
  }
  // One more read must fail, which proves the card held exactly the listed fields. For EmptyCard
  // this first read is the one that fails.
  double extra = 0.0;
  parser >> extra;
  EXPECT_TRUE(parser.Failed()) << "the card holds no further field";
}

INSTANTIATE_TEST_SUITE_P(
    PatranCards, PatranCardColumns,
    ::testing::Values(
        ColumnCase{"GluedPositiveReal",
                   "-1.000000000E+001.0000000000E+00-7.500000000E-01",
                   16,
                   16,
                   Kind::Real,
                   true,
                   {-1.0, 1.0, -0.75}},
        ColumnCase{"BlankBeforePositive",
                   " 2.500000000E-03-1.250000000E+02 0.000000000E+00",
                   16,
                   16,
                   Kind::Real,
                   true,
                   {2.5e-3, -125.0, 0.0}},
        ColumnCase{"AllGlued",
                   "3.0000000000E+054.5000000000E-07-6.000000000E+10",
                   16,
                   16,
                   Kind::Real,
                   true,
                   {3.0e5, 4.5e-7, -6.0e10}},
        ColumnCase{"ThreeDigitExponents",
                   "-1.00000000E+1001.000000000E-099-0.000000000E+00",
                   16,
                   16,
                   Kind::Real,
                   true,
                   {-1.0e100, 1.0e-99, -0.0}},
        ColumnCase{"SignedAndShort",
                   "+1.000000000E+00            -2.5   ",
                   16,
                   16,
                   Kind::Real,
                   true,
                   {1.0, -2.5}},
        ColumnCase{"FreeFormatReals", "1.5 2.5 3.5", 16, 16, Kind::Real, false, {1.5, 2.5, 3.5}},
        // Fields cut through blanks: the card is free-format though its length fits.
        ColumnCase{"BlanksInsideFields",
                   "  1.0 2.0 3.0 4.  5.0 6.0 7.0 8.",
                   16,
                   16,
                   Kind::Real,
                   false,
                   {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}},
        // A blank field is not a value; free-format then reads what is there.
        ColumnCase{
            "BlankField", "                -1.000000000E+00", 16, 16, Kind::Real, false, {-1.0}},
        ColumnCase{"Header",
                   "25       0       0       1       0       0       0       0       0",
                   2,
                   8,
                   Kind::Integer,
                   true,
                   {25, 0, 0, 1, 0, 0, 0, 0, 0}},
        ColumnCase{"HeaderWithEightDigitId",
                   " 112345678       0       2       0       0       0       0       0",
                   2,
                   8,
                   Kind::Integer,
                   true,
                   {1, 12345678, 0, 2, 0, 0, 0, 0, 0}},
        ColumnCase{"GluedEightDigitIds",
                   "       1       2123456781234567812345678",
                   8,
                   8,
                   Kind::Integer,
                   true,
                   {1, 2, 12345678, 12345678, 12345678}},
        ColumnCase{"FreeFormatIds",
                   "1 2 3 4 5 6 7 8",
                   8,
                   8,
                   Kind::Integer,
                   false,
                   {1, 2, 3, 4, 5, 6, 7, 8}},
        // A value that is not right-justified in its field.
        ColumnCase{"LeftJustified", "1       2       ", 8, 8, Kind::Integer, false, {1, 2}},
        ColumnCase{"EmptyCard", "", 8, 8, Kind::Integer, false, {}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// In '1 x 2', a gets 1 and b fails on 'x'. Nothing is read after that, so c keeps -1. After
// ClearError the cursor is still at 'x', so the next read fails again.
TEST(PatranCardParser, FailureSticksUntilCleared)
{
  const std::string card = "1 x 2";
  cNTLCardParser parser;
  parser.SetText(card.data(), card.size());
  int a = 0;
  int b = -1;
  int c = -1;
  parser >> a >> b >> c;
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(parser.Failed());
  EXPECT_EQ(c, -1) << "nothing is read after a failure";
  parser.ClearError();
  parser >> c;
  EXPECT_TRUE(parser.Failed()) << "the cursor stays at the field that failed";
}

// Sixteen nines fill the one 16-wide column, so the card counts as laid out in columns. The value
// is too large for an int, so the read fails, as it would in free format.
TEST(PatranCardParser, ColumnOverflowFailsLikeFreeFormat)
{
  const std::string card = "9999999999999999";
  cNTLCardParser parser;
  parser.SetText(card.data(), card.size());
  parser.UseColumns(16, 16, Kind::Integer);
  ASSERT_TRUE(parser.InColumns());
  int value = 0;
  parser >> value;
  EXPECT_TRUE(parser.Failed());
}

} // namespace

// Scalar-bar labels of ranges as engineering data has them: adjacent labels differ wherever
// the range is not degenerate, with no more digits than that takes, and stay short where it is.
#include "Vtk/ScalarBarLabels.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

struct LabelCase
{
  const char* name;
  double low;
  double high;
  std::vector<std::string> labels;
};

void PrintTo(const LabelCase& c, std::ostream* out)
{
  *out << c.name;
}

class ScalarBarLabelsTest : public testing::TestWithParam<LabelCase>
{
};

TEST_P(ScalarBarLabelsTest, EightLabelsOfTheRange)
{
  const LabelCase& c = GetParam();
  EXPECT_EQ(ScalarBarLabels(c.low, c.high, 8), c.labels);
}

const std::vector<std::string> Ones(8, "1");

INSTANTIATE_TEST_SUITE_P(
    Ranges, ScalarBarLabelsTest,
    testing::Values(
        LabelCase{"Constant", 3.5, 3.5, std::vector<std::string>(8, "3.5")},
        LabelCase{"OneUlp", 1.0, std::nextafter(1.0, 2.0), Ones},
        LabelCase{
            "Unit", 0.0, 1.0, {"0.00", "0.14", "0.29", "0.43", "0.57", "0.71", "0.86", "1.00"}},
        LabelCase{"Kelvin",
                  293.15,
                  293.65,
                  {"293.15", "293.22", "293.29", "293.36", "293.44", "293.51", "293.58", "293.65"}},
        LabelCase{"Pascal",
                  101325.0,
                  101325.01,
                  {"101325.000", "101325.001", "101325.003", "101325.004", "101325.006",
                   "101325.007", "101325.009", "101325.010"}},
        LabelCase{"Nano",
                  0.0,
                  1e-9,
                  {"0.00e+00", "1.43e-10", "2.86e-10", "4.29e-10", "5.71e-10", "7.14e-10",
                   "8.57e-10", "1.00e-09"}},
        LabelCase{"NegativeMillion",
                  -1e6,
                  -999999.0,
                  {"-1000000.0", "-999999.9", "-999999.7", "-999999.6", "-999999.4", "-999999.3",
                   "-999999.1", "-999999.0"}},
        // Three digits, as VTK shows them, though fewer would differ.
        LabelCase{
            "Tenths", 0.0, 7.0, {"0.00", "1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00"}},
        LabelCase{"Huge",
                  1e305,
                  2e305,
                  {"1.00e+305", "1.14e+305", "1.29e+305", "1.43e+305", "1.57e+305", "1.71e+305",
                   "1.86e+305", "2.00e+305"}}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

// Ranges a few ulps wide up to ones a double can only just tell apart: every label is distinct,
// within 17 significant digits, or all are the short form.
TEST(ScalarBarLabelsTest, DistinctOrShortAcrossNarrowingRanges)
{
  for (double low : {1.0, 293.15, 101325.0, -1e6, 1e-9, 1e305})
  {
    for (double relative = 1e-2; relative > 1e-18; relative /= 10)
    {
      const double high = low + std::abs(low) * relative;
      const std::vector<std::string> labels = ScalarBarLabels(low, high, 8);
      const std::string format = ScalarBarLabelFormat(low, high, 8);
      SCOPED_TRACE(std::to_string(low) + " + " + std::to_string(relative) + ": " + format);
      ASSERT_EQ(labels.size(), 8u);
      if (format == "%.6g")
      {
        EXPECT_LE(labels.front().size(), 12u);
        continue;
      }
      for (std::size_t i = 1; i < labels.size(); ++i)
      {
        EXPECT_NE(labels[i - 1], labels[i]);
      }
    }
    // Eight steps that 15 digits resolve: the labels must differ.
    const double high = low + std::abs(low) * 1e-12;
    EXPECT_NE(ScalarBarLabelFormat(low, high, 8), "%.6g") << low;
  }
}

TEST(ScalarBarLabelsTest, ValuesAsTheScalarBarPlacesThem)
{
  EXPECT_EQ(ScalarBarLabelValues(2.0, 4.0, 5), (std::vector<double>{2.0, 2.5, 3.0, 3.5, 4.0}));
  EXPECT_EQ(ScalarBarLabelValues(2.0, 4.0, 1), (std::vector<double>{3.0}));
  EXPECT_TRUE(ScalarBarLabelValues(2.0, 4.0, 0).empty());
  EXPECT_EQ(ScalarBarLabels(2.0, 4.0, 1), (std::vector<std::string>{"3"}));
}

} // namespace

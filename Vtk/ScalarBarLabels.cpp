#include "Vtk/ScalarBarLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Beyond this a double has no digit left to tell values apart.
const int MostSignificantDigits = 17;
// As many as VTK's own labels show, where fewer would already tell the labels apart.
const int FewestSignificantDigits = 3;
// Enough for the widest plain label of a double.
const int LabelBufferSize = 512;
const char* const ShortFormat = "%.6g";

std::vector<std::string> Format(const std::string& format, const std::vector<double>& values)
{
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (double v : values)
  {
    texts.push_back(FormatScalarBarLabel(format, v));
  }
  return texts;
}

bool AdjacentDiffer(const std::vector<std::string>& texts)
{
  return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
}

std::size_t LongestLength(const std::vector<std::string>& texts)
{
  std::size_t longest = 0;
  for (const std::string& t : texts)
  {
    longest = std::max(longest, t.size());
  }
  return longest;
}

// Digits from the first nonzero one on: "0.00120" has 3.
int SignificantDigits(const std::string& text)
{
  int count = 0;
  bool leading = true;
  for (char c : text)
  {
    if (c < '0' || c > '9')
    {
      continue;
    }
    leading = leading && c == '0';
    count += leading ? 0 : 1;
  }
  return count;
}

bool WithinSignificantDigits(const std::vector<std::string>& texts)
{
  return std::all_of(texts.begin(), texts.end(),
                     [](const std::string& t)
                     { return SignificantDigits(t) <= MostSignificantDigits; });
}
} // namespace

std::vector<double> ScalarBarLabelValues(double low, double high, int count)
{
  std::vector<double> values;
  if (count < 1)
  {
    return values;
  }
  if (count == 1)
  {
    values.push_back(0.5 * (low + high));
    return values;
  }
  for (int i = 0; i < count; ++i)
  {
    values.push_back(low + static_cast<double>(i) / (count - 1) * (high - low));
  }
  return values;
}

std::string ScalarBarLabelFormat(double low, double high, int count)
{
  const std::vector<double> values = ScalarBarLabelValues(low, high, count);
  if (values.size() < 2)
  {
    return ShortFormat;
  }
  std::string exponent;
  std::size_t exponentLength = 0;
  for (int digits = FewestSignificantDigits; digits <= MostSignificantDigits; ++digits)
  {
    const std::string format = "%." + std::to_string(digits - 1) + "e";
    const std::vector<std::string> texts = Format(format, values);
    if (AdjacentDiffer(texts))
    {
      exponent = format;
      exponentLength = LongestLength(texts);
      break;
    }
  }
  if (exponent.empty())
  {
    return ShortFormat;
  }
  // Plain notation past 17 significant digits would show digits the value does not hold, and
  // a label longer than the exponent form is never the better one: the search stops at either.
  double largest = 0.0;
  for (double v : values)
  {
    largest = std::max(largest, std::abs(v));
  }
  const int integerDigits =
      largest > 0.0 ? static_cast<int>(std::floor(std::log10(largest))) + 1 : 1;
  for (int decimals = std::max(0, FewestSignificantDigits - integerDigits);; ++decimals)
  {
    const std::string format = "%." + std::to_string(decimals) + "f";
    const std::vector<std::string> texts = Format(format, values);
    if (LongestLength(texts) > exponentLength || !WithinSignificantDigits(texts))
    {
      return exponent;
    }
    if (AdjacentDiffer(texts))
    {
      return format;
    }
  }
}

std::string FormatScalarBarLabel(const std::string& format, double value)
{
  char text[LabelBufferSize];
  std::snprintf(text, sizeof(text), format.c_str(), value);
  return text;
}

std::vector<std::string> ScalarBarLabels(double low, double high, int count)
{
  return Format(ScalarBarLabelFormat(low, high, count), ScalarBarLabelValues(low, high, count));
}

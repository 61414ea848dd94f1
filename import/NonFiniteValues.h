#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// The values of one data section that are not finite (nan, an infinity, or a number beyond the
// range of a double): gmsh and meshio write nan where a view has no value. They load as read.
struct NonFiniteValues
{
  std::uint64_t count = 0;
  // Where the first of them stands in the input.
  const char* first = nullptr;
  bool anyNan = false;
  bool anyInfinity = false;

  void Add(double value, const char* at)
  {
    first = count == 0 ? at : first;
    ++count;
    anyNan = anyNan || std::isnan(value);
    anyInfinity = anyInfinity || std::isinf(value);
  }
};

// The warning of a field's values that are not finite: how many, the first as written and its
// line, and how they are drawn. An empty fieldName is said as the field of the section at
// sectionLine (the keyword, such as "$NodeData"); components are those of the field.
std::string DescribeNonFiniteValues(const NonFiniteValues& values, const std::string& fieldName,
                                    int components, std::string_view keyword, unsigned sectionLine,
                                    std::string_view firstWord, unsigned firstLine,
                                    const std::string& fileName);

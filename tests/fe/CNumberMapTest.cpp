/*
 * Tests CNumberMap against std::map as a reference. Each case's Set calls go to both maps in
 * order, so a repeated number overwrites in both. Size is then compared, and Find is compared at
 * fixed extreme numbers and at the neighbours of every number set. The cases cover runs, gaps,
 * falling numbers, overwrites, large or far-apart numbers, and numbers at both ends of the 32-bit
 * range.
 */
#include "fe/CNumberMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{
using Entries = std::vector<std::pair<std::uint32_t, int>>;

struct NumberMapCase
{
  const char* name;
  Entries sets;
};

class CNumberMapLookup : public testing::TestWithParam<NumberMapCase>
{
};

// Numbers first, first + 1, ... at positions 0, 1, ...; then the extra entries.
Entries RunThen(std::uint32_t first, int length, Entries extra)
{
  // For example, RunThen(1, 3, {{9, 3}}) gives {1,0}, {2,1}, {3,2}, {9,3}.
  Entries entries;
  for (int i = 0; i < length; ++i)
    entries.emplace_back(first + static_cast<std::uint32_t>(i), i);
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

// Every sequence of entries must give what an ordered map gives, for every number near them.
TEST_P(CNumberMapLookup, AgreesWithOrderedMap)
{
  CNumberMap map;
  std::map<std::uint32_t, int> reference;
  for (const auto& [number, position] : GetParam().sets)
  {
    map.Set(number, position);
    reference[number] = position;
  }
  EXPECT_EQ(map.Size(), reference.size());
  // Neighbours use unsigned wraparound: 0 - 1 probes 4294967295 and 4294967295 + 1 probes 0, so
  // lookups across the wrap are covered too.
  std::vector<std::uint32_t> probes = {0, 1, 2, 4294967294u, 4294967295u};
  for (const auto& entry : GetParam().sets)
  {
    for (std::uint32_t delta : {0u, 1u, 2u})
    {
      probes.push_back(entry.first + delta);
      probes.push_back(entry.first - delta);
    }
  }
  for (std::uint32_t number : probes)
  {
    // No case sets -7, so a Find that reports true without writing the position fails the
    // comparison below.
    int position = -7;
    const auto expected = reference.find(number);
    ASSERT_EQ(map.Find(number, position), expected != reference.end()) << number;
    if (expected != reference.end())
    {
      EXPECT_EQ(position, expected->second) << number;
    }
  }
}

// The name generator uses each case's name, so names must be unique and made only of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CNumberMapLookup,
    testing::Values(
        NumberMapCase{"Empty", {}}, NumberMapCase{"RunFromOne", {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
        NumberMapCase{"RunFromZero", {{0, 0}, {1, 1}}},
        NumberMapCase{"RunToLargestNumber", {{4294967294u, 0}, {4294967295u, 1}}},
        NumberMapCase{"GapEndsRun", {{1, 0}, {2, 1}, {5, 2}, {6, 3}}},
        NumberMapCase{"Falling", {{30, 0}, {20, 1}, {10, 2}}},
        NumberMapCase{"RepeatedNumberOverwrites", {{1, 0}, {2, 1}, {2, 2}, {3, 3}}},
        NumberMapCase{"RepeatedPositionEndsRun", {{1, 0}, {2, 1}, {3, 1}}},
        NumberMapCase{"FirstPositionNotZero", {{1, 4}, {2, 5}}},
        NumberMapCase{"RunThenOverwriteEarly", {{7, 0}, {8, 1}, {9, 2}, {7, 3}}},
        // Dense numbers with gaps go to the flat table, which grows and overwrites.
        NumberMapCase{"GapsInTable", RunThen(1, 2000, {{2500, 2000}, {3000, 2001}})},
        NumberMapCase{"TableOverwrites", RunThen(0, 50, {{60, 50}, {10, 51}, {60, 52}})},
        // A number beyond the table's reach moves every entry to the ordered map.
        NumberMapCase{"TableThenFarNumber", RunThen(1, 50, {{60, 50}, {4000000000u, 51}})},
        NumberMapCase{"FarRunBroken", RunThen(3000000000u, 40, {{5, 40}, {3000000001u, 41}})},
        NumberMapCase{"FirstFarThenSmall", {{4294967295u, 3}, {0, 0}}}),
    [](const testing::TestParamInfo<NumberMapCase>& info) { return info.param.name; });

} // namespace

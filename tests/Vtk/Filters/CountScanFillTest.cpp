/*
 * Checks that a count pass, a scan and a fill pass over blocks of items reproduce what a serial
 * loop writes. The count callback adds each item's writes per sequence for its block, Scan turns
 * those counts into start offsets, and the fill callback writes each item at a per-sequence
 * position that it advances itself. The fill must therefore write exactly as many entries per
 * sequence as were counted.
 */
#include "Vtk/Filters/CountScanFill.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{

struct ScanCase
{
  const char* name;
  vtkIdType items;
  vtkIdType blockSize;
  bool concatenated;
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
  *os << c.name;
}

class CountScanFillTest : public ::testing::TestWithParam<ScanCase>
{
};

} // namespace

// Item i writes i % 3 copies of itself to the even or the odd sequence: the output must be the
// serial result, in item order, whatever the blocks and threads.
TEST_P(CountScanFillTest, WritesWhatASerialLoopWrites)
{
  const ScanCase& c = GetParam();
  std::vector<vtkIdType> even, odd;
  // For items 0 to 5, each with i % 3 copies, even becomes {2, 2, 4} and odd becomes {1, 5, 5}.
  for (vtkIdType i = 0; i < c.items; ++i)
    for (int copy = 0; copy < i % 3; ++copy)
      (i % 2 == 0 ? even : odd).push_back(i);

  CountScanFill scan(c.items, c.blockSize, 2);
  scan.Count(
      [](vtkIdType first, vtkIdType last, vtkIdType* count)
      {
        for (vtkIdType i = first; i < last; ++i)
          count[i % 2] += i % 3;
      });
  scan.Scan(c.concatenated);
  ASSERT_EQ(scan.GetTotal(0), static_cast<vtkIdType>(even.size()));
  ASSERT_EQ(scan.GetTotal(1), static_cast<vtkIdType>(odd.size()));
  EXPECT_EQ(scan.GetStart(0), 0);
  // When concatenated, sequence 1 starts right after sequence 0 in one buffer; otherwise each
  // sequence starts at 0 in its own buffer.
  EXPECT_EQ(scan.GetStart(1), c.concatenated ? scan.GetTotal(0) : 0);

  const std::size_t size = c.concatenated ? even.size() + odd.size() : 0;
  // Filled with -1 so that a slot the fill never writes shows up in the comparison.
  std::vector<vtkIdType> shared(size, -1);
  std::vector<vtkIdType> own[2] = {std::vector<vtkIdType>(c.concatenated ? 0 : even.size(), -1),
                                   std::vector<vtkIdType>(c.concatenated ? 0 : odd.size(), -1)};
  scan.Fill(
      [&](vtkIdType first, vtkIdType last, vtkIdType* next)
      {
        for (vtkIdType i = first; i < last; ++i)
          for (int copy = 0; copy < i % 3; ++copy)
          {
            const int k = static_cast<int>(i % 2);
            const std::size_t at = static_cast<std::size_t>(next[k]++);
            (c.concatenated ? shared : own[k])[at] = i;
          }
      });

  if (c.concatenated)
  {
    std::vector<vtkIdType> expected = even;
    expected.insert(expected.end(), odd.begin(), odd.end());
    EXPECT_EQ(shared, expected);
  }
  else
  {
    EXPECT_EQ(own[0], even);
    EXPECT_EQ(own[1], odd);
  }
}

// ShortLastBlock splits 100003 items into 24 blocks of 4096 and a last block of 1699.
INSTANTIATE_TEST_SUITE_P(
    , CountScanFillTest,
    ::testing::Values(ScanCase{"NoItems", 0, 16, false}, ScanCase{"OneItem", 1, 16, true},
                      ScanCase{"OneItemPerBlock", 1000, 1, false},
                      ScanCase{"ShortLastBlock", 100003, 4096, false},
                      ScanCase{"ShortLastBlockConcatenated", 100003, 4096, true},
                      ScanCase{"BlockLargerThanItems", 500, 8192, true}),
    [](const auto& info) { return std::string(info.param.name); });

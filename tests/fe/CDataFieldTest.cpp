/*
 * Tests a field of per-entity rows of doubles and the static RowBytes estimate of the memory one
 * row takes. Construction gives an empty name, one empty row per entity and the component count.
 * The last test fills rows and compares glibc's in-use counters, read before and after, with
 * RowBytes times the row count.
 */
#include "fe/CDataField.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <vector>

namespace
{

TEST(CDataFieldTest, ConstructionGivesEmptyNameEmptyRowsAndTheComponentCount)
{
  struct Case
  {
    int entities;
    int components;
  };
  // The case of zero entities and zero components checks that an empty outer vector is allowed.
  const Case cases[] = {{3, 2}, {0, 0}, {1, 9}, {5, 1}};
  for (const Case& c : cases)
  {
    CDataField field(c.entities, c.components);
    SCOPED_TRACE(::testing::Message() << c.entities << " x " << c.components);
    EXPECT_EQ(field.name, "");
    ASSERT_EQ(field.values.size(), static_cast<std::size_t>(c.entities));
    for (const std::vector<double>& row : field.values)
      EXPECT_TRUE(row.empty());
    EXPECT_EQ(field.componentCount, c.components);
  }
}

struct RowCase
{
  std::uint64_t components;
  std::uint64_t bytes;
};

TEST(CDataFieldTest, RowBytesCountTheVectorAndItsHeapBlock)
{
  // The figures fit 24 bytes for the vector object plus a heap block of 8 bytes per component and
  // 8 bytes of header, rounded up to 16 with a 32-byte minimum. For example 4 components give 24 +
  // 48 = 72, and 1 to 3 components all give 24 + 32 = 56. The last case must saturate at
  // UINT64_MAX instead of wrapping.
  const RowCase cases[] = {{0, 24},
                           {1, 56},
                           {2, 56},
                           {3, 56},
                           {4, 72},
                           {5, 72},
                           {6, 88},
                           {9, 104},
                           {10, 120},
                           {1000, 8040},
                           {UINT64_MAX / 8, UINT64_MAX}};
  for (const RowCase& c : cases)
    EXPECT_EQ(CDataField::RowBytes(c.components), c.bytes) << c.components << " components";
}

// The count must hold for the heap the program runs on: rows filled the way the Gmsh reader
// fills them take what RowBytes says, to a few per cent.
TEST(CDataFieldTest, FilledRowsTakeWhatRowBytesCounts)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators lay blocks out otherwise";
#endif
  constexpr int Rows = 100000;
  for (int components : {1, 3, 4, 9})
  {
    SCOPED_TRACE(::testing::Message() << components << " components");
    const std::vector<double> line(static_cast<std::size_t>(components), 1.5);
    // uordblks counts bytes in use in arena chunks and hblkhd bytes in mmapped blocks; the sum
    // covers rows from either source.
    const struct mallinfo2 before = mallinfo2();
    {
      CDataField field(0, components);
      // The outer buffer holds the Rows vector objects, which are the 24 bytes per row; each
      // assign then allocates that row's heap block.
      field.values.assign(Rows, std::vector<double>());
      for (std::vector<double>& row : field.values)
        row.assign(line.begin(), line.end());
      const struct mallinfo2 after = mallinfo2();
      const double used =
          double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
      const double counted = double(Rows) * double(CDataField::RowBytes(unsigned(components)));
      // The 3% margin absorbs allocations that are not rows, made between the two readings.
      EXPECT_NEAR(used / counted, 1.0, 0.03) << used << " bytes used, " << counted << " counted";
    }
  }
}

} // namespace

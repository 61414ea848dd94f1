/*
 * Tests the storage side of CSkyLineMatrix through a CSkyLineCholesky: building profiles,
 * assembly, penalties, arithmetic between matrices, and binary and text output. Each matrix goes
 * through SetSize, then AddElementProfile for each element, then Allocate. After that the upper
 * triangle lives column by column in one values array, diagonal first, with heights giving each
 * column's length and row extents derived from them. ComputePenalty must run before FixDOF. Save,
 * Load and DumpText use files in the working directory, which the ScratchDirectory fixture moves
 * to a fresh temporary folder for each test.
 */
#include "fe/CSkyLineMatrix.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFEException.h"
#include "fe/CSkyLineCholesky.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Profile = std::vector<std::vector<int>>;

// Every test uses the order SetSize, AddElementProfile, Allocate, and writes values only after
// Allocate.
void BuildProfile(CSkyLineMatrix& m, unsigned n, const Profile& elements)
{
  m.SetSize(n);
  for (const auto& e : elements)
    m.AddElementProfile(e);
  m.Allocate();
}

// Inclusive at both ends: Range(0, 23) has 24 entries.
std::vector<int> Range(int first, int last)
{
  std::vector<int> v(last - first + 1);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// Full 3 x 3 profile holding a(r, c) = 10 r + c + 1 above and on the diagonal.
void FillFull3(CSkyLineMatrix& m)
{
  // One element covering all three equations, so all six upper entries exist: 1, 2 and 3 in row 0,
  // 12 and 13 in row 1, and 23 on the last diagonal. That 23 makes the penalty 23e5 in later
  // tests.
  BuildProfile(m, 3, {{0, 1, 2}});
  for (unsigned c = 0; c < 3; ++c)
    for (unsigned r = 0; r <= c; ++r)
      m.At(r, c) = 10.0 * r + c + 1;
}

class ScratchDirectory : public ::testing::Test
{
protected:
  void SetUp() override
  {
    previous = std::filesystem::current_path();
    // The folder name joins the run's random seed with the test name, so different tests use
    // different folders. remove_all first discards leftovers from an earlier run that used the
    // same name.
    directory = std::filesystem::temp_directory_path() /
                ("skyline-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    // Changing the working directory makes relative names such as m.bin, k.txt and the bad-file
    // names land in the scratch folder.
    std::filesystem::current_path(directory);
  }
  void TearDown() override
  {
    // Restores the working directory before deleting, so the process no longer stands in the
    // folder it removes.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }
  static std::string ReadAll(const std::string& name)
  {
    // A missing file gives an empty string, because the stream fails and the two iterators are
    // equal from the start.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteAll(const std::string& name, const std::string& bytes)
  {
    // trunc discards any earlier content under the same name.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::filesystem::path previous;
  std::filesystem::path directory;
};
} // namespace

// heights are the expected stored entries per column, diagonal included. extents count, per row,
// the columns from that row to the last column whose stored entries reach it, or n - row when no
// later column does. In TwoElements column 2 reaches row 0, giving 3; in UncoupledRows no later
// column reaches row 0, giving 5.
struct ProfileCase
{
  const char* name;
  unsigned n;
  Profile elements;
  std::vector<std::uint32_t> heights;
  std::vector<std::int32_t> extents;
};

class SkyLineProfileTest : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(SkyLineProfileTest, HeightsExtentsAndColumnLayout)
{
  const ProfileCase& c = GetParam();
  CSkyLineCholesky m;
  BuildProfile(m, c.n, c.elements);
  EXPECT_EQ(m.GetHeights(), c.heights);
  EXPECT_EQ(m.GetRowExtents(), c.extents);
  // Values form one contiguous array, with column j starting after the heights of columns 0 to j -
  // 1. Allocate zero-fills it and sizes the spare array to n.
  const std::int64_t sum = std::accumulate(c.heights.begin(), c.heights.end(), std::int64_t(0));
  EXPECT_EQ(m.GetNNZ(), sum);
  ASSERT_EQ(m.GetValues().size(), static_cast<std::size_t>(sum));
  std::size_t start = 0;
  for (unsigned j = 0; j < c.n; ++j)
  {
    EXPECT_EQ(m.GetColumn(j), m.GetValues().data() + start) << "column " << j;
    start += c.heights[j];
  }
  for (double v : m.GetValues())
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(m.GetSpare().size(), c.n);
}

// Row i of a full triangle is reached by the last column, so its extent is n - i.
std::vector<std::int32_t> FullTriangleExtents(int n)
{
  std::vector<std::int32_t> e(n);
  for (int i = 0; i < n; ++i)
    e[i] = n - i;
  return e;
}

// Full-triangle heights 1, 2, ..., n.
std::vector<std::uint32_t> Ascending(unsigned n)
{
  std::vector<std::uint32_t> h(n);
  std::iota(h.begin(), h.end(), 1u);
  return h;
}

// In FarColumnSetsExtent columns 0 and 4 get height 0. Column 5 of element {1, 5} spans rows 1 to
// 5 and so sets the extents of rows 1 to 4, while row 0, reached by nothing, gets 6 - 0 = 6.
INSTANTIATE_TEST_SUITE_P(
    Profiles, SkyLineProfileTest,
    ::testing::Values(
        ProfileCase{"OneElementOf24", 24, {Range(0, 23)}, Ascending(24), FullTriangleExtents(24)},
        ProfileCase{"TwoElements", 4, {{0, 1, 2}, {2, 3}}, {1, 2, 3, 2}, {3, 2, 2, 1}},
        // Element order and equation order inside an element do not matter.
        ProfileCase{"UnorderedEquations", 4, {{3, 2}, {2, 0, 1}}, {1, 2, 3, 2}, {3, 2, 2, 1}},
        // -1 marks a local freedom without an equation.
        ProfileCase{"SkipsMissingEquations", 4, {{-1, 1, 3}, {0, -1}}, {1, 1, 0, 3}, {4, 3, 2, 1}},
        // A row reached by no later column scans to the end of the matrix.
        ProfileCase{"UncoupledRows", 5, {{0}, {1, 2}, {3}, {4}}, {1, 1, 2, 1, 1}, {5, 2, 3, 2, 1}},
        ProfileCase{
            "FarColumnSetsExtent", 6, {{1, 5}, {2, 3}}, {0, 1, 1, 2, 0, 5}, {6, 5, 4, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CSkyLineMatrixTest, NewMatrixIsEmptyWithZeroTimers)
{
  CSkyLineCholesky m;
  EXPECT_EQ(m.GetSize(), 0u);
  EXPECT_EQ(m.GetNNZ(), 0);
  EXPECT_EQ(m.GetPenalty(), 0.0);
  for (const CTimer* t : {&m.GetDecompositionTimer(), &m.GetSolutionTimer(), &m.GetSpareTimer()})
  {
    EXPECT_EQ(t->startTime, 0);
    EXPECT_EQ(t->startClock, 0);
    EXPECT_EQ(t->elapsedTicks, 0);
    EXPECT_EQ(t->elapsedSeconds, 0.0);
  }
}

TEST(CSkyLineMatrixTest, SetSizeDropsArraysAndPenaltyButFreeKeepsPenalty)
{
  CSkyLineCholesky m;
  FillFull3(m);
  m.ComputePenalty();
  ASSERT_GT(m.GetPenalty(), 0.0);
  m.Free();
  // Free empties the size and storage but keeps the penalty; SetSize clears the penalty as well.
  EXPECT_EQ(m.GetSize(), 0u);
  EXPECT_EQ(m.GetNNZ(), 0);
  EXPECT_TRUE(m.GetValues().empty());
  EXPECT_TRUE(m.GetHeights().empty());
  EXPECT_GT(m.GetPenalty(), 0.0);
  EXPECT_TRUE(m.SetSize(5));
  EXPECT_EQ(m.GetSize(), 5u);
  // After SetSize there are n zero heights and no values until a new profile is allocated.
  EXPECT_EQ(m.GetHeights(), std::vector<std::uint32_t>(5, 0));
  EXPECT_EQ(m.GetPenalty(), 0.0);
  EXPECT_TRUE(m.GetValues().empty());
}

TEST(CSkyLineMatrixTest, AssemblyAddsLowerTriangleIntoUpperProfile)
{
  CSkyLineCholesky m;
  BuildProfile(m, 4, {{0, 1, 2}, {2, 3}});
  // Local order differs from equation order; entries with eq[i] < eq[j] are not read.
  CDenseMatrix k1(3, 3);
  // Positions with eq1[i] < eq1[j] hold 1e9, which would show up if they were read. For example,
  // local row 0 (equation 2), column 1 (equation 0) holds 201, which is added twice into (0, 2).
  const std::vector<int> eq1{2, 0, 1};
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j)
      k1(i, j) = eq1[i] >= eq1[j] ? 100.0 * eq1[i] + eq1[j] + 1 : 1e9;
  CDenseMatrix k2(3, 3);
  // -1 drops the middle local freedom and all its 0.5 entries; the rest add 0.5 to (2, 2), (2, 3)
  // and (3, 3).
  const std::vector<int> eq2{3, -1, 2};
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j)
      k2(i, j) = 0.5;
  m.AddElementMatrix(eq1, k1);
  m.AddElementMatrix(eq1, k1);
  m.AddElementMatrix(eq2, k2);
  EXPECT_EQ(m.GetEntry(0, 0), 2.0);
  EXPECT_EQ(m.GetEntry(0, 1), 2 * 101.0);
  EXPECT_EQ(m.GetEntry(1, 1), 2 * 102.0);
  EXPECT_EQ(m.GetEntry(0, 2), 2 * 201.0);
  // GetEntry accepts row > col and reads the stored upper entry.
  EXPECT_EQ(m.GetEntry(2, 1), 2 * 202.0);
  EXPECT_EQ(m.GetEntry(2, 2), 2 * 203.0 + 0.5);
  EXPECT_EQ(m.GetEntry(2, 3), 0.5);
  EXPECT_EQ(m.GetEntry(3, 3), 0.5);
  // (1, 3) lies above column 3's profile, which holds only rows 2 and 3, so it reads 0.
  EXPECT_EQ(m.GetEntry(1, 3), 0.0);
  m.Zero();
  for (double v : m.GetValues())
    EXPECT_EQ(v, 0.0);
}

TEST(CSkyLineMatrixTest, PenaltyIsHundredThousandTimesLargestPositiveDiagonal)
{
  struct Case
  {
    std::vector<double> diagonal;
    double penalty;
  };
  // The penalty is 1e5 times the largest positive diagonal: 8 gives 8e5. Negative entries are
  // skipped, so -7, 2, -1 gives 2e5, and with no positive diagonal the penalty is 0.
  const Case cases[] = {{{3, 8, 5}, 8e5}, {{-3, -8, -5}, 0.0}, {{-7, 2, -1}, 2e5}};
  for (const Case& c : cases)
  {
    CSkyLineCholesky m;
    BuildProfile(m, 3, {{0, 1, 2}});
    for (unsigned j = 0; j < 3; ++j)
    {
      m.At(j, j) = c.diagonal[j];
      if (j > 0)
        m.At(j - 1, j) = 1e9; // off the diagonal: never the penalty's source
    }
    m.ComputePenalty();
    EXPECT_EQ(m.GetPenalty(), c.penalty) << c.diagonal[0];
  }
}

TEST(CSkyLineMatrixTest, FixDOFClearsRowAndColumnAndSetsPenalty)
{
  CSkyLineCholesky m;
  FillFull3(m);
  m.ComputePenalty();
  const double penalty = m.GetPenalty();
  ASSERT_EQ(penalty, 23 * 1e5);
  // Clears (0, 1) and (1, 2), sets (1, 1) to the penalty, and leaves FillFull3's other values.
  m.FixDOF(1);
  EXPECT_EQ(m.GetEntry(0, 1), 0.0);
  EXPECT_EQ(m.GetEntry(1, 2), 0.0);
  EXPECT_EQ(m.GetEntry(1, 1), penalty);
  EXPECT_EQ(m.GetEntry(0, 0), 1.0);
  EXPECT_EQ(m.GetEntry(0, 2), 3.0);
  EXPECT_EQ(m.GetEntry(2, 2), 23.0);
}

TEST(CSkyLineMatrixTest, FixDOFLeavesColumnsNotReachingTheRow)
{
  CSkyLineCholesky m;
  BuildProfile(m, 4, {{0, 1, 2}, {2, 3}});
  for (unsigned c = 0; c < 4; ++c)
    for (unsigned r = c + 1 - m.GetHeights()[c]; r <= c; ++r)
      m.At(r, c) = 1.0 + r + 10.0 * c;
  m.ComputePenalty();
  // Column 3 spans rows 2 and 3, so it reaches row 2 and its (2, 3) is cleared; column 1 spans
  // only rows 0 and 1, so (0, 1) stays.
  m.FixDOF(2);
  EXPECT_EQ(m.GetEntry(0, 2), 0.0);
  EXPECT_EQ(m.GetEntry(1, 2), 0.0);
  EXPECT_EQ(m.GetEntry(2, 3), 0.0);
  EXPECT_EQ(m.GetEntry(2, 2), m.GetPenalty());
  EXPECT_EQ(m.GetEntry(0, 1), 11.0);
  EXPECT_EQ(m.GetEntry(3, 3), 34.0);
}

TEST(CSkyLineMatrixTest, MultiplyAndColumnTimesUseTheFullSymmetricMatrix)
{
  CSkyLineCholesky m;
  BuildProfile(m, 4, {{0, 1, 2}, {2, 3}});
  const double a[4][4] = {{4, 1, 2, 0}, {1, 5, 3, 0}, {2, 3, 6, -1}, {0, 0, -1, 7}};
  for (unsigned c = 0; c < 4; ++c)
    for (unsigned r = c + 1 - m.GetHeights()[c]; r <= c; ++r)
      m.At(r, c) = a[r][c];
  CDenseMatrix x(4, 1), y(4, 1);
  const double xs[4] = {1, -2, 3, 0.5};
  for (unsigned i = 0; i < 4; ++i)
  {
    x[i] = xs[i];
    y[i] = 10.0 * i;
  }
  // Multiply adds A x into y rather than overwriting it: y starts at 10 i, and the expected sum
  // includes that. Both halves of the symmetric matrix count; row 2, for example, uses the stored
  // (0, 2), (1, 2) and (2, 3).
  m.Multiply(x, y);
  for (unsigned r = 0; r < 4; ++r)
  {
    double expected = 10.0 * r;
    for (unsigned c = 0; c < 4; ++c)
      expected += a[r][c] * xs[c];
    EXPECT_DOUBLE_EQ(y[r], expected) << "row " << r;
  }
  for (int c = 0; c < 4; ++c)
  {
    std::vector<double> z(4, 1.0);
    // Adds the factor times column c of the full symmetric matrix into z, including entries stored
    // in later columns.
    m.AddColumnTimes(z.data(), c, -2.0);
    for (unsigned r = 0; r < 4; ++r)
      EXPECT_EQ(z[r], 1.0 - 2.0 * a[r][c]) << "row " << r << " column " << c;
  }
}

TEST(CSkyLineMatrixTest, StructureAndValueCopiesBetweenSkylines)
{
  CSkyLineCholesky a;
  FillFull3(a);
  a.ComputePenalty();
  CSkyLineCholesky b;
  // CopyStructure gives b a's profile with zeroed values.
  b.CopyStructure(a);
  EXPECT_EQ(b.GetHeights(), a.GetHeights());
  EXPECT_EQ(b.GetRowExtents(), a.GetRowExtents());
  EXPECT_EQ(b.GetNNZ(), a.GetNNZ());
  for (double v : b.GetValues())
    EXPECT_EQ(v, 0.0);
  b.CopyValues(a);
  EXPECT_EQ(b.GetValues(), a.GetValues());
  // Both the pointer and reference overloads are exercised: b = a - 2 a = -a, then b = a + 0.5 a =
  // 1.5 a.
  b.AddScaled(-2.0, &a);
  for (std::size_t k = 0; k < a.GetValues().size(); ++k)
    EXPECT_EQ(b.GetValues()[k], -a.GetValues()[k]);
  b.CopyValues(&a);
  b.AddScaled(0.5, a);
  for (std::size_t k = 0; k < a.GetValues().size(); ++k)
    EXPECT_EQ(b.GetValues()[k], 1.5 * a.GetValues()[k]);
}

TEST(CSkyLineMatrixTest, ValuesOfADifferentProfileAreRefused)
{
  CSkyLineCholesky a, b;
  FillFull3(a);
  // b's heights are 1, 2, 1, giving 4 entries against a's 6. Each copy or sum between the two, in
  // either direction, throws CFEException and leaves b's values as they were.
  BuildProfile(b, 3, {{0, 1}, {2}});
  const CSkyLineMatrix::ProfileValues before = b.GetValues();
  EXPECT_THROW(b.CopyValues(a), CFEException);
  EXPECT_THROW(b.AddScaled(1.0, a), CFEException);
  EXPECT_THROW(a.CopyValues(&b), CFEException);
  EXPECT_EQ(b.GetValues(), before);
}

TEST(CSkyLineMatrixTest, ProfileBeyondThe32BitCountThrowsBeforeAllocating)
{
  // A full triangle of 66,000 columns holds 2,178,033,000 entries: more than 2^31 - 1.
  const unsigned n = 66000;
  CSkyLineCholesky m;
  m.SetSize(n);
  m.AddElementProfile(Range(0, n - 1));
  // The throw comes from Allocate, and afterwards GetNNZ and the values are still empty.
  EXPECT_THROW(m.Allocate(), CFEException);
  EXPECT_EQ(m.GetNNZ(), 0);
  EXPECT_TRUE(m.GetValues().empty());
}

TEST_F(ScratchDirectory, SaveThenLoadReproducesTheMatrixExactly)
{
  CSkyLineCholesky a;
  BuildProfile(a, 5, {{0, 2}, {1, 2, 3}, {4}});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1e3, 1e3);
  // Dividing by 3 gives values with long binary expansions, so exact equality after Load shows the
  // file keeps full doubles.
  for (unsigned c = 0; c < 5; ++c)
    for (unsigned r = c + 1 - a.GetHeights()[c]; r <= c; ++r)
      a.At(r, c) = value(random) / 3.0;
  a.ComputePenalty();
  a.Save("m.bin");
  // The file size is 16 + 12 n + 8 nnz: n and nnz as 4-byte integers, 4 bytes of height and 8 of
  // spare per column, an 8-byte penalty, and 8 bytes per value. Here heights 1, 1, 3, 3, 1 give
  // nnz 9 and 148 bytes.
  EXPECT_EQ(std::filesystem::file_size("m.bin"), 16u + 12u * 5u + 8u * a.GetNNZ());

  CSkyLineCholesky b;
  FillFull3(b);
  // b starts with FillFull3's 3 x 3 content, and Load replaces all of it.
  b.Load("m.bin");
  EXPECT_EQ(b.GetSize(), 5u);
  EXPECT_EQ(b.GetNNZ(), a.GetNNZ());
  EXPECT_EQ(b.GetHeights(), a.GetHeights());
  EXPECT_EQ(b.GetRowExtents(), a.GetRowExtents());
  EXPECT_EQ(b.GetPenalty(), a.GetPenalty());
  EXPECT_EQ(b.GetValues(), a.GetValues());
  EXPECT_EQ(b.GetSpare(), a.GetSpare());

  // Saving again over the file truncates it to the smaller matrix.
  FillFull3(a);
  a.Save("m.bin");
  // 3 columns and 6 values give 16 + 36 + 48 = 100 bytes.
  EXPECT_EQ(std::filesystem::file_size("m.bin"), 16u + 12u * 3u + 8u * 6u);
}

TEST_F(ScratchDirectory, SavedFileHasTheDocumentedLayout)
{
  CSkyLineCholesky a;
  BuildProfile(a, 2, {{0, 1}});
  a.At(0, 0) = 4;
  a.At(0, 1) = 2;
  a.At(1, 1) = 5;
  a.ComputePenalty();
  a.Save("m.bin");
  const std::string bytes = ReadAll("m.bin");
  ASSERT_EQ(bytes.size(), 16u + 24u + 24u);
  std::int32_t n = 0, nnz = 0;
  std::uint32_t h[2];
  // Offsets: n at 0, nnz at 4, heights at 8, penalty at 8 + 4 n = 16, spare at 24, values at 24 +
  // 8 n = 40.
  double penalty = 0, spare[2], v[3];
  std::memcpy(&n, bytes.data(), 4);
  std::memcpy(&nnz, bytes.data() + 4, 4);
  std::memcpy(h, bytes.data() + 8, 8);
  std::memcpy(&penalty, bytes.data() + 16, 8);
  std::memcpy(spare, bytes.data() + 24, 16);
  std::memcpy(v, bytes.data() + 40, 24);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(nnz, 3);
  EXPECT_EQ(h[0], 1u);
  EXPECT_EQ(h[1], 2u);
  EXPECT_EQ(penalty, 5e5);
  // Column 1 stores its diagonal 5 before the entry 2 above it.
  EXPECT_EQ(v[0], 4.0);
  EXPECT_EQ(v[1], 5.0);
  EXPECT_EQ(v[2], 2.0);
}

TEST_F(ScratchDirectory, BadFilesThrowNamingTheFileAndLeaveTheMatrixEmpty)
{
  CSkyLineCholesky good;
  BuildProfile(good, 3, {{0, 1}, {1, 2}});
  good.Save("good.bin");
  const std::string bytes = ReadAll("good.bin");
  // Copies the good file and overwrites 4 bytes at offset at with v, in native byte order.
  auto patched = [&](std::size_t at, std::uint32_t v)
  {
    std::string b = bytes;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  struct Case
  {
    const char* name;
    std::string content;
  };
  // Each file breaks one rule. In turn: empty; cut inside the header; one byte short; no values at
  // all (header, heights, penalty and spare for n = 3 end at byte 52); 8 extra bytes; n read as
  // int32 -1; n of 2^31 - 1; nnz 4 against heights summing to 5; and column 0 claiming 2 entries
  // when it can hold only its diagonal.
  const Case cases[] = {
      {"empty.bin", ""},
      {"header.bin", bytes.substr(0, 6)},
      {"short.bin", bytes.substr(0, bytes.size() - 1)},
      {"noValues.bin", bytes.substr(0, 16 + 12 * 3)},
      {"long.bin", bytes + std::string(8, '\0')},
      {"negativeSize.bin", patched(0, 0xFFFFFFFFu)},
      {"hugeSize.bin", patched(0, 0x7FFFFFFFu)},
      {"countMismatch.bin", patched(4, 4)},
      {"tooTall.bin", patched(8, 2)},
  };
  for (const Case& c : cases)
  {
    WriteAll(c.name, c.content);
    CSkyLineCholesky m;
    // m holds FillFull3's data beforehand, so the checks below show that a failed Load leaves it
    // empty rather than unchanged or partly overwritten.
    FillFull3(m);
    try
    {
      m.Load(c.name);
      ADD_FAILURE() << c.name << " loaded";
    }
    catch (const std::runtime_error& e)
    {
      // Any std::runtime_error, or a type derived from it, is caught here; its message must
      // contain the file name.
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
    EXPECT_EQ(m.GetSize(), 0u) << c.name;
    EXPECT_EQ(m.GetNNZ(), 0) << c.name;
    EXPECT_TRUE(m.GetHeights().empty()) << c.name;
    EXPECT_TRUE(m.GetValues().empty()) << c.name;
  }
  CSkyLineCholesky m;
  // A file that does not exist also throws, again naming the file.
  EXPECT_THROW(m.Load("missing.bin"), std::runtime_error);
  try
  {
    m.Load("missing.bin");
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_NE(std::string(e.what()).find("missing.bin"), std::string::npos);
  }
}

TEST_F(ScratchDirectory, TwoDumpsFollowEachOtherInKTxt)
{
  CSkyLineCholesky m;
  BuildProfile(m, 2, {{0, 1}});
  m.At(0, 0) = 4;
  m.At(0, 1) = -2.5;
  m.At(1, 1) = 12345.678;
  // Each DumpText call appends to k.txt rather than truncating it.
  m.DumpText();
  m.DumpText();
  // The format is n, then for each column its height followed by its values, diagonal first. Each
  // value is in exponent form with twelve digits after the point, one number per line.
  const std::string one = "2\n"
                          "1\n"
                          "4.000000000000e+00\n"
                          "2\n"
                          "1.234567800000e+04\n"
                          "-2.500000000000e+00\n";
  EXPECT_EQ(ReadAll("k.txt"), one + one);
}

/*
 * Exercises CMatrixArena, a single arena reached through static calls that backs CDenseMatrix
 * storage, through its counters and through matrices whose entries encode their own tag and index.
 * Each entry is expected to take a 16-byte header plus its doubles, packed end to end. Releasing
 * only lowers the live count. An allocation that finds no room at the end compacts the block,
 * dropping released entries, keeping live ones in order and adding whole chunks when needed. All
 * tests share the one arena, so each forces compaction with FillBlockToEnd and reads counters
 * relative to values taken just before.
 */
#include "fe/CMatrixArena.h"

#include "fe/CDenseMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

using Arena = CMatrixArena;

// Space between the used end and the block's capacity, which is ChunkSize times the chunk count.
std::size_t FreeBytes()
{
  return Arena::ChunkSize * Arena::GetChunkCount() - Arena::GetUsed();
}

// Occupies the rest of the block with a released entry, so that the next allocation compacts.
void FillBlockToEnd()
{
  Arena::Initialize();
  const std::size_t freeBytes = FreeBytes();
  // Fewer free bytes than one header cannot hold even an empty entry, so nothing is placed.
  if (freeBytes < Arena::HeaderSize)
    return;
  double* filler = nullptr;
  // Sized so that header plus doubles equal the free bytes. With 1000 free and a 16-byte header,
  // (1000 - 16) / 8 = 123 doubles take 16 + 984 = 1000 bytes. Releasing keeps those bytes in the
  // block, so the free count stays at zero.
  Arena::Allocate(&filler, (freeBytes - Arena::HeaderSize) / sizeof(double));
  Arena::Release(filler);
  ASSERT_EQ(FreeBytes(), 0u);
}

// A matrix whose every entry tells which matrix and which entry it is.
CDenseMatrix Tagged(unsigned tag, unsigned rows, unsigned cols)
{
  CDenseMatrix m(rows, cols);
  for (std::uint64_t i = 0; i < m.Size(); ++i)
    m[i] = tag * 10000.0 + double(i);
  return m;
}

// True only when the shape and every entry match Tagged's pattern, so a moved or overwritten entry
// shows up here.
bool HoldsTag(const CDenseMatrix& m, unsigned tag, unsigned rows, unsigned cols)
{
  if (m.Rows() != rows || m.Cols() != cols)
    return false;
  for (std::uint64_t i = 0; i < m.Size(); ++i)
    if (m[i] != tag * 10000.0 + double(i))
      return false;
  return true;
}

// Built before main runs: the first request must set the arena up by itself.
const CDenseMatrix gBuiltBeforeMain = Tagged(7, 3, 1);

// The global matrix was allocated during static initialisation; a later Initialize must neither
// reset the used count nor disturb its values.
TEST(CMatrixArenaTest, AllocationBeforeInitializeSetsUpTheArena)
{
  EXPECT_GE(Arena::GetChunkCount(), 1u);
  EXPECT_TRUE(HoldsTag(gBuiltBeforeMain, 7, 3, 1));
  const std::size_t used = Arena::GetUsed();
  Arena::Initialize();
  EXPECT_EQ(Arena::GetUsed(), used);
  EXPECT_TRUE(HoldsTag(gBuiltBeforeMain, 7, 3, 1));
}

TEST(CMatrixArenaTest, EntriesAreSixteenBytesOfHeaderPlusTheirDoublesWithoutGaps)
{
  // anchor stays live; the fill and trigger then compact so that the block ends in ample
  // contiguous free space.
  CDenseMatrix anchor(1, 1);
  FillBlockToEnd();
  CDenseMatrix trigger(1, 1);
  // The counts below need 6 × 16 + 8 × 100589 = 804808 bytes, far under this bound, so no
  // compaction can interrupt the packing check.
  ASSERT_GE(FreeBytes(), Arena::ChunkSize - 24);

  const std::size_t counts[] = {0, 1, 3, 9, 576, 100000};
  std::vector<double*> owners(std::size(counts), nullptr);
  const std::size_t compactions = Arena::GetCompactionCount();
  char* expected = nullptr;
  for (std::size_t c = 0; c < std::size(counts); ++c)
  {
    const std::size_t used = Arena::GetUsed();
    const std::size_t live = Arena::GetLive();
    Arena::Allocate(&owners[c], counts[c]);
    // Nine doubles need 16 + 72 = 88 bytes, and a zero count still takes a bare 16-byte header.
    const std::size_t need = 16 + 8 * counts[c];
    EXPECT_EQ(Arena::GetUsed() - used, need) << counts[c];
    EXPECT_EQ(Arena::GetLive() - live, need) << counts[c];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(owners[c]) % 8, 0u);
    if (expected)
    {
      EXPECT_EQ(reinterpret_cast<char*>(owners[c]), expected) << counts[c];
    }
    // The next entry must begin right after this one's doubles plus the next header, with no
    // padding between them.
    expected = reinterpret_cast<char*>(owners[c]) + 8 * counts[c] + 16;
  }
  EXPECT_EQ(Arena::GetCompactionCount(), compactions);
  for (double* p : owners)
    Arena::Release(p);
}

TEST(CMatrixArenaTest, ReleaseLowersLiveAndLeavesTheBytesInTheBlock)
{
  double* p = nullptr;
  Arena::Allocate(&p, 10);
  const std::size_t used = Arena::GetUsed();
  const std::size_t live = Arena::GetLive();
  Arena::Release(p);
  EXPECT_EQ(Arena::GetUsed(), used);
  // Ten doubles occupy 16 + 80 = 96 bytes. Release takes exactly that from live while used stays,
  // since bytes come back only through compaction.
  EXPECT_EQ(live - Arena::GetLive(), 96u);
  // Releasing null changes neither counter.
  Arena::Release(nullptr);
  EXPECT_EQ(Arena::GetUsed(), used);
  EXPECT_EQ(live - Arena::GetLive(), 96u);
}

TEST(CMatrixArenaTest, CountBeyondTheHeaderRangeThrowsLengthError)
{
  Arena::Initialize();
  const std::size_t used = Arena::GetUsed();
  const std::size_t live = Arena::GetLive();
  double* p = nullptr;
  // A count of 2^31 doubles must be refused with length_error before anything changes: the owner
  // pointer stays null and both counters stay put.
  EXPECT_THROW(Arena::Allocate(&p, std::size_t(2147483648u)), std::length_error);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(Arena::GetUsed(), used);
  EXPECT_EQ(Arena::GetLive(), live);
}

TEST(CMatrixArenaTest, AllocationAtTheEndCompactsOnceDroppingReleasedEntriesInOrder)
{
  std::vector<CDenseMatrix> kept;
  // Each round leaves a released 5×1 entry between kept ones, so the compaction has gaps to close.
  for (unsigned i = 0; i < 12; ++i)
  {
    CDenseMatrix dropped = Tagged(100 + i, 5, 1);
    kept.push_back(Tagged(i, 2 + i, 3));
  }
  FillBlockToEnd();
  const std::size_t compactions = Arena::GetCompactionCount();
  // The fill left no free space, so this allocation compacts exactly once before placing its
  // entry.
  const CDenseMatrix added = Tagged(99, 4, 4);
  EXPECT_EQ(Arena::GetCompactionCount(), compactions + 1);
  // Nothing released survives the compaction: the block holds exactly the live entries.
  EXPECT_EQ(Arena::GetUsed(), Arena::GetLive());
  for (unsigned i = 0; i < kept.size(); ++i)
  {
    EXPECT_TRUE(HoldsTag(kept[i], i, 2 + i, 3)) << i;
    if (i > 0)
    {
      // Addresses keep rising: compaction slides survivors down without reordering them.
      EXPECT_LT(kept[i - 1].Data(), kept[i].Data()) << i;
    }
  }
  // The new entry lands after every survivor.
  EXPECT_LT(kept.back().Data(), added.Data());
  EXPECT_TRUE(HoldsTag(added, 99, 4, 4));
}

// Whether live data ends one double above all-but-one-chunk, and how many chunks the compaction is
// then expected to add.
struct GrowthCase
{
  bool liveAboveAllButOneChunk;
  std::size_t chunksAdded;
};

class CMatrixArenaGrowthTest : public testing::TestWithParam<GrowthCase>
{
};

TEST_P(CMatrixArenaGrowthTest, CompactionGrowsByOneChunkOnlyWhenLiveFillsAllButOne)
{
  const CDenseMatrix anchor = Tagged(1, 1, 1);
  FillBlockToEnd();
  const CDenseMatrix trigger = Tagged(2, 1, 1);
  ASSERT_EQ(Arena::GetUsed(), Arena::GetLive());
  const std::size_t chunks = Arena::GetChunkCount();
  ASSERT_GE(chunks, 2u);
  const std::size_t limit = Arena::ChunkSize * (chunks - 1);
  const std::size_t live = Arena::GetLive();
  ASSERT_LE(live + 16, limit);

  // Live data brought to exactly the limit, or one double beyond it.
  const unsigned n =
      unsigned((limit - live - 16) / 8) + (GetParam().liveAboveAllButOneChunk ? 1 : 0);
  // With 1000 bytes between live and limit, (1000 - 16) / 8 = 123 doubles fill them exactly. The
  // extra double puts live 8 bytes above the limit.
  CDenseMatrix ballast(n, 1);
  ballast.Fill(3.5);
  ASSERT_EQ(Arena::GetLive() > limit, GetParam().liveAboveAllButOneChunk);
  ASSERT_EQ(Arena::GetChunkCount(), chunks);

  FillBlockToEnd();
  const std::size_t compactions = Arena::GetCompactionCount();
  const CDenseMatrix probe = Tagged(3, 2, 2);
  EXPECT_EQ(Arena::GetCompactionCount(), compactions + 1);
  // Growth happens only when live exceeds the limit, and then by one chunk.
  EXPECT_EQ(Arena::GetChunkCount(), chunks + GetParam().chunksAdded);
  EXPECT_EQ(ballast[0], 3.5);
  EXPECT_EQ(ballast[n - 1], 3.5);
  EXPECT_TRUE(HoldsTag(anchor, 1, 1, 1));
  EXPECT_TRUE(HoldsTag(trigger, 2, 1, 1));
  EXPECT_TRUE(HoldsTag(probe, 3, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(LiveAgainstLimit, CMatrixArenaGrowthTest,
                         testing::Values(GrowthCase{false, 0}, GrowthCase{true, 1}));

TEST(CMatrixArenaTest, OneChunkHoldsAtMost1249998Doubles)
{
  // One chunk is 16 + 8 × 1249998 = 10,000,000 bytes, so the largest single entry fills a chunk
  // exactly.
  EXPECT_EQ(16 + 8 * std::size_t(1249998), Arena::ChunkSize);
  const CDenseMatrix anchor = Tagged(4, 2, 1);
  FillBlockToEnd();
  const std::size_t compactions = Arena::GetCompactionCount();
  const std::size_t chunks = Arena::GetChunkCount();
  CDenseMatrix largest(1249998, 1);
  largest[1249997] = 1.0;
  EXPECT_EQ(Arena::GetCompactionCount(), compactions + 1);
  // Fitting it may add at most one chunk.
  EXPECT_LE(Arena::GetChunkCount(), chunks + 1);
  EXPECT_EQ(Arena::GetUsed(), Arena::GetLive());
  EXPECT_TRUE(HoldsTag(anchor, 4, 2, 1));
}

class CMatrixArenaLargeRequestTest : public testing::TestWithParam<unsigned>
{
};

// 1249999 doubles need 10,000,008 bytes, one double past a chunk. 2600000 need 20,800,016, more
// than two chunks. Either way the growth must be sized to the request, not just by one chunk.
TEST_P(CMatrixArenaLargeRequestTest, RequestBeyondOneChunkGrowsTheBlockEnough)
{
  const unsigned n = GetParam();
  const CDenseMatrix before = Tagged(5, 7, 3);
  FillBlockToEnd();
  const CDenseMatrix trigger = Tagged(9, 1, 1);
  // Live data exactly at all but one chunk: the compaction's usual rule keeps the size and
  // frees one chunk only, too little for this request.
  const std::size_t limit = Arena::ChunkSize * (Arena::GetChunkCount() - 1);
  ASSERT_LE(Arena::GetLive() + 16, limit);
  // Ballast sized as in the growth test, bringing live exactly to the limit.
  CDenseMatrix ballast(unsigned((limit - Arena::GetLive() - 16) / 8), 1);
  ASSERT_EQ(Arena::GetLive(), limit);
  FillBlockToEnd();
  const std::size_t compactions = Arena::GetCompactionCount();
  CDenseMatrix big(n, 1);
  EXPECT_EQ(Arena::GetCompactionCount(), compactions + 1);
  for (unsigned i = 0; i < n; ++i)
    big[i] = double(i);
  const CDenseMatrix after = Tagged(6, 3, 7);
  // After the oversized growth, capacity must cover both the used end and the live data.
  EXPECT_LE(Arena::GetUsed(), Arena::ChunkSize * Arena::GetChunkCount());
  EXPECT_GE(Arena::GetChunkCount() * Arena::ChunkSize, Arena::GetLive());
  bool intact = true;
  for (unsigned i = 0; i < n; ++i)
    intact = intact && big[i] == double(i);
  EXPECT_TRUE(intact);
  EXPECT_TRUE(HoldsTag(before, 5, 7, 3));
  EXPECT_TRUE(HoldsTag(after, 6, 3, 7));

  // Still served, and intact, after the block has compacted around it.
  FillBlockToEnd();
  // This allocation compacts again, moving big, whose values must survive the move.
  const CDenseMatrix later = Tagged(8, 2, 2);
  for (unsigned i = 0; i < n; ++i)
    intact = intact && big[i] == double(i);
  EXPECT_TRUE(intact);
  EXPECT_TRUE(HoldsTag(later, 8, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CMatrixArenaLargeRequestTest, testing::Values(1249999u, 2600000u));

// Caps the address space a little above what the process uses, for the scope's duration.
class AddressSpaceCap
{
public:
  // Reads the process size in pages from the first field of /proc/self/statm and sets the soft
  // address-space limit to that many bytes plus headroom. For example, 50000 pages of 4096 bytes
  // plus 1 MiB gives 205,848,576.
  explicit AddressSpaceCap(std::size_t headroom)
  {
    getrlimit(RLIMIT_AS, &saved);
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
      if (std::fscanf(f, "%lu", &pages) != 1)
        pages = 0;
      std::fclose(f);
    }
    rlimit capped = saved;
    capped.rlim_cur = rlim_t(pages) * sysconf(_SC_PAGESIZE) + headroom;
    // Active only if the size was read and setrlimit accepted it; otherwise the limit is
    // unchanged.
    active = pages > 0 && setrlimit(RLIMIT_AS, &capped) == 0;
  }
  // Restores the limits saved before capping.
  ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved); }
  bool IsActive() const { return active; }

private:
  rlimit saved{};
  bool active = false;
};

TEST(CMatrixArenaTest, FailedGrowthThrowsBadAllocAndKeepsTheOldBlock)
{
  std::vector<CDenseMatrix> survivors;
  for (unsigned i = 0; i < 20; ++i)
    survivors.push_back(Tagged(i, 3, 3));
  CDenseMatrix grown = Tagged(50, 2, 1);
  FillBlockToEnd();
  const std::size_t used = Arena::GetUsed();
  const std::size_t chunks = Arena::GetChunkCount();
  const std::size_t compactions = Arena::GetCompactionCount();
  const std::size_t live = Arena::GetLive();
  // Checked afterwards to show that the old block stayed where it was.
  const double* block = survivors[0].Data();
  {
    AddressSpaceCap cap(1 << 20);
    ASSERT_TRUE(cap.IsActive());
    // Only a growing compaction needs a new block; one of the same size reuses the spare.
    const auto beyondTheBlock = unsigned(chunks * Arena::ChunkSize / sizeof(double));
    EXPECT_THROW(CDenseMatrix(beyondTheBlock, 1), std::bad_alloc);
    EXPECT_THROW(grown.Resize(beyondTheBlock, 1), std::bad_alloc);
  }
  // Used, chunk count and compaction count match the values from before the cap: the failed growth
  // left the block untouched.
  EXPECT_EQ(Arena::GetUsed(), used);
  EXPECT_EQ(Arena::GetChunkCount(), chunks);
  EXPECT_EQ(Arena::GetCompactionCount(), compactions);
  // The failed resize gave up the matrix's old entry and left it empty.
  EXPECT_EQ(Arena::GetLive(), live - 32);
  EXPECT_EQ(grown.Rows(), 0u);
  EXPECT_EQ(grown.Data(), nullptr);
  EXPECT_EQ(survivors[0].Data(), block);
  for (unsigned i = 0; i < survivors.size(); ++i)
    EXPECT_TRUE(HoldsTag(survivors[i], i, 3, 3)) << i;

  // Free space is still zero from the earlier fill, so this allocation performs the compaction
  // that the failed ones did not count.
  const CDenseMatrix afterwards = Tagged(60, 10, 1);
  EXPECT_EQ(Arena::GetCompactionCount(), compactions + 1);
  EXPECT_TRUE(HoldsTag(afterwards, 60, 10, 1));
  for (unsigned i = 0; i < survivors.size(); ++i)
    EXPECT_TRUE(HoldsTag(survivors[i], i, 3, 3)) << i;
}

TEST(CMatrixArenaTest, VectorOfMatricesSurvivesReallocationsAndCompactions)
{
  std::vector<CDenseMatrix> matrices;
  std::vector<unsigned> tags;
  std::size_t reallocations = 0;
  const std::size_t compactions = Arena::GetCompactionCount();
  for (unsigned i = 0; i < 600; ++i)
  {
    const CDenseMatrix* storage = matrices.data();
    // Even rounds move a temporary in and odd rounds copy a named matrix, so both construction
    // paths are covered.
    if (i % 2 == 0)
      matrices.push_back(Tagged(i, 1 + i % 7, 3));
    else
    {
      const CDenseMatrix source = Tagged(i, 1 + i % 7, 3);
      matrices.push_back(source);
    }
    tags.push_back(i);
    // A changed data pointer means the vector reallocated and moved every matrix it held.
    if (matrices.data() != storage)
      ++reallocations;
    // i takes 0, 97, …, 582: seven fills, each followed by a transient allocation that compacts,
    // which the count check below relies on.
    if (i % 97 == 0)
    {
      FillBlockToEnd();
      CDenseMatrix transient(2, 2);
    }
  }
  // Erasing shifts the later matrices down by move assignment.
  matrices.erase(matrices.begin() + 10, matrices.begin() + 50);
  tags.erase(tags.begin() + 10, tags.begin() + 50);
  FillBlockToEnd();
  matrices.emplace_back(Tagged(1000, 4, 4));
  tags.push_back(1000);

  EXPECT_GE(reallocations, 5u);
  EXPECT_GE(Arena::GetCompactionCount(), compactions + 7);
  ASSERT_EQ(matrices.size(), tags.size());
  for (std::size_t k = 0; k < matrices.size(); ++k)
  {
    const unsigned tag = tags[k];
    const unsigned rows = tag == 1000 ? 4 : 1 + tag % 7;
    EXPECT_TRUE(HoldsTag(matrices[k], tag, rows, tag == 1000 ? 4 : 3)) << tag;
  }
}

TEST(CMatrixArenaTest, CompactionKeepsLiveValuesAndOrderAcrossGrowth)
{
  struct Held
  {
    unsigned tag;
    unsigned rows;
    CDenseMatrix matrix;
  };
  std::vector<Held> held;
  // The vector never reallocates, so only compaction moves matrix data. At most about 1870 entries
  // are pushed.
  held.reserve(3000);
  const std::size_t chunks = Arena::GetChunkCount();
  const std::size_t compactions = Arena::GetCompactionCount();
  unsigned tag = 0;
  for (unsigned round = 0; round < 4; ++round)
  {
    for (unsigned i = 0; i < 700; ++i, ++tag)
    {
      // Rows run from 1 to 900; tag 25 gives 1 + 925 % 900 = 26.
      const unsigned rows = 1 + (tag * 37) % 900;
      CDenseMatrix matrix = Tagged(tag, rows, 1);
      // One tag in three is released when the matrix leaves scope, leaving a gap behind.
      if (tag % 3 != 1)
        held.push_back(Held{tag, rows, std::move(matrix)});
    }
    // Release some of the older ones too, so that gaps open between survivors.
    for (std::size_t k = round; k < held.size(); k += 5)
      held[k].matrix.Free();
    if (round == 2)
    {
      // Live data beyond all but one chunk, so that this round's compaction grows the block.
      const std::size_t limit = Arena::ChunkSize * (Arena::GetChunkCount() - 1);
      const std::size_t live = Arena::GetLive();
      // One double past the gap is enough: an entry of 16 + 8 × rows bytes then exceeds limit
      // minus live.
      const unsigned rows = live < limit ? unsigned((limit - live) / 8 + 1) : 1;
      held.push_back(Held{tag, rows, Tagged(tag, rows, 1)});
      ++tag;
    }
    FillBlockToEnd();
    // Triggers this round's compaction.
    CDenseMatrix transient(1, 1);

    const double* previous = nullptr;
    for (const Held& h : held)
    {
      if (h.matrix.Data() == nullptr)
        continue;
      ASSERT_TRUE(HoldsTag(h.matrix, h.tag, h.rows, 1)) << "round " << round << " tag " << h.tag;
      // Starting from null, each live survivor must lie above the previous one.
      EXPECT_LT(previous, h.matrix.Data()) << h.tag;
      previous = h.matrix.Data();
    }
  }
  EXPECT_GE(Arena::GetCompactionCount(), compactions + 4);
  // Round 2's ballast forced growth.
  EXPECT_GT(Arena::GetChunkCount(), chunks);
}

TEST(CMatrixArenaTest, CopiesKeepTheirOwnValuesAcrossCompaction)
{
  CDenseMatrix original = Tagged(11, 3, 3);
  CDenseMatrix copy(original);
  ASSERT_NE(copy.Data(), original.Data());
  // Writing through the copy must leave the original untouched.
  copy(1, 1) = -1.0;
  FillBlockToEnd();
  CDenseMatrix assigned(1, 1);
  // Assigning a 3×3 into a 1×1 needs a larger entry; after the fill, that request compacts and
  // moves original's data.
  assigned = original;
  // Entry (1,1) is linear index 4 of a 3×3 in either order, so it holds 11 × 10000 + 4.
  EXPECT_EQ(original(1, 1), 11 * 10000.0 + 4);
  EXPECT_EQ(copy(1, 1), -1.0);
  copy(1, 1) = 11 * 10000.0 + 4;
  EXPECT_TRUE(HoldsTag(original, 11, 3, 3));
  EXPECT_TRUE(HoldsTag(copy, 11, 3, 3));
  EXPECT_TRUE(HoldsTag(assigned, 11, 3, 3));
}

// Each operation takes its result's storage before reading its operands, which that
// allocation may have moved.
TEST(CMatrixArenaTest, OperationsReadOperandsAfterTheirOwnAllocationMovedThem)
{
  CDenseMatrix a(2, 2);
  a(0, 0) = 1;
  a(0, 1) = 2;
  a(1, 0) = 3;
  a(1, 1) = 4;
  CDenseMatrix b(2, 2);
  b.Fill(1.0);
  // Expected arrays list entries in linear order, which the copy case shows is column order: 1, 3,
  // 2, 4. Multiplying by the all-ones b sums each row of a to 3 and 7 in both columns, giving 3,
  // 7, 3, 7.
  const struct
  {
    const char* name;
    CDenseMatrix (*operation)(const CDenseMatrix&, const CDenseMatrix&);
    double expected[4];
  } cases[] = {
      {"product",
       [](const CDenseMatrix& x, const CDenseMatrix& y) { return MatrixProduct(x, y); },
       {3, 7, 3, 7}},
      {"difference",
       [](const CDenseMatrix& x, const CDenseMatrix& y) { return MatrixDifference(x, y); },
       {0, 2, 1, 3}},
      {"scale",
       [](const CDenseMatrix& x, const CDenseMatrix&) { return MatrixScale(2.0, x); },
       {2, 6, 4, 8}},
      {"transpose",
       [](const CDenseMatrix& x, const CDenseMatrix&) { return Transpose(x); },
       {1, 2, 3, 4}},
      {"copy",
       [](const CDenseMatrix& x, const CDenseMatrix&) { return CDenseMatrix(x); },
       {1, 3, 2, 4}},
  };
  for (const auto& c : cases)
  {
    FillBlockToEnd();
    const std::size_t compactions = Arena::GetCompactionCount();
    const CDenseMatrix result = c.operation(a, b);
    // Exactly one compaction: the result's own allocation.
    EXPECT_EQ(Arena::GetCompactionCount(), compactions + 1) << c.name;
    for (unsigned i = 0; i < 4; ++i)
      EXPECT_EQ(result[i], c.expected[i]) << c.name << " entry " << i;
  }
}

} // namespace

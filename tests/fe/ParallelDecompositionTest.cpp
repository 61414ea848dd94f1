#include "fe/CDenseMatrix.h"
#include "fe/CSkyLineCholesky.h"
#include "fe/CWorkerThreads.h"
#include "tests/fe/PresetTimerCholesky.h"
#include "tests/fe/ScopedAffinity.h"
#include "tests/support/ExactWorkerThreads.h"
#include "tests/support/RandomPatchMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// How a profile is laid out; every kind spans many column blocks of the decomposition.
enum class Layout
{
  Banded,    // every column reaches `span` rows up
  Ragged,    // random element patches of up to `span` equations
  Uncoupled, // independent groups of `span` equations: no block waits for an earlier one
};

struct ProfileCase
{
  const char* name;
  Layout layout;
  unsigned n;
  unsigned span;
  unsigned seed;
  // Columns left without any equation (height 0); the first of them fails.
  std::vector<int> withoutEquation;
  // Rows whose diagonal is made negative: the first of them fails.
  std::vector<int> negatedDiagonal;
  std::int64_t failedRow;
};

// Each patch adds a symmetric positive definite matrix (a Gram matrix plus a diagonal), so the
// assembled matrix is positive definite on the equations that have a patch.
std::unique_ptr<PresetTimerCholesky> MakeMatrix(const ProfileCase& c)
{
  std::mt19937 random(c.seed);
  std::vector<std::vector<int>> patches;
  auto keep = [&c](int e)
  {
    return std::find(c.withoutEquation.begin(), c.withoutEquation.end(), e) ==
           c.withoutEquation.end();
  };
  const int n = int(c.n);
  const int span = int(c.span);
  switch (c.layout)
  {
  case Layout::Banded:
    for (int first = 0; first < n; first += span / 2)
    {
      std::vector<int> p;
      for (int e = first; e < std::min(first + span, n); ++e)
        p.push_back(e);
      patches.push_back(p);
    }
    break;
  case Layout::Ragged:
    for (unsigned k = 0; k < 3 * c.n / c.span + 1; ++k)
    {
      const int first = int(random() % c.n);
      const int width = 1 + int(random() % c.span);
      std::vector<int> p;
      for (int e = first; e < std::min(first + width, n); ++e)
        if (e == first || random() % 4 != 0)
          p.push_back(e);
      patches.push_back(p);
    }
    break;
  case Layout::Uncoupled:
    for (int first = 0; first < n; first += span)
    {
      std::vector<int> p;
      for (int e = first; e < std::min(first + span, n); ++e)
        p.push_back(e);
      patches.push_back(p);
    }
    break;
  }
  for (int e = 0; e < n; ++e)
    patches.push_back({e});
  for (auto& p : patches)
    p.erase(std::remove_if(p.begin(), p.end(), [&keep](int e) { return !keep(e); }), p.end());

  auto m = std::make_unique<PresetTimerCholesky>();
  m->SetSize(c.n);
  for (const auto& p : patches)
    m->AddElementProfile(p);
  m->Allocate();
  for (const auto& p : patches)
    m->AddElementMatrix(p, RandomPatchMatrix(unsigned(p.size()), 3, random));
  for (int row : c.negatedDiagonal)
    m->At(unsigned(row), unsigned(row)) = -m->At(unsigned(row), unsigned(row));
  m->PresetTimer();
  return m;
}

// Decomposes a fresh copy of the case's matrix on exactly the given number of threads, more
// than the machine's processors too: the result may depend on neither.
std::unique_ptr<PresetTimerCholesky> Decompose(const ProfileCase& c, unsigned threads, bool& ok)
{
  auto m = MakeMatrix(c);
  ExactWorkerThreads exact(threads);
  ok = m->Decompose();
  return m;
}

std::vector<double> SolveWith(CSkyLineCholesky& m)
{
  const unsigned n = m.GetSize();
  CDenseMatrix b(n, 1), x;
  for (unsigned i = 0; i < n; ++i)
    b[i] = std::cos(0.37 * i);
  m.Solve(b, x);
  return std::vector<double>(x.Data(), x.Data() + n);
}

class ParallelDecompositionTest : public ::testing::TestWithParam<ProfileCase>
{
};

TEST_P(ParallelDecompositionTest, MatchesOneThreadWhateverTheThreadCount)
{
  const ProfileCase& c = GetParam();
  bool ok = false;
  const auto one = Decompose(c, 1, ok);
  const bool succeeds = c.failedRow < 0;
  ASSERT_EQ(ok, succeeds);
  ASSERT_EQ(one->GetFailedRow(), c.failedRow);
  const std::vector<double> expected = succeeds ? SolveWith(*one) : std::vector<double>();
  double largest = 0.0;
  for (double v : expected)
    largest = std::max(largest, std::fabs(v));

  // Eight threads twice: the pipeline's timing differs from run to run, the result may not.
  for (unsigned threads : {2u, 8u, 8u})
  {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const auto many = Decompose(c, threads, ok);
    ASSERT_EQ(ok, succeeds);
    EXPECT_EQ(many->GetThreadsUsed(), threads);
    EXPECT_EQ(many->GetFailedRow(), c.failedRow);
    if (!succeeds)
    {
      // A failed decomposition leaves its timer running, on every thread count.
      ExpectTimerRunning(many->GetDecompositionTimer());
      continue;
    }
    ExpectTimerStopped(many->GetDecompositionTimer());
    // Every entry goes through the same operations in the same order on any thread.
    const auto& u1 = one->GetValues();
    const auto& un = many->GetValues();
    ASSERT_EQ(u1.size(), un.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < u1.size(); ++k)
      differing += u1[k] != un[k];
    EXPECT_EQ(differing, 0u) << "of " << u1.size() << " factor entries";
    const std::vector<double> x = SolveWith(*many);
    for (std::size_t i = 0; i < x.size(); ++i)
      ASSERT_NEAR(x[i], expected[i], 1e-10 * largest) << "unknown " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ParallelDecompositionTest,
    ::testing::Values(
        ProfileCase{"Banded", Layout::Banded, 1500, 120, 1, {}, {}, -1},
        ProfileCase{"NarrowBand", Layout::Banded, 900, 6, 2, {}, {}, -1},
        ProfileCase{"Ragged", Layout::Ragged, 2000, 160, 3, {}, {}, -1},
        ProfileCase{"RaggedOddSize", Layout::Ragged, 1237, 45, 4, {}, {}, -1},
        ProfileCase{"Uncoupled", Layout::Uncoupled, 1000, 20, 5, {}, {}, -1},
        ProfileCase{"RowsOfHeightZero", Layout::Ragged, 1500, 90, 6, {700, 1100}, {}, 700},
        ProfileCase{"LastRowOfHeightZero", Layout::Banded, 640, 50, 7, {639}, {}, 639},
        ProfileCase{"FailingPivot", Layout::Banded, 1500, 120, 8, {}, {1234}, 1234},
        ProfileCase{"FailingPivotsInTwoBlocks", Layout::Ragged, 2000, 160, 9, {}, {1790, 410}, 410},
        // Later blocks are done long before the failing one: they must not decide the result.
        ProfileCase{
            "EarlyFailureAmongUncoupledBlocks", Layout::Uncoupled, 3000, 16, 10, {}, {5}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The instruction-set kernels round differently but solve the same system.
TEST(ParallelDecompositionKernelTest, KernelsAgreeToRounding)
{
  const ProfileCase c{"Ragged", Layout::Ragged, 1500, 120, 11, {}, {}, -1};
  auto reference = MakeMatrix(c);
  reference->SetKernel(CSkyLineCholesky::Kernel::Portable);
  ASSERT_TRUE(reference->Decompose());
  ASSERT_EQ(reference->GetKernelUsed(), CSkyLineCholesky::Kernel::Portable);
  const std::vector<double> expected = SolveWith(*reference);
  double largest = 0.0;
  for (double v : expected)
    largest = std::max(largest, std::fabs(v));
  for (auto kernel : {CSkyLineCholesky::Kernel::Avx2, CSkyLineCholesky::Kernel::Avx512})
  {
    if (!CSkyLineCholesky::Supports(kernel))
      continue;
    auto m = MakeMatrix(c);
    m->SetKernel(kernel);
    ASSERT_TRUE(m->Decompose());
    EXPECT_EQ(m->GetKernelUsed(), kernel);
    const std::vector<double> x = SolveWith(*m);
    for (std::size_t i = 0; i < x.size(); ++i)
      ASSERT_NEAR(x[i], expected[i], 1e-10 * largest) << "unknown " << i;
  }
}
struct ThreadCountCase
{
  const char* name;
  unsigned processors; // the affinity mask set for the decomposition
  unsigned forced;     // CWorkerThreads::SetCount's argument; 0 for the default
  unsigned used;       // threads that should decompose
};

class ParallelDecompositionThreadCountTest : public ::testing::TestWithParam<ThreadCountCase>
{
};

// A profile of some 960 K entries in 250 column blocks: enough work for three threads by
// default, so that only the mask limits the default to fewer.
const ProfileCase WideBand{"WideBand", Layout::Banded, 8000, 160, 12, {}, {}, -1};

TEST_P(ParallelDecompositionThreadCountTest, ThreadsFollowTheAffinityMaskAndKeepTheDecomposition)
{
  const ThreadCountCase& t = GetParam();
  if (CWorkerThreads::Available() < t.processors)
    GTEST_SKIP() << "the test may run on fewer than " << t.processors << " processors";
  bool ok = false;
  const auto reference = Decompose(WideBand, 1, ok);
  ASSERT_TRUE(ok);

  auto m = MakeMatrix(WideBand);
  {
    ScopedAffinity mask(t.processors);
    ASSERT_TRUE(mask.IsActive());
    EXPECT_EQ(CWorkerThreads::Available(), t.processors);
    CWorkerThreads::SetCount(t.forced);
    EXPECT_EQ(CWorkerThreads::Count(), std::min(t.processors, t.forced ? t.forced : t.processors));
    ok = m->Decompose();
    CWorkerThreads::SetCount(0);
  }
  ASSERT_TRUE(ok);
  EXPECT_EQ(m->GetThreadsUsed(), t.used);
  const auto& expected = reference->GetValues();
  const auto& values = m->GetValues();
  ASSERT_EQ(values.size(), expected.size());
  std::size_t differing = 0;
  for (std::size_t k = 0; k < values.size(); ++k)
    differing += std::memcmp(&values[k], &expected[k], sizeof(double)) != 0;
  EXPECT_EQ(differing, 0u) << "of " << values.size() << " factor entries";
}

INSTANTIATE_TEST_SUITE_P(Masks, ParallelDecompositionThreadCountTest,
                         ::testing::Values(ThreadCountCase{"OneProcessorByDefault", 1, 0, 1},
                                           ThreadCountCase{"OneProcessorAskedForTwo", 1, 2, 1},
                                           ThreadCountCase{"OneProcessorAskedFor1024", 1, 1024, 1},
                                           ThreadCountCase{"TwoProcessorsByDefault", 2, 0, 2},
                                           ThreadCountCase{"TwoProcessorsAskedForOne", 2, 1, 1},
                                           ThreadCountCase{"TwoProcessorsAskedFor1024", 2, 1024,
                                                           2}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

/*
 * Tests how CWorkerThreads picks its thread count. CgroupQuota reads cpu.max (cgroup v2) or
 * cpu.cfs_quota_us with cpu.cfs_period_us (v1) from a FileTree laid out as a cgroup mount,
 * following the membership lines. It returns the processors of the tightest quota, or 0 when none
 * applies. WithinQuota lowers the affinity mask that ScopedAffinity sets to that quota. Count and
 * CountFor combine Available, SetCount and SetLimit, and an ExactWorkerThreads in scope overrides
 * both. Because these settings are static and later tests expect the defaults, tests that call
 * SetCount or SetLimit set them back to 0 before they end.
 */
#include "fe/CWorkerThreads.h"

#include "tests/fe/ScopedAffinity.h"
#include "tests/support/ExactWorkerThreads.h"
#include "tests/support/FileTree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Files = FileTree::Files;

// One cgroup layout and the processor count CgroupQuota must return for it, where 0 means no quota
// applies.
struct QuotaCase
{
  const char* name;
  Files files;            // a cgroup file system, relative to its mount root
  const char* membership; // as /proc/self/cgroup reads
  unsigned processors;
};

// Lets gtest name a failing case by its name field rather than dumping the struct's bytes.
void PrintTo(const QuotaCase& c, std::ostream* os)
{
  *os << c.name;
}

class CgroupQuotaTest : public ::testing::TestWithParam<QuotaCase>
{
};

TEST_P(CgroupQuotaTest, AllowsTheProcessorsOfTheTightestQuota)
{
  const FileTree tree(GetParam().files);
  EXPECT_EQ(CWorkerThreads::CgroupQuota(tree.Root(), GetParam().membership), GetParam().processors);
}

// Expected values as worked numbers. 150000 over 100000 is 1.5 processors, rounded up to 2. 20000
// over 100000 still gives 1. In AncestorTighter, a allows 100000/100000 = 1 and a/b allows
// 400000/50000 = 8, so the smaller, 1, is returned. In SharedMount, the cpu,cpuacct line is
// matched and 250000/100000 = 2.5 gives 3. A v1 quota without a period, or one under cpuacct only,
// gives 0. HybridQuotaInUnified takes 1 from unified/cpu.max, where the v1 quota is -1.
INSTANTIATE_TEST_SUITE_P(
    Files, CgroupQuotaTest,
    ::testing::Values(
        QuotaCase{"Version2WithoutQuota", {{"cpu.max", "max 100000\n"}}, "0::/\n", 0},
        QuotaCase{"Version2TwoProcessors", {{"cpu.max", "200000 100000\n"}}, "0::/\n", 2},
        QuotaCase{"Version2PartProcessorRoundsUp", {{"cpu.max", "150000 100000\n"}}, "0::/\n", 2},
        QuotaCase{"Version2LessThanOneProcessor", {{"cpu.max", "20000 100000\n"}}, "0::/\n", 1},
        QuotaCase{"Version2OwnCgroup",
                  {{"cpu.max", "max 100000\n"},
                   {"a/cpu.max", "300000 100000\n"},
                   {"a/b/cpu.max", "max 100000\n"}},
                  "0::/a/b\n",
                  3},
        QuotaCase{"Version2AncestorTighter",
                  {{"a/cpu.max", "100000 100000\n"}, {"a/b/cpu.max", "400000 50000\n"}},
                  "0::/a/b\n",
                  1},
        // Inside a container the mount shows the container's cgroup as its root.
        QuotaCase{"Version2PathTheMountDoesNotShow",
                  {{"cpu.max", "400000 100000\n"}},
                  "0::/system.slice/container.scope\n",
                  4},
        QuotaCase{"Version2Malformed", {{"cpu.max", "lots 100000\n"}}, "0::/\n", 0},
        QuotaCase{"Version1WithoutQuota",
                  {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
                  "3:cpu:/\n",
                  0},
        QuotaCase{"Version1SharedMount",
                  {{"cpu,cpuacct/x/cpu.cfs_quota_us", "250000\n"},
                   {"cpu,cpuacct/x/cpu.cfs_period_us", "100000\n"}},
                  "5:memory:/x\n4:cpu,cpuacct:/x\n",
                  3},
        QuotaCase{"Version1WithoutPeriod", {{"cpu/cpu.cfs_quota_us", "200000\n"}}, "3:cpu:/\n", 0},
        QuotaCase{
            "Version1OtherControllerOnly",
            {{"cpuacct/cpu.cfs_quota_us", "100000\n"}, {"cpuacct/cpu.cfs_period_us", "100000\n"}},
            "2:cpuacct:/\n",
            0},
        QuotaCase{"HybridQuotaInUnified",
                  {{"cpu/cpu.cfs_quota_us", "-1\n"},
                   {"cpu/cpu.cfs_period_us", "100000\n"},
                   {"unified/cpu.max", "100000 100000\n"}},
                  "1:cpu:/\n0::/\n",
                  1},
        QuotaCase{"NothingToRead", {}, "0::/\n1:cpu:/\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// processors is how many processors ScopedAffinity narrows the process to. available is what
// WithinQuota must return once the quota read from files is applied.
struct WithinQuotaCase
{
  const char* name;
  unsigned processors; // the affinity mask
  Files files;
  unsigned available;
};

void PrintTo(const WithinQuotaCase& c, std::ostream* os)
{
  *os << c.name;
}

class WithinQuotaTest : public ::testing::TestWithParam<WithinQuotaCase>
{
};

// What the stages may use is the mask lowered to the quota of the process's cgroup tree.
TEST_P(WithinQuotaTest, IsTheAffinityMaskLoweredToTheQuota)
{
  const WithinQuotaCase& c = GetParam();
  // A mask of c.processors cannot be set on a machine with fewer, so the case is skipped there
  // rather than failed.
  if (CWorkerThreads::Available() < c.processors)
    GTEST_SKIP() << "the test may run on fewer than " << c.processors << " processors";
  const FileTree tree(c.files);
  // Every case's files sit under app or app/worker, so this one membership reaches both the
  // cgroup's own quota and its parent's.
  const char* membership = "0::/app/worker\n";
  ScopedAffinity mask(c.processors);
  ASSERT_TRUE(mask.IsActive());
  // For example, AncestorQuotaBelowTheMask has a mask of 3, and app allows 200000/100000 = 2, so 2
  // is expected.
  EXPECT_EQ(CWorkerThreads::WithinQuota(CWorkerThreads::CgroupQuota(tree.Root(), membership)),
            c.available);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, WithinQuotaTest,
    ::testing::Values(
        WithinQuotaCase{"NoQuota", 2, {{"app/worker/cpu.max", "max 100000\n"}}, 2},
        WithinQuotaCase{"QuotaBelowTheMask", 2, {{"app/worker/cpu.max", "100000 100000\n"}}, 1},
        WithinQuotaCase{"AncestorQuotaBelowTheMask", 3, {{"app/cpu.max", "200000 100000\n"}}, 2},
        WithinQuotaCase{"MaskBelowTheQuota", 1, {{"app/cpu.max", "400000 100000\n"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The tests' exact count is neither capped to the processors nor lowered for small stages.
TEST(CWorkerThreadsTest, ExactCountForTestsGoesBeyondTheProcessors)
{
  // Twice the processors plus one cannot come out of anything capped to Available, so seeing it
  // proves no cap applied.
  const unsigned beyond = 2 * CWorkerThreads::Available() + 1;
  {
    // The forced count lasts only while exact is in scope. Inside it, SetLimit(1) must not lower
    // the count, and the small stage CountFor(1.0, 100.0) must not drop to one.
    ExactWorkerThreads exact(beyond);
    CWorkerThreads::SetLimit(1);
    EXPECT_EQ(CWorkerThreads::Count(), beyond);
    EXPECT_EQ(CWorkerThreads::CountFor(1.0, 100.0), beyond);
    // Cleared inside the scope so the limit of 1 does not reach the checks below or later tests.
    CWorkerThreads::SetLimit(0);
  }
  // Once exact is gone, Count is back to Available and the small stage takes one thread.
  EXPECT_EQ(CWorkerThreads::Count(), CWorkerThreads::Available());
  EXPECT_EQ(CWorkerThreads::CountFor(1.0, 100.0), 1u);
}

// Without a forced count, and with one beyond the processors, the count is what the process may
// run on; a stage of little work takes one thread unless a count is forced.
TEST(CWorkerThreadsTest, ForcedCountIsCappedToTheProcessors)
{
  const unsigned available = CWorkerThreads::Available();
  ASSERT_GE(available, 1u);
  EXPECT_EQ(CWorkerThreads::Count(), available);
  // 1024 is beyond the processors of any machine the test expects, so Count and even the small
  // stage are capped to available.
  CWorkerThreads::SetCount(1024);
  EXPECT_EQ(CWorkerThreads::Count(), available);
  EXPECT_EQ(CWorkerThreads::CountFor(1.0, 100.0), available);
  CWorkerThreads::SetCount(1);
  EXPECT_EQ(CWorkerThreads::Count(), 1u);
  CWorkerThreads::SetCount(0);
  // With no forced count, 1.0 against 100.0 takes one thread, while 1e12 against 1.0 takes every
  // available processor.
  EXPECT_EQ(CWorkerThreads::CountFor(1.0, 100.0), 1u);
  EXPECT_EQ(CWorkerThreads::CountFor(1e12, 1.0), available);
}

TEST(CWorkerThreadsTest, LimitCapsEveryStageAndLeavesSmallStagesSmall)
{
  const unsigned available = CWorkerThreads::Available();
  // A limit above the processors changes nothing: Count stays at available and small stages stay
  // at one thread.
  CWorkerThreads::SetLimit(1024);
  EXPECT_EQ(CWorkerThreads::Count(), available);
  EXPECT_EQ(CWorkerThreads::CountFor(1.0, 100.0), 1u);
  EXPECT_EQ(CWorkerThreads::CountFor(1e12, 1.0), available);
  // A limit of 1 caps even the largest stage to one thread.
  CWorkerThreads::SetLimit(1);
  EXPECT_EQ(CWorkerThreads::Count(), 1u);
  EXPECT_EQ(CWorkerThreads::CountFor(1e12, 1.0), 1u);
  // Under the limit of 1, a forced count of available still leaves the small stage at one thread.
  CWorkerThreads::SetCount(available);
  EXPECT_EQ(CWorkerThreads::CountFor(1.0, 100.0), 1u);
  CWorkerThreads::SetCount(0);
  CWorkerThreads::SetLimit(0);
  EXPECT_EQ(CWorkerThreads::CountFor(1e12, 1.0), available);
}

TEST(CWorkerThreadsTest, RunReportsTheWorkersThatRan)
{
  std::vector<int> ran(5, 0);
  // Each index 0 to 4 must be visited once, and Run returns how many workers ran.
  EXPECT_EQ(CWorkerThreads::Run(5, [&ran](unsigned w) { ran[w] = 1; }), 5u);
  EXPECT_EQ(ran, std::vector<int>(5, 1));
  // Asked for 0 workers, Run still runs one, with index 0, and reports 1. That is why ran[0]
  // becomes 2.
  EXPECT_EQ(CWorkerThreads::Run(0, [&ran](unsigned w) { ran[w] = 2; }), 1u);
  EXPECT_EQ(ran[0], 2);
}
} // namespace

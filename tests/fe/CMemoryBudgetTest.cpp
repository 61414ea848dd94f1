/*
 * Tests CMemoryBudget: the text form of byte counts, a default budget of a quarter of what the
 * process may have, and an explicit budget that lasts until reset to zero. It also checks how
 * cgroup limits and the address-space rlimit bound the available memory. Cgroup lookup is given a
 * fake mount tree built by FileTree and a membership text in /proc/self/cgroup form, so each case
 * fixes its expected limit without reading the real system.
 */
#include "fe/CMemoryBudget.h"

#include "tests/support/FileTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include <sys/resource.h>

namespace
{
struct DescribeCase
{
  std::uint64_t bytes;
  const char* text;
};

class MemoryBudgetDescribe : public testing::TestWithParam<DescribeCase>
{
};

// The cases expect one decimal below ten units, whole numbers from ten up, and plain bytes under
// 1024. UINT64_MAX is just under 2^34 GB and prints as 17179869184 GB.
TEST_P(MemoryBudgetDescribe, NamesTheSizeInItsLargestUnit)
{
  EXPECT_EQ(CMemoryBudget::Describe(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoryBudgetDescribe,
                         testing::Values(DescribeCase{0, "0 bytes"},
                                         DescribeCase{1023, "1023 bytes"},
                                         DescribeCase{1024, "1.0 KB"},
                                         DescribeCase{15 * 1024 + 400, "15 KB"},
                                         DescribeCase{(std::uint64_t(1) << 20) * 3 / 2, "1.5 MB"},
                                         DescribeCase{std::uint64_t(340) << 20, "340 MB"},
                                         DescribeCase{(std::uint64_t(27) << 30) + 1, "27 GB"},
                                         DescribeCase{UINT64_MAX, "17179869184 GB"}));

class MemoryBudget : public testing::Test
{
protected:
  // Zero restores the default budget, so one test's setting cannot reach the next.
  void TearDown() override { CMemoryBudget::SetBytes(0); }
};

TEST_F(MemoryBudget, DefaultIsAQuarterOfWhatTheProcessMayHave)
{
  const std::uint64_t available = CMemoryBudget::AvailableBytes();
  // The test machine is expected to offer more than 16 MiB.
  EXPECT_GT(available, std::uint64_t(16) << 20);
  EXPECT_EQ(CMemoryBudget::Bytes(), available / 4);
}

TEST_F(MemoryBudget, SetBudgetHoldsUntilReset)
{
  CMemoryBudget::SetBytes(4096);
  EXPECT_EQ(CMemoryBudget::Bytes(), 4096u);
  CMemoryBudget::SetBytes(0);
  // SetBytes(0) returns to the default rather than a zero budget.
  EXPECT_EQ(CMemoryBudget::Bytes(), CMemoryBudget::AvailableBytes() / 4);
}

constexpr std::uint64_t MB = std::uint64_t(1) << 20;
// What cgroup v1 writes for "no limit".
const char* const V1Unlimited = "9223372036854771712\n";

struct LimitCase
{
  const char* name;
  FileTree::Files files;  // a cgroup file system, relative to its mount root
  const char* membership; // as /proc/self/cgroup reads
  // UINT64_MAX where nothing readable sets a limit.
  std::uint64_t limit;
};

// Lets gtest print a failing case by name instead of a byte dump.
void PrintTo(const LimitCase& c, std::ostream* os)
{
  *os << c.name;
}

class CgroupLimitTest : public testing::TestWithParam<LimitCase>
{
};

TEST_P(CgroupLimitTest, IsTheLowestLimitOfTheCgroupAndItsAncestors)
{
  const FileTree tree(GetParam().files);
  // The smallest limit found from the membership's path up to the mount root is expected.
  EXPECT_EQ(CMemoryBudget::CgroupLimit(tree.Root(), GetParam().membership), GetParam().limit);
}

// Version 1 cases read memory.limit_in_bytes under the memory directory. Version 2 cases read
// memory.max, where "max" counts as no limit. A v1 unlimited value comes back as written, but v2
// "max" becomes UINT64_MAX. An unparsable value, or no files, also gives UINT64_MAX, and in the
// hybrid layout the lower of the v1 and unified limits wins.
INSTANTIATE_TEST_SUITE_P(
    Files, CgroupLimitTest,
    testing::Values(LimitCase{"Version1OwnCgroup",
                              {{"memory/memory.limit_in_bytes", V1Unlimited},
                               {"memory/process_api/memory.limit_in_bytes", V1Unlimited},
                               {"memory/process_api/8b65/memory.limit_in_bytes", "104857600\n"}},
                              "5:devices:/\n4:memory:/process_api/8b65\n1:cpu:/\n0::/\n",
                              100 * MB},
                    LimitCase{"Version1Ancestor",
                              {{"memory/memory.limit_in_bytes", V1Unlimited},
                               {"memory/process_api/memory.limit_in_bytes", "52428800\n"},
                               {"memory/process_api/8b65/memory.limit_in_bytes", "104857600\n"}},
                              "4:memory:/process_api/8b65\n",
                              50 * MB},
                    LimitCase{"Version1Unlimited",
                              {{"memory/memory.limit_in_bytes", V1Unlimited},
                               {"memory/a/memory.limit_in_bytes", V1Unlimited}},
                              "4:memory:/a\n",
                              9223372036854771712u},
                    // Only the memory hierarchy's files count.
                    LimitCase{"Version1OtherController",
                              {{"cpu/a/memory.limit_in_bytes", "1048576\n"}},
                              "1:cpu:/a\n4:memory:/a\n",
                              UINT64_MAX},
                    LimitCase{"Version2OwnCgroup",
                              {{"user.slice/memory.max", "max\n"},
                               {"user.slice/app.scope/memory.max", "104857600\n"}},
                              "0::/user.slice/app.scope\n",
                              100 * MB},
                    LimitCase{"Version2Ancestor",
                              {{"user.slice/memory.max", "52428800\n"},
                               {"user.slice/app.scope/memory.max", "max\n"}},
                              "0::/user.slice/app.scope\n",
                              50 * MB},
                    LimitCase{"Version2Unlimited",
                              {{"user.slice/memory.max", "max\n"}},
                              "0::/user.slice\n",
                              UINT64_MAX},
                    // Inside a container the mount shows the container's cgroup as its root.
                    LimitCase{"Version2PathTheMountDoesNotShow",
                              {{"memory.max", "67108864\n"}},
                              "0::/system.slice/container.scope\n",
                              64 * MB},
                    LimitCase{"HybridLimitBesideUnified",
                              {{"memory/a/memory.limit_in_bytes", "33554432\n"},
                               {"unified/a/memory.max", "67108864\n"}},
                              "4:memory:/a\n0::/a\n",
                              32 * MB},
                    LimitCase{"Malformed", {{"a/memory.max", "lots\n"}}, "0::/a\n", UINT64_MAX},
                    LimitCase{"NothingToRead", {}, "0::/a\n4:memory:/a\n", UINT64_MAX}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A cgroup limit below the physical memory is what the process may have.
TEST_F(MemoryBudget, CgroupLimitLowersWhatIsAvailable)
{
  // An unlimited cgroup leaves physical memory as the bound; an empty membership must give the
  // same value.
  const FileTree unlimited(FileTree::Files{{"memory/a/memory.limit_in_bytes", V1Unlimited}});
  const std::uint64_t physical = CMemoryBudget::AvailableBytes(unlimited.Root(), "4:memory:/a\n");
  ASSERT_GT(physical, 48 * MB);
  EXPECT_EQ(CMemoryBudget::AvailableBytes(unlimited.Root(), ""), physical);
  for (const char* membership : {"4:memory:/a/b\n", "0::/a/b\n"})
  {
    SCOPED_TRACE(membership);
    // Both memberships reach a 48 MiB limit: the v1 path through its ancestor a, the v2 path at
    // a/b itself.
    const FileTree limited(
        {{"memory/a/memory.limit_in_bytes", "50331648\n"}, {"a/b/memory.max", "50331648\n"}});
    EXPECT_EQ(CMemoryBudget::AvailableBytes(limited.Root(), membership), 48 * MB);
  }
}

TEST_F(MemoryBudget, AddressSpaceLimitLowersWhatIsAvailable)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizer runtimes reserve terabytes of shadow memory: any limit would end the test.
  GTEST_SKIP() << "sanitizer shadow memory";
#endif
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  // An existing limit would spoil the halving check, so the test runs only with an unlimited
  // address space.
  if (saved.rlim_cur != RLIM_INFINITY)
    GTEST_SKIP() << "the address space is already limited";
  const std::uint64_t before = CMemoryBudget::AvailableBytes();
  rlimit limited = saved;
  // Halving the soft limit must halve the result exactly, so the address-space limit is the lowest
  // bound here.
  limited.rlim_cur = before / 2;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  const std::uint64_t after = CMemoryBudget::AvailableBytes();
  // Restored before the comparison, so the process leaves this test uncapped.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_EQ(after, before / 2);
}
} // namespace

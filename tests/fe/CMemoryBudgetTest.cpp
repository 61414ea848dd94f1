#include "fe/CMemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>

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
  void TearDown() override { CMemoryBudget::SetBytes(0); }
};

TEST_F(MemoryBudget, DefaultIsAQuarterOfWhatTheProcessMayHave)
{
  const std::uint64_t available = CMemoryBudget::AvailableBytes();
  EXPECT_GT(available, std::uint64_t(16) << 20);
  EXPECT_EQ(CMemoryBudget::Bytes(), available / 4);
}

TEST_F(MemoryBudget, SetBudgetHoldsUntilReset)
{
  CMemoryBudget::SetBytes(4096);
  EXPECT_EQ(CMemoryBudget::Bytes(), 4096u);
  CMemoryBudget::SetBytes(0);
  EXPECT_EQ(CMemoryBudget::Bytes(), CMemoryBudget::AvailableBytes() / 4);
}

TEST_F(MemoryBudget, AddressSpaceLimitLowersWhatIsAvailable)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizer runtimes reserve terabytes of shadow memory: any limit would end the test.
  GTEST_SKIP() << "sanitizer shadow memory";
#endif
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  if (saved.rlim_cur != RLIM_INFINITY)
    GTEST_SKIP() << "the address space is already limited";
  const std::uint64_t before = CMemoryBudget::AvailableBytes();
  rlimit limited = saved;
  limited.rlim_cur = before / 2;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  const std::uint64_t after = CMemoryBudget::AvailableBytes();
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_EQ(after, before / 2);
}
} // namespace

/*
 * Tests ParseIndexList, which turns a text list of indices and ranges into pointers taken from a
 * source vector. Each test builds a Source whose entry i holds the value i, so Picked can turn the
 * chosen pointers back into the indices the text named. The parameterised cases compare the picks,
 * the unread remainder and NamesNoEntry, or the CFEException message. The last tests show that
 * "all" replaces the result while other texts append to it.
 */
#include "fe/ParseIndexList.h"

#include "fe/CFEException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Source
{
  // values is sized in the initialiser and never grows afterwards, so the pointers taken from it
  // below stay valid; pushing into values would reallocate it and leave them dangling.
  explicit Source(std::size_t n) : values(n)
  {
    for (std::size_t i = 0; i < n; ++i)
    {
      values[i] = static_cast<int>(i);
      pointers.push_back(&values[i]);
    }
  }
  std::vector<int> values;
  std::vector<int*> pointers;
};

// Each pointed-to value equals its entry's index in Source, so this returns the indices picked, in
// result order.
std::vector<int> Picked(const std::vector<int*>& result)
{
  std::vector<int> indices;
  for (const int* p : result)
  {
    indices.push_back(*p);
  }
  return indices;
}

struct PickCase
{
  const char* text;
  // An empty expected list is also what NamesNoEntry must report as true.
  std::vector<int> expected;
  // What the list leaves unread, for a reader to warn of.
  const char* unread;
};

class ParseIndexListPicks : public testing::TestWithParam<PickCase>
{
};

TEST_P(ParseIndexListPicks, SelectsEntriesInTextOrder)
{
  Source source(10);
  std::vector<int*> result;
  const CIndexSelection selection = ParseIndexList(GetParam().text, source.pointers, result);
  EXPECT_EQ(Picked(result), GetParam().expected) << "text: " << GetParam().text;
  EXPECT_EQ(selection.unread, GetParam().unread) << "text: " << GetParam().text;
  EXPECT_EQ(selection.NamesNoEntry(), GetParam().expected.empty()) << "text: " << GetParam().text;
}

// Reading stops at the first item it cannot take: "1,,2" gives 1 and leaves ",2", and "1,-1,5"
// leaves ",5". A descending range such as "4-2" picks nothing without an error, and "3,3" picks
// the same entry twice.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseIndexListPicks,
    testing::Values(PickCase{"3", {3}, ""}, PickCase{"0,2,5", {0, 2, 5}, ""},
                    PickCase{"2-4,7", {2, 3, 4, 7}, ""}, PickCase{"5,", {5}, ""},
                    PickCase{"1,,2", {1}, ",2"}, PickCase{"a", {}, "a"}, PickCase{"4-2", {}, ""},
                    PickCase{"7,1-2", {7, 1, 2}, ""}, PickCase{"2 - 4 , 6", {2, 3, 4, 6}, ""},
                    PickCase{"+3", {3}, ""}, PickCase{"1,-1,5", {1}, ",5"},
                    PickCase{"1,-1", {1}, ""}, PickCase{"-1", {}, ""},
                    PickCase{"0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""}, PickCase{"9", {9}, ""},
                    PickCase{"3,3", {3, 3}, ""}, PickCase{"All", {}, "All"},
                    PickCase{"4,x", {4}, "x"}, PickCase{"-", {}, "-"}, PickCase{",", {}, ","}));

struct ErrorCase
{
  const char* text;
  const char* message;
};

class ParseIndexListRejects : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(ParseIndexListRejects, ThrowsWithTheListText)
{
  Source source(10);
  std::vector<int*> result;
  try
  {
    // If no exception comes, FAIL ends the test here; an exception other than CFEException is not
    // caught and fails the test too.
    ParseIndexList(GetParam().text, source.pointers, result);
    FAIL() << "no exception for " << GetParam().text;
  }
  catch (const CFEException& e)
  {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// Each message quotes the whole list; a number too large for any integer, or a descending range
// whose start is out of range ("12-3"), is reported as out of range.
INSTANTIATE_TEST_SUITE_P(
    Faults, ParseIndexListRejects,
    testing::Values(ErrorCase{"", "FE exception:empty list"},
                    ErrorCase{"1;2", "FE exception:malformed list :1;2"},
                    ErrorCase{"2-", "FE exception:malformed list :2-"},
                    ErrorCase{"2-4x", "FE exception:malformed list :2-4x"},
                    ErrorCase{"2-x", "FE exception:malformed list :2-x"},
                    ErrorCase{"2--1", "FE exception:malformed list :2--1"},
                    ErrorCase{"3a", "FE exception:malformed list :3a"},
                    ErrorCase{"10", "FE exception:index out of range in list :10"},
                    ErrorCase{"0,12", "FE exception:index out of range in list :0,12"},
                    ErrorCase{"-2", "FE exception:index out of range in list :-2"},
                    ErrorCase{"8-10", "FE exception:index out of range in list :8-10"},
                    ErrorCase{"0-99999999999999999999999",
                              "FE exception:index out of range in list :0-99999999999999999999999"},
                    ErrorCase{"12-3", "FE exception:index out of range in list :12-3"}));

TEST(ParseIndexList, AllReplacesTheResultWithTheWholeSource)
{
  Source source(4);
  Source other(2);
  // The entry from the other source must be gone afterwards, not kept ahead of the four.
  std::vector<int*> result = {other.pointers[0]};
  ParseIndexList("all", source.pointers, result);
  EXPECT_EQ(result, source.pointers);
}

TEST(ParseIndexList, AllOverAnEmptySourceGivesAnEmptyResult)
{
  std::vector<int*> empty;
  int stale = 0;
  // The stale pointer must be cleared even though nothing is added.
  std::vector<int*> result = {&stale};
  ParseIndexList("all", empty, result);
  EXPECT_TRUE(result.empty());
}

TEST(ParseIndexList, AnyIndexOverAnEmptySourceIsOutOfRange)
{
  std::vector<int*> empty;
  std::vector<int*> result;
  EXPECT_THROW(ParseIndexList("0", empty, result), CFEException);
  // The throw leaves result as it was, here empty.
  EXPECT_TRUE(result.empty());
}

TEST(ParseIndexList, OtherTextsAppendToWhatTheResultHolds)
{
  Source source(5);
  std::vector<int*> result = {source.pointers[4]};
  ParseIndexList("0-1", source.pointers, result);
  // The entry already held (4) stays first, and 0 and 1 follow it.
  EXPECT_EQ(Picked(result), (std::vector<int>{4, 0, 1}));
}

} // namespace

#include "import/baseMolecularModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct ReadCase
{
  const char* name;
  const char* text;
  std::vector<GLW::atom> atoms;
  bool result;
};

void ExpectAtoms(const std::vector<GLW::atom>& expected, const std::vector<GLW::atom>& actual)
{
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    // Decimal texts of these values are exact in binary, so equality is the right test.
    EXPECT_EQ(expected[i].x, actual[i].x) << "atom " << i;
    EXPECT_EQ(expected[i].y, actual[i].y) << "atom " << i;
  }
}

const std::vector<GLW::atom> threeAtoms = {{0.5, 0.25}, {1.0, 0.75}, {2.0, 1.5}};

const ReadCase readCases[] = {
    {"Empty", "", {}, true},
    {"OnlyWhiteSpace", " \n\t\r\n ", {}, true},
    {"ThreeLines", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5\n", threeAtoms, true},
    {"OneLine", "1 0.5 0.25 2 1.0 0.75 3 2.0 1.5", threeAtoms, true},
    {"NoFinalLineEnd", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5", threeAtoms, true},
    {"CrLfLines", "1 0.5 0.25\r\n2 1.0 0.75\r\n3 2.0 1.5\r\n", threeAtoms, true},
    {"EndsAfterFourthX", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5\n4 3.0\n", threeAtoms, true},
    {"EndsAfterFourthIndex", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5\n4", threeAtoms, true},
    {"SymbolInSecondIndex", "1 0.5 0.25\nC 1.0 0.75\n3 2.0 1.5\n", {{0.5, 0.25}}, false},
    {"WordInFirstX", "1 x 0.25\n", {}, false},
    {"WordInSecondY", "1 0.5 0.25\n2 1.0 y\n", {{0.5, 0.25}}, false},
    {"IndicesUnorderedRepeatedMissing",
     "9 1 2\n9 3 4\n0 5 6\n42 7 8\n",
     {{1, 2}, {3, 4}, {5, 6}, {7, 8}},
     true},
    {"ExponentsAndSigns", "1 -1.5e2 +2.5E-1\n2 .5 -0\n", {{-150.0, 0.25}, {0.5, 0.0}}, true},
    {"NegativeCoordinates", "1 1.5 -2.0", {{1.5, -2.0}}, true},
};

class MoleculeReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(MoleculeReadTest, KeepsCompleteRecordsAndReportsHowReadingEnded)
{
  const ReadCase& c = GetParam();
  std::istringstream in(c.text);
  GLW::baseMolecularModel model;
  EXPECT_EQ(c.result, model.Read(in));
  ExpectAtoms(c.atoms, model.atoms);
}

INSTANTIATE_TEST_SUITE_P(Texts, MoleculeReadTest, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& info)
                         { return std::string(info.param.name); });

TEST(MoleculeReader, StopsAtUnreadableFieldAndLeavesTheRestUnread)
{
  std::istringstream in("1 0.5 0.25\nC 1.0 0.75\n");
  GLW::baseMolecularModel model;
  EXPECT_FALSE(model.Read(in));
  in.clear();
  std::string rest;
  in >> rest;
  EXPECT_EQ("C", rest);
}

TEST(MoleculeReader, SecondReadAppendsToTheAtomList)
{
  GLW::baseMolecularModel model;
  std::istringstream first("1 0.5 0.25\n");
  std::istringstream second("2 1.0 0.75\n3 2.0 1.5\n");
  EXPECT_TRUE(model.Read(first));
  EXPECT_TRUE(model.Read(second));
  ExpectAtoms(threeAtoms, model.atoms);
}

TEST(MoleculeReader, UnusableStreamGivesNoAtomsAndFalse)
{
  std::ifstream missing(KORVAN_TEST_DATA "/molecules/no_such_file.atm");
  GLW::baseMolecularModel model;
  EXPECT_FALSE(model.Read(missing));
  EXPECT_TRUE(model.atoms.empty());

  std::istringstream failed("1 2 3");
  failed.setstate(std::ios::failbit);
  EXPECT_FALSE(model.Read(failed));
  EXPECT_TRUE(model.atoms.empty());
}

struct FileCase
{
  const char* file;
  std::vector<GLW::atom> atoms;
};

TEST(MoleculeReader, ReadsMoleculeFiles)
{
  const FileCase cases[] = {
      {"three_crlf.atm", threeAtoms},
      {"tabs_repeated_index.atm", {{1.5, -2.0}, {-0.375, 4.25}}},
      {"truncated.atm", threeAtoms},
  };
  for (const FileCase& c : cases)
  {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(KORVAN_TEST_DATA "/molecules/") + c.file);
    ASSERT_TRUE(in.is_open());
    GLW::baseMolecularModel model;
    EXPECT_TRUE(model.Read(in));
    ExpectAtoms(c.atoms, model.atoms);
  }
}

} // namespace

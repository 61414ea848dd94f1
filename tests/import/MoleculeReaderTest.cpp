/*
 * Tests GLW::baseMolecularModel::Read, which reads whitespace-separated fields three at a time, as
 * index x y, whatever the lines, and appends an atom of x and y for each complete record, whatever
 * its index. Read returns false on a field that is no number or on an unusable stream, and true
 * when the text runs out, even inside a record. Its longer forms fill a ReadStop with the reason,
 * line and field where reading ended, and a RecordLayout with the first record that shares its
 * line with the next one. RecordLayoutWarning turns that layout into a warning, empty when no
 * record was found.
 */
#include "import/baseMolecularModel.h"

#include "import/MoleculeFileReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Stop = GLW::ReadStop;

// result is Read's return; reason, line and field are the ReadStop's, with Stop::None, 0 and ""
// when the text ends between records.
struct ReadCase
{
  const char* name;
  const char* text;
  std::vector<GLW::atom> atoms;
  bool result;
  // Where reading stopped: the line and the field that stopped it.
  Stop::Reason reason;
  std::size_t line;
  const char* field;
};

// Failure messages name the case, not its bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
  *os << c.name;
}

// Sizes are asserted first, so the loop never indexes past either vector.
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

// The atoms of the records 1 0.5 0.25, 2 1.0 0.75 and 3 2.0 1.5, expected wherever those three are
// read.
const std::vector<GLW::atom> threeAtoms = {{0.5, 0.25}, {1.0, 0.75}, {2.0, 1.5}};

const ReadCase readCases[] = {
    {"Empty", "", {}, true, Stop::None, 0, ""},
    {"OnlyWhiteSpace", " \n\t\r\n ", {}, true, Stop::None, 0, ""},
    {"ThreeLines", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5\n", threeAtoms, true, Stop::None, 0, ""},
    {"OneLine", "1 0.5 0.25 2 1.0 0.75 3 2.0 1.5", threeAtoms, true, Stop::None, 0, ""},
    {"NoFinalLineEnd", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5", threeAtoms, true, Stop::None, 0, ""},
    {"CrLfLines", "1 0.5 0.25\r\n2 1.0 0.75\r\n3 2.0 1.5\r\n", threeAtoms, true, Stop::None, 0, ""},
    {"EndsAfterFourthX", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5\n4 3.0\n", threeAtoms, true,
     Stop::RecordCutShort, 4, "y"},
    {"EndsAfterFourthIndex", "1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5\n4", threeAtoms, true,
     Stop::RecordCutShort, 4, "x"},
    {"RecordOverLinesCutShort",
     "1 0.5 0.25\n\n2\n1.0",
     {{0.5, 0.25}},
     true,
     Stop::RecordCutShort,
     3,
     "y"},
    {"ExponentCutByTheEnd", "1 0.5 1e", {}, true, Stop::RecordCutShort, 1, "y"},
    {"SymbolInSecondIndex",
     "1 0.5 0.25\nC 1.0 0.75\n3 2.0 1.5\n",
     {{0.5, 0.25}},
     false,
     Stop::UnreadableField,
     2,
     "index"},
    {"WordInFirstX", "1 x 0.25\n", {}, false, Stop::UnreadableField, 1, "x"},
    {"WordInSecondY", "1 0.5 0.25\n2 1.0 y\n", {{0.5, 0.25}}, false, Stop::UnreadableField, 2, "y"},
    {"WordAfterBlankCrLfLines",
     "\r\n\r\n1 0.5 0.25\r\n\r\n2 1.0\r\nz\r\n",
     {{0.5, 0.25}},
     false,
     Stop::UnreadableField,
     6,
     "y"},
    {"IndicesUnorderedRepeatedMissing",
     "9 1 2\n9 3 4\n0 5 6\n42 7 8\n",
     {{1, 2}, {3, 4}, {5, 6}, {7, 8}},
     true,
     Stop::None,
     0,
     ""},
    {"ExponentsAndSigns",
     "1 -1.5e2 +2.5E-1\n2 .5 -0\n",
     {{-150.0, 0.25}, {0.5, 0.0}},
     true,
     Stop::None,
     0,
     ""},
    {"NegativeCoordinates", "1 1.5 -2.0", {{1.5, -2.0}}, true, Stop::None, 0, ""},
    {"LoneCrLines", "1 0.5 0.25\r2 1.0 0.75\r3 2.0 1.5\r", threeAtoms, true, Stop::None, 0, ""},
    // The record begins on line 3 and its unreadable y stands on line 4: the field's line is
    // the one named.
    {"WordAfterLoneCrLines",
     "1 0.5 0.25\r\r2 1.0\rz\r",
     {{0.5, 0.25}},
     false,
     Stop::UnreadableField,
     4,
     "y"},
};

class MoleculeReadTest : public testing::TestWithParam<ReadCase>
{
};

// The one-argument Read must give the same result and atoms as the form with a ReadStop below.
TEST_P(MoleculeReadTest, KeepsCompleteRecordsAndReportsHowReadingEnded)
{
  const ReadCase& c = GetParam();
  std::istringstream in(c.text);
  GLW::baseMolecularModel model;
  EXPECT_EQ(c.result, model.Read(in));
  ExpectAtoms(c.atoms, model.atoms);
}

TEST_P(MoleculeReadTest, SaysWhereAndWhyReadingStopped)
{
  const ReadCase& c = GetParam();
  std::istringstream in(c.text);
  GLW::baseMolecularModel model;
  GLW::ReadStop stop;
  EXPECT_EQ(c.result, model.Read(in, stop));
  ExpectAtoms(c.atoms, model.atoms);
  EXPECT_EQ(c.reason, stop.reason);
  EXPECT_EQ(c.line, stop.line);
  EXPECT_STREQ(c.field, stop.field);
}

INSTANTIATE_TEST_SUITE_P(Texts, MoleculeReadTest, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& info)
                         { return std::string(info.param.name); });

// clear resets whatever state the failed read left, so the next word can be read; finding "C"
// there shows the unreadable field was not consumed.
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

// Read does not empty the atom list first, so the second read's two atoms follow the first read's
// one.
TEST(MoleculeReader, SecondReadAppendsToTheAtomList)
{
  GLW::baseMolecularModel model;
  std::istringstream first("1 0.5 0.25\n");
  std::istringstream second("2 1.0 0.75\n3 2.0 1.5\n");
  EXPECT_TRUE(model.Read(first));
  EXPECT_TRUE(model.Read(second));
  ExpectAtoms(threeAtoms, model.atoms);
}

// A stream whose file never opened and one with failbit set before the call both give false and no
// atoms; the second also reports UnusableStream.
TEST(MoleculeReader, UnusableStreamGivesNoAtomsAndFalse)
{
  std::ifstream missing(KORVAN_TEST_DATA "/molecules/no_such_file.atm");
  GLW::baseMolecularModel model;
  EXPECT_FALSE(model.Read(missing));
  EXPECT_TRUE(model.atoms.empty());

  std::istringstream failed("1 2 3");
  failed.setstate(std::ios::failbit);
  GLW::ReadStop stop;
  EXPECT_FALSE(model.Read(failed, stop));
  EXPECT_TRUE(model.atoms.empty());
  EXPECT_EQ(Stop::UnusableStream, stop.reason);
}

TEST(MoleculeReader, CountsLinesAcrossALongFile)
{
  // Far beyond any buffer a stream keeps, so the count cannot come from one buffer's worth.
  std::string text;
  for (int i = 1; i <= 20000; ++i)
  {
    text +=
        std::to_string(i) + " " + std::to_string(i % 97) + ".5 -" + std::to_string(i % 13) + "\r\n";
  }
  text += "20001 1.0 y\r\n";
  std::istringstream in(text);
  GLW::baseMolecularModel model;
  GLW::ReadStop stop;
  EXPECT_FALSE(model.Read(in, stop));
  ASSERT_EQ(20000u, model.atoms.size());
  // atoms[19998] is record 19999: 19999 % 97 is 17, so x is 17.5, and 19999 % 13 is 5, so y is -5.
  EXPECT_EQ(double(19999 % 97) + 0.5, model.atoms[19998].x);
  EXPECT_EQ(-double(19999 % 13), model.atoms[19998].y);
  EXPECT_EQ(Stop::UnreadableField, stop.reason);
  EXPECT_EQ(20001u, stop.line);
  EXPECT_STREQ("y", stop.field);
}

// index, x and y are the fields of that first record as they were read.
struct LayoutCase
{
  const char* name;
  const char* text;
  // The record followed by more fields on its line, and the line its successor runs into; 0
  // for records whose lines cut none in two.
  std::size_t line;
  unsigned long index;
  double x;
  double y;
  std::size_t overrunLine;
};

TEST(MoleculeReader, SaysWhereRecordsDoNotStandOneToALine)
{
  const LayoutCase cases[] = {
      {"FourFieldsALine", "1 0 0 0\n2 1 0 0\n3 2 0 0\n", 1, 1, 0.0, 0.0, 2},
      {"FourFieldsALineLoneCr", "1 0 0 0\r2 1 0 0\r3 2 0 0\r", 1, 1, 0.0, 0.0, 2},
      {"FourFieldsAfterGoodLines", "1 0.5 0.25\n2 1.0 0.75\n3 2 1.5 7\n4 3 2 0\n", 3, 3, 2.0, 1.5,
       4},
      {"OneALine", "1 0.5 0.25\n2 1.0 0.75\n", 0, 0, 0.0, 0.0, 0},
      {"AllOnOneLine", "1 0.5 0.25 2 1.0 0.75 3 2.0 1.5", 0, 0, 0.0, 0.0, 0},
      {"TwoRecordsALine", "1 0 0 2 1 1\n3 2 2 4 3 3\n", 0, 0, 0.0, 0.0, 0},
      {"OneFieldALine", "1\n0.5\n0.25\n2\n1.0\n0.75\n", 0, 0, 0.0, 0.0, 0},
      // A record run over a line end, after one that ends its line: CR and CR LF end the line
      // as LF does, so nothing follows the first record on its line.
      {"RunOverAfterAWholeLineLf", "1 0 0\n2 0.0\n0.0\n", 0, 0, 0.0, 0.0, 0},
      {"RunOverAfterAWholeLineCrLf", "1 0 0\r\n2 0.0\r\n0.0\r\n", 0, 0, 0.0, 0.0, 0},
      {"RunOverAfterAWholeLineLoneCr", "1 0 0\r2 0.0\r0.0\r", 0, 0, 0.0, 0.0, 0},
      {"FirstRecordRunOverCrLf", "1 0.0\r\n0.0\r\n2 1 1\r\n", 0, 0, 0.0, 0.0, 0},
      {"FourFieldsALineCrLf", "1 0 0 0\r\n2 1 0 0\r\n3 2 0 0\r\n", 1, 1, 0.0, 0.0, 2},
      {"FourFieldsAfterBlankCrLfLines", "\r\n\r\n1 0 0 0\r\n2 1 0 0\r\n", 3, 1, 0.0, 0.0, 4},
  };
  for (const LayoutCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    GLW::baseMolecularModel model;
    GLW::ReadStop stop;
    GLW::RecordLayout layout;
    EXPECT_TRUE(model.Read(in, stop, layout));
    EXPECT_EQ(c.line, layout.line);
    EXPECT_EQ(c.index, layout.index);
    EXPECT_EQ(c.x, layout.x);
    EXPECT_EQ(c.y, layout.y);
    EXPECT_EQ(c.overrunLine, layout.overrunLine);
    // The warning must be empty exactly for the cases whose line is 0.
    EXPECT_EQ(c.line == 0, RecordLayoutWarning("m.atm", layout).empty());
  }
}

TEST(MoleculeReader, FourFieldsALineAreWarnedOfWithTheFirstSuchRecord)
{
  std::istringstream in("1 0.5 -2 0\n2 1.25 3 0\n");
  GLW::baseMolecularModel model;
  GLW::ReadStop stop;
  GLW::RecordLayout layout;
  model.Read(in, stop, layout);
  EXPECT_EQ(RecordLayoutWarning("four.atm", layout),
            "Warning: the records of the file four.atm do not stand one to a line: the record at "
            "line 1 (index 1, x 0.5, y -2) is followed by more fields on its line, and the record "
            "after it runs over into line 2. Every three fields are read as one record, index x y, "
            "whatever the lines, so a file of four fields a line (index x y z) is read shifted.");
}

struct FileCase
{
  const char* file;
  std::vector<GLW::atom> atoms;
};

TEST(MoleculeReader, ReadsMoleculeFiles)
{
  // truncated.atm still gives the three atoms and true, as text cut inside a record does in
  // readCases.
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

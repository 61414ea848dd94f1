// Files that a hand, a script or another program can write: data values that are not finite
// (which gmsh writes too), an entity given two data lines in one section, a byte-order mark before
// the header, and tens of thousands of records on one line.
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "import/GmshElementTypes.h"
#include "import/ModelFileLookAlike.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
const std::string ByteOrderMark = "\xEF\xBB\xBF";

// ThreeNodeFile with one data section after its elements, of `lines` data lines: the section's
// keyword stands on line 14 and its first data line on line 23.
std::string FileWithData(const std::string& keyword, unsigned components,
                         const std::string& dataLines, unsigned lines = 3)
{
  return ThreeNodeFile("$" + keyword + "\n1\n\"T\"\n1\n0.0\n3\n0\n" + std::to_string(components) +
                       "\n" + std::to_string(lines) + "\n" + dataLines + "$End" + keyword + "\n");
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

struct NonFiniteCase
{
  const char* name;
  const char* keyword;
  unsigned components;
  const char* dataLines;
  unsigned lines;
  std::vector<std::vector<double>> rows;
  const char* warning;
};

void PrintTo(const NonFiniteCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshNonFiniteValue : public testing::TestWithParam<NonFiniteCase>
{
};

// gmsh writes nan where a view has no value: whatever its spelling, a value that is not finite
// loads as read, and its field is warned of once, with the first such value and its line.
TEST_P(GmshNonFiniteValue, LoadsAsReadAndIsWarnedOf)
{
  const NonFiniteCase& c = GetParam();
  GmshLoad load;
  ASSERT_EQ(load.ReadError(FileWithData(c.keyword, c.components, c.dataLines, c.lines)), "");
  EXPECT_EQ(load.output, ParseOK);
  const bool nodes = std::string(c.keyword) == "NodeData";
  const std::vector<CDataField*>& fields =
      nodes ? load.project->nodeData : load.project->elementData;
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0]->name, "T");
  EXPECT_TRUE(SameRows(fields[0]->values, c.rows));
  EXPECT_EQ(load.creator->GetWarnings(), (std::vector<std::string>{c.warning}));
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, GmshNonFiniteValue,
    testing::Values(
        NonFiniteCase{"Nan",
                      "NodeData",
                      1,
                      "10 1\n20 nan\n30 2\n",
                      3,
                      {{1}, {NaN}, {2}},
                      "Warning: 1 value of the field 'T' is not finite ('nan') at line 24 of the "
                      "file: it is drawn as no value"},
        NonFiniteCase{"Inf",
                      "NodeData",
                      1,
                      "10 inf\n20 1\n30 2\n",
                      3,
                      {{Inf}, {1}, {2}},
                      "Warning: 1 value of the field 'T' is not finite ('inf') at line 23 of the "
                      "file: it is drawn in the colour of the end of the scale it lies beyond"},
        NonFiniteCase{"MinusInf",
                      "NodeData",
                      1,
                      "10 1\n20 2\n30 -inf\n",
                      3,
                      {{1}, {2}, {-Inf}},
                      "Warning: 1 value of the field 'T' is not finite ('-inf') at line 25 of the "
                      "file: it is drawn in the colour of the end of the scale it lies beyond"},
        NonFiniteCase{"BeyondADouble",
                      "NodeData",
                      1,
                      "10 1\n20 1e400\n30 2\n",
                      3,
                      {{1}, {Inf}, {2}},
                      "Warning: 1 value of the field 'T' is not finite ('1e400') at line 24 of "
                      "the file: it is drawn in the colour of the end of the scale it lies "
                      "beyond"},
        NonFiniteCase{"BelowADouble",
                      "NodeData",
                      1,
                      "10 -1e400\n20 1\n30 2\n",
                      3,
                      {{-Inf}, {1}, {2}},
                      "Warning: 1 value of the field 'T' is not finite ('-1e400') at line 23 of "
                      "the file: it is drawn in the colour of the end of the scale it lies "
                      "beyond"},
        NonFiniteCase{"SpiritSpellings",
                      "NodeData",
                      1,
                      "10 -Infinity\n20 INFINITY\n30 +INF\n",
                      3,
                      {{-Inf}, {Inf}, {Inf}},
                      "Warning: 3 values of the field 'T' are not finite, the first ('-Infinity') "
                      "at line 23 of the file: they are drawn in the colour of the end of the "
                      "scale they lie beyond"},
        NonFiniteCase{"CasesOfNan",
                      "NodeData",
                      1,
                      "10 1\n20 NaN\n30 -NAN\n",
                      3,
                      {{1}, {NaN}, {NaN}},
                      "Warning: 2 values of the field 'T' are not finite, the first ('NaN') at "
                      "line 24 of the file: they are drawn as no value"},
        NonFiniteCase{"NanAndInfinityOfThreeComponents",
                      "NodeData",
                      3,
                      "10 1 2 3\n20 4 inf 6\n30 nan 8 9\n",
                      3,
                      {{1, 2, 3}, {4, Inf, 6}, {NaN, 8, 9}},
                      // A vector that is not finite gets no arrow.
                      "Warning: 2 values of the field 'T' are not finite, the first ('inf') at "
                      "line 24 of the file: they are drawn as no value"},
        NonFiniteCase{"NanAndInfinity",
                      "NodeData",
                      1,
                      "10 2\n20 -inf\n30 nan\n",
                      3,
                      {{2}, {-Inf}, {NaN}},
                      "Warning: 2 values of the field 'T' are not finite, the first ('-inf') at "
                      "line 24 of the file: a nan is drawn as no value, an infinity in the colour "
                      "of the end of the scale it lies beyond"},
        NonFiniteCase{"SecondDataLineOfALine",
                      "NodeData",
                      1,
                      "10 1 20 nan\n30 2\n",
                      3,
                      {{1}, {NaN}, {2}},
                      "Warning: 1 value of the field 'T' is not finite ('nan') at line 23 of the "
                      "file: it is drawn as no value"},
        NonFiniteCase{"ElementValue",
                      "ElementData",
                      2,
                      "7 0.5 nan\n",
                      1,
                      {{0.5, NaN}},
                      "Warning: 1 value of the field 'T' is not finite ('nan') at line 23 of the "
                      "file: it is kept as read; element fields are not drawn"}),
    [](const testing::TestParamInfo<NonFiniteCase>& info) { return std::string(info.param.name); });

// Each field is warned of on its own, in file order; an element-node section's values are not
// kept and a section cut short is not loaded, so neither is warned of.
TEST(GmshNonFiniteValues, AreWarnedOfOncePerFieldThatLoads)
{
  const std::string first = "$NodeData\n1\n\"first\"\n1\n0.0\n3\n0\n1\n3\n10 nan\n20 nan\n30 "
                            "nan\n$EndNodeData\n";
  const std::string unnamed = "$ElementData\n0\n0\n3\n0 1 1\n7 -inf\n$EndElementData\n";
  const std::string corners = "$ElementNodeData\n0\n0\n3\n0 1 1\n7 3 nan nan nan\n"
                              "$EndElementNodeData\n";
  const std::string cut = "$NodeData\n1\n\"cut\"\n1\n0.0\n3\n0\n1\n3\n10 nan\n20 ";
  GmshLoad load;
  ASSERT_EQ(load.ReadError(ThreeNodeFile(first + unnamed + corners + cut)), "");
  EXPECT_EQ(load.project->nodeData.size(), 1u);
  EXPECT_EQ(load.project->elementData.size(), 1u);
  const std::vector<std::string>& warnings = load.creator->GetWarnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "Warning: 3 values of the field 'first' are not finite, the first "
                         "('nan') at line 23 of the file: they are drawn as no value");
  EXPECT_EQ(warnings[1], "Warning: 1 value of the unnamed field of the $ElementData section at "
                         "line 27 is not finite ('-inf') at line 32 of the file: it "
                         "is kept as read; element fields are not drawn");
  EXPECT_EQ(warnings[2].find("Warning: the file was read up to line 41 column 1"), 0u)
      << warnings[2];
}

// A mesh gmsh wrote with nan at every fourth node of its view: the file is named in the warning.
TEST(GmshNonFiniteValues, GmshViewWithNanIsWarnedOfNamingTheFile)
{
  const std::string path = KORVAN_TEST_DATA "/gmsh/tet_nan.msh";
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  std::string output;
  const std::string error = LoadFileError(*creator, path, output);
  // A failed load deletes its project.
  ASSERT_EQ(error, "");
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  ASSERT_EQ(project->nodeData.size(), 1u);
  const std::vector<std::vector<double>>& rows = project->nodeData[0]->values;
  ASSERT_EQ(rows.size(), 45u);
  for (std::size_t row = 0; row < rows.size(); ++row)
  {
    ASSERT_EQ(rows[row].size(), 1u);
    EXPECT_EQ(std::isnan(rows[row][0]), row % 4 == 0) << row;
  }
  EXPECT_EQ(creator->GetWarnings(),
            (std::vector<std::string>{"Warning: 12 values of the field 'temperature' are not "
                                      "finite, the first ('nan') at line 205 of " +
                                      path + ": they are drawn as no value"}));
}

struct NegativeCountCase
{
  const char* name;
  const char* keyword;
  // The integer tags as they stand from line 20 on.
  const char* integerTags;
  const char* refusal;
};

void PrintTo(const NegativeCountCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshNegativeDataCount : public testing::TestWithParam<NegativeCountCase>
{
};

// A count below its range would pass on as a huge unsigned one; it is refused as written, at the
// line of its tag, before any room is claimed for it.
TEST_P(GmshNegativeDataCount, IsRefusedAtItsLine)
{
  const NegativeCountCase& c = GetParam();
  GmshLoad load;
  EXPECT_EQ(load.ReadError(ThreeNodeFile("$" + std::string(c.keyword) + "\n1\n\"T\"\n1\n0.0\n3\n" +
                                         c.integerTags + "10 1\n$End" + c.keyword + "\n")),
            c.refusal);
  EXPECT_TRUE(load.project->nodeData.empty());
  EXPECT_TRUE(load.project->elementData.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tags, GmshNegativeDataCount,
    testing::Values(
        NegativeCountCase{"TimeStep", "NodeData", "-1\n1\n1\n",
                          "The $NodeData section at line 14 of the file declares time step -1 at "
                          "line 20: the time step, its first integer tag, cannot be negative"},
        NegativeCountCase{"Components", "NodeData", "0\n-1\n1\n",
                          "The $NodeData section at line 14 of the file declares -1 components at "
                          "line 21: the number of components, its second integer tag, cannot be "
                          "negative"},
        NegativeCountCase{"DataLines", "NodeData", "0\n1\n-1\n",
                          "The $NodeData section at line 14 of the file declares -1 data lines at "
                          "line 22: the number of data lines, its third integer tag, cannot be "
                          "negative"},
        NegativeCountCase{"LowestIntegerOnOneLine", "NodeData", "0 1 -2147483648\n",
                          "The $NodeData section at line 14 of the file declares -2147483648 data "
                          "lines at line 20: the number of data lines, its third integer tag, "
                          "cannot be negative"},
        NegativeCountCase{"FirstOfTwoInTheTags", "ElementData", "-3\n\t-9 1\n",
                          "The $ElementData section at line 14 of the file declares time step -3 "
                          "at line 20: the time step, its first integer tag, cannot be negative"},
        NegativeCountCase{"ElementNodeComponents", "ElementNodeData", "0\r\n-4\r\n1\n",
                          "The $ElementNodeData section at line 14 of the file declares -4 "
                          "components at line 21: the number of components, its second integer "
                          "tag, cannot be negative"}),
    [](const testing::TestParamInfo<NegativeCountCase>& info)
    { return std::string(info.param.name); });

struct RepeatCase
{
  const char* name;
  const char* keyword;
  unsigned components;
  const char* dataLines;
  const char* kind;
  unsigned number;
  unsigned firstLine;
  unsigned line;
};

void PrintTo(const RepeatCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshRepeatedDataLine : public testing::TestWithParam<RepeatCase>
{
};

// A second line for one entity would take its row in silence, another entity left without
// values: it is refused naming both lines.
TEST_P(GmshRepeatedDataLine, IsRefusedNamingBothLines)
{
  const RepeatCase& c = GetParam();
  GmshLoad load;
  EXPECT_EQ(load.ReadError(FileWithData(c.keyword, c.components, c.dataLines)),
            std::string("The ") + c.kind + " number " + std::to_string(c.number) +
                " is given twice in the $" + c.keyword +
                " section at line 14 of the file: on line " + std::to_string(c.firstLine) +
                " and on line " + std::to_string(c.line) + ". A data section gives each " + c.kind +
                " one line of values; renumber one of the two, or delete the one that "
                "is not meant.");
  EXPECT_EQ(load.output, "");
  EXPECT_TRUE(load.project->nodeData.empty());
  EXPECT_TRUE(load.project->elementData.empty());
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, GmshRepeatedDataLine,
    testing::Values(
        // Node 20 left out, node 10 twice: the section still holds its declared count.
        RepeatCase{"OnTheNextLine", "NodeData", 1, "10 1\n10 2\n30 3\n", "node", 10, 23, 24},
        RepeatCase{"AfterAnotherLine", "NodeData", 1, "30 1\n10 2\n30 3\n", "node", 30, 23, 25},
        RepeatCase{"OfThreeComponents", "NodeData", 3, "10 1 2 3\n20 1 2 3\n10 4 5 6\n", "node", 10,
                   23, 25},
        RepeatCase{"BothOnOneLine", "NodeData", 1, "20 1 20 2\n30 3\n", "node", 20, 23, 23},
        // A value equal to the entity number is no data line of it.
        RepeatCase{"AfterAValueOfTheSameNumber", "NodeData", 1, "10 20\n20 1\n30 20\n20 4\n",
                   "node", 20, 24, 26},
        RepeatCase{"OfAnElement", "ElementData", 1, "7 1\n7 2\n", "element", 7, 23, 24}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

// Each section is a field of its own: two sections that give the same nodes both load.
TEST(GmshRepeatedDataLines, AreCountedWithinOneSection)
{
  const std::string section = "$NodeData\n0\n0\n3\n0 1 3\n10 1\n20 2\n30 3\n$EndNodeData\n";
  GmshLoad load;
  ASSERT_EQ(load.ReadError(ThreeNodeFile(section + section)), "");
  ASSERT_EQ(load.project->nodeData.size(), 2u);
  for (const CDataField* field : load.project->nodeData)
  {
    EXPECT_EQ(field->values, (std::vector<std::vector<double>>{{1}, {2}, {3}}));
  }
}

enum class LineFault
{
  None,
  // One number after the last record.
  ExtraNumber,
  // The last number of the last record is a word.
  WordInLastRecord
};

struct LongLineCase
{
  const char* name;
  bool elements;
  std::size_t records;
  LineFault fault;
};

void PrintTo(const LongLineCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshLongRecordLine : public testing::TestWithParam<LongLineCase>
{
};

// However many records share a line, the line is checked in constant stack (this test runs
// under the address sanitizer too, whose stack is smaller than the default) and a fault on it
// is refused on that line at the column it was refused at with few records.
TEST_P(GmshLongRecordLine, IsReadOrRefusedAtItsPlace)
{
  const LongLineCase& c = GetParam();
  // Records of nodes 1 to n along x, or tetrahedra over the four nodes of a corner.
  std::string line;
  std::size_t secondRecord = 0;
  for (std::size_t i = 1; i <= c.records; ++i)
  {
    secondRecord = i == 2 ? line.size() + 1 : secondRecord;
    line += (i > 1 ? " " : "") + std::to_string(i) +
            (c.elements ? " 4 2 0 1 1 2 3 4" : " " + std::to_string(i) + " 0 0");
  }
  std::size_t fieldCount = c.records * (c.elements ? 9 : 4);
  std::size_t faultColumn = 0;
  if (c.fault == LineFault::ExtraNumber)
  {
    line += " 7";
    ++fieldCount;
  }
  else if (c.fault == LineFault::WordInLastRecord)
  {
    line.back() = 'x';
    faultColumn = line.size();
  }
  const std::string corner = "1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n";
  const std::string text = c.elements ? GmshFile(corner, line + "\n") : GmshFile(line + "\n", "");
  GmshLoad load;
  const std::string error = load.ReadError(text);
  if (c.fault == LineFault::None)
  {
    ASSERT_EQ(error, "");
    EXPECT_EQ(c.elements ? load.project->elements.size() : load.project->nodes.size(), c.records);
    return;
  }
  const GmshElementType* const tetrahedron = FindGmshElementType(4);
  ASSERT_NE(tetrahedron, nullptr);
  const std::string elementLayout =
      "an element line holds the element number, its type, the "
      "number of tags, the tags and the node numbers; one of type 4 (" +
      std::string(tetrahedron->name) + ") with 2 tags holds 9 numbers, this one " +
      std::to_string(fieldCount);
  const std::string nodeLayout = "a node line holds the node number and its three coordinates";
  std::string reason;
  std::size_t column = secondRecord + 1;
  if (c.elements)
  {
    // The first record is said to hold numbers too many, wherever on the line the fault is.
    reason = elementLayout;
  }
  else if (c.fault == LineFault::ExtraNumber)
  {
    reason = nodeLayout + "; this one holds " + std::to_string(fieldCount - 1) +
             " numbers after the node number";
  }
  else
  {
    reason = nodeLayout;
    column = faultColumn;
  }
  // The record line follows the header, the section's keyword and count, and for elements the
  // corner nodes and the element section's keyword and count.
  const unsigned lineNumber = c.elements ? 13 : 6;
  const std::string where = "parse error at file  line " + std::to_string(lineNumber) + " column " +
                            std::to_string(column) + "\n";
  EXPECT_EQ(error.substr(0, where.size()), where) << error.substr(0, 200);
  ASSERT_GE(error.size(), reason.size() + 1);
  EXPECT_EQ(error.substr(error.size() - reason.size() - 1), "\n" + reason);
  EXPECT_EQ(load.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    OnOneLine, GmshLongRecordLine,
    testing::Values(
        LongLineCase{"FiftyThousandNodes", false, 50000, LineFault::None},
        LongLineCase{"FiftyThousandNodesAndANumber", false, 50000, LineFault::ExtraNumber},
        LongLineCase{"FiftyThousandNodesTheLastAWord", false, 50000, LineFault::WordInLastRecord},
        LongLineCase{"ThirtyThousandTetrahedra", true, 30000, LineFault::None},
        LongLineCase{"ThirtyThousandTetrahedraAndANumber", true, 30000, LineFault::ExtraNumber},
        LongLineCase{"ThirtyThousandTetrahedraTheLastAWord", true, 30000,
                     LineFault::WordInLastRecord},
        // Few records: the same places as the long lines.
        LongLineCase{"ThreeNodesAndANumber", false, 3, LineFault::ExtraNumber},
        LongLineCase{"ThreeNodesTheLastAWord", false, 3, LineFault::WordInLastRecord},
        LongLineCase{"ThreeTetrahedraTheLastAWord", true, 3, LineFault::WordInLastRecord}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

// What a Gmsh load makes of a text, to compare two loads by.
std::string Summary(const std::string& text)
{
  GmshLoad load;
  const std::string error = load.ReadError(text);
  std::ostringstream out;
  out << error << "|" << load.output << "|" << load.project->nodes.size() << " nodes";
  for (const CNode* node : load.project->nodes)
  {
    out << " " << node->number << ":" << node->coordinates[0] << "," << node->coordinates[1] << ","
        << node->coordinates[2];
  }
  out << "|" << load.project->elements.size() << " elements";
  for (const auto* fields : {&load.project->nodeData, &load.project->elementData})
  {
    for (const CDataField* field : *fields)
    {
      out << "|" << field->name << " " << field->componentCount;
      for (const auto& row : field->values)
      {
        for (const double v : row)
        {
          out << " " << v;
        }
      }
    }
  }
  return out.str();
}

// A byte-order mark before the header is read past: the file loads as it does without it, and a
// fault is placed where an editor that hides the mark shows it.
TEST(GmshByteOrderMark, IsReadPast)
{
  const std::string texts[] = {
      FileText(KORVAN_TEST_DATA "/gmsh/tet_fields.msh"),
      FileText(KORVAN_TEST_DATA "/gmsh/hex_box.msh"),
      "$MeshFormat 2.2 x 8\n",
      "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n1\n1 0 0\n$EndNodes\n",
  };
  for (const std::string& text : texts)
  {
    ASSERT_FALSE(text.empty());
    const std::string plain = Summary(text);
    EXPECT_EQ(Summary(ByteOrderMark + text), plain) << text.substr(0, 40);
  }
  GmshLoad load;
  load.Read(ByteOrderMark + FileText(KORVAN_TEST_DATA "/gmsh/tet_fields.msh"));
  EXPECT_FALSE(load.project->nodes.empty());
  EXPECT_FALSE(load.project->nodeData.empty());
}

// The wrong-reader hint looks past a byte-order mark at the first line, and quotes it without
// the mark, for files of each type.
TEST(GmshByteOrderMark, FirstLineIsSeenThroughByTheHint)
{
  struct Case
  {
    const char* source;
    int fileType;
    const char* looksLike;
  };
  const Case cases[] = {
      {KORVAN_TEST_DATA "/native/cube_uniaxial.txt", NativeFileType,
       "looks like a native Korvan file (its first line is 'title cube')"},
      {KORVAN_TEST_DATA "/gmsh/hex_box.msh", GmshFileType,
       "looks like a Gmsh mesh file (its first line is '$MeshFormat')"},
      {KORVAN_TEST_DATA "/patran/block_e16.out", PatranFileType,
       "looks like a Patran neutral file (its first line is '25       0       0       1       0  "
       "     0       0       0       0')"},
  };
  std::string pattern = TemporaryName("korvan-gmsh-bom");
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = pattern;
  std::ostringstream quiet;
  std::streambuf* const savedOut = std::cout.rdbuf(quiet.rdbuf());
  for (const Case& c : cases)
  {
    const std::string text = FileText(c.source);
    ASSERT_FALSE(text.empty()) << c.source;
    std::ofstream(path, std::ios::binary) << ByteOrderMark << text;
    EXPECT_EQ(LookAlikeFileType(ByteOrderMark + text.substr(0, text.find('\n'))), c.fileType);
    for (const int readAs : {NativeFileType, GmshFileType, PatranFileType})
    {
      if (readAs == c.fileType)
      {
        continue;
      }
      SCOPED_TRACE(std::string(c.source) + " read as " + std::to_string(readAs));
      std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(readAs));
      std::string error;
      try
      {
        LoadModelFile(*creator, path, readAs);
      }
      catch (const std::exception& e)
      {
        error = e.what();
      }
      EXPECT_NE(error.find("Hint: the file " + path + " " + c.looksLike), std::string::npos)
          << error;
    }
  }
  std::cout.rdbuf(savedOut);
  std::remove(path.c_str());
}

} // namespace

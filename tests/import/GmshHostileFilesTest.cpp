// Files that a hand, a script or another program can write and gmsh does not: data values that
// are not finite, an entity given two data lines in one section, a byte-order mark before the
// header, and tens of thousands of records on one line.
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "import/GmshElementTypes.h"
#include "import/ModelFileLookAlike.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
const std::string ByteOrderMark = "\xEF\xBB\xBF";

// ThreeNodeFile with one data section after its elements: the section's keyword stands on
// line 14 and its first data line on line 23.
std::string FileWithData(const std::string& keyword, unsigned components,
                         const std::string& dataLines)
{
  return ThreeNodeFile("$" + keyword + "\n1\n\"T\"\n1\n0.0\n3\n0\n" + std::to_string(components) +
                       "\n3\n" + dataLines + "$End" + keyword + "\n");
}

struct NonFiniteCase
{
  const char* name;
  const char* keyword;
  unsigned components;
  const char* dataLines;
  unsigned line;
  unsigned column;
  const char* quoted;
  const char* word;
};

void PrintTo(const NonFiniteCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshNonFiniteValue : public testing::TestWithParam<NonFiniteCase>
{
};

// A value a field cannot draw is refused where it stands, whatever its spelling, as a
// coordinate is; nothing of its section reaches the project.
TEST_P(GmshNonFiniteValue, IsRefusedAtItsPlace)
{
  const NonFiniteCase& c = GetParam();
  const bool nodes = std::string(c.keyword) == "NodeData";
  const std::string values =
      c.components == 1 ? "1 value" : std::to_string(c.components) + " values";
  GmshLoad load;
  EXPECT_EQ(load.ReadError(FileWithData(c.keyword, c.components, c.dataLines)),
            ParseErrorAt(c.line, c.column, c.quoted,
                         std::string(nodes ? "a $NodeData line holds the node number"
                                           : "an $ElementData line holds the element number") +
                             " and its " + values + "; '" + c.word +
                             "' is not finite: a value is a number within the range of a "
                             "double"));
  EXPECT_EQ(load.output, "");
  EXPECT_TRUE(load.project->nodeData.empty());
  EXPECT_TRUE(load.project->elementData.empty());
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, GmshNonFiniteValue,
    testing::Values(
        NonFiniteCase{"Nan", "NodeData", 1, "10 1\n20 nan\n30 2\n", 24, 4, "20 nan", "nan"},
        NonFiniteCase{"Inf", "NodeData", 1, "10 inf\n20 1\n30 2\n", 23, 4, "10 inf", "inf"},
        NonFiniteCase{"MinusInf", "NodeData", 1, "10 1\n20 2\n30 -inf\n", 25, 4, "30 -inf", "-inf"},
        NonFiniteCase{"BeyondADouble", "NodeData", 1, "10 1\n20 1e400\n30 2\n", 24, 4, "20 1e400",
                      "1e400"},
        NonFiniteCase{"BelowADouble", "NodeData", 1, "10 -1e400\n20 1\n30 2\n", 23, 4, "10 -1e400",
                      "-1e400"},
        NonFiniteCase{"SpiritSpellings", "NodeData", 1, "10 -Infinity\n", 23, 4, "10 -Infinity",
                      "-Infinity"},
        NonFiniteCase{"UpperCaseNan", "NodeData", 1, "10 1\n20 NaN\n", 24, 4, "20 NaN", "NaN"},
        NonFiniteCase{"SignedInf", "NodeData", 1, "10 +INF\n", 23, 4, "10 +INF", "+INF"},
        NonFiniteCase{"MiddleOfThreeComponents", "NodeData", 3, "10 1 2 3\n20 4 inf 6\n", 24, 6,
                      "20 4 inf 6", "inf"},
        NonFiniteCase{"SecondDataLineOfALine", "NodeData", 1, "10 1 20 nan\n30 2\n", 23, 9,
                      "10 1 20 nan", "nan"},
        NonFiniteCase{"ElementValue", "ElementData", 2, "7 0.5 nan\n", 23, 7, "7 0.5 nan", "nan"}),
    [](const testing::TestParamInfo<NonFiniteCase>& info) { return std::string(info.param.name); });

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

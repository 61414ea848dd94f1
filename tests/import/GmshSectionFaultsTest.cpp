// Meshes that gmsh wrote, each with one fault made by hand on one line: a section that has begun
// is read whole or refused on the line of the fault, with its column and reason; a number given
// to two records is refused naming both lines; and a refusal names its place whatever the
// file is called.
#include "GmshTestSupport.h"

#include "fe/CDataField.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ReadLines(const std::string& name)
{
  std::ifstream file(std::string(KORVAN_TEST_DATA) + "/gmsh/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
  {
    lines.push_back(line);
  }
  EXPECT_FALSE(lines.empty()) << name;
  return lines;
}

std::string Join(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines)
  {
    text += line + "\n";
  }
  return text;
}

// The words of a line, and the line made of words again.
std::vector<std::string> Words(const std::string& line)
{
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}

std::string Line(const std::vector<std::string>& words)
{
  std::string line;
  for (const std::string& word : words)
  {
    line += (line.empty() ? "" : " ") + word;
  }
  return line;
}

// Where the edit of a line puts the fault: the column of its word `word` (from 0), or, for
// word -1, the column just past the line's end.
unsigned ColumnOfWord(const std::string& line, int word)
{
  if (word < 0)
  {
    return static_cast<unsigned>(line.size()) + 1;
  }
  std::size_t at = line.find_first_not_of(' ');
  for (int w = 0; w < word; ++w)
  {
    at = line.find_first_not_of(' ', line.find(' ', at));
  }
  return static_cast<unsigned>(at) + 1;
}

// tet_fields.msh: the $NodeData "temperature" begins on line 195, its name on 197, its real-tag
// count on 198 and its first data line on 204; the $ElementData "flux" has its first data line
// on 451. tet_box.msh: node 1 on line 6, triangle 1 on line 54, tetrahedron 88 on line 141.
struct LineFault
{
  const char* name;
  const char* file;
  unsigned line;
  std::function<std::string(const std::string&)> edit;
  int faultWord;
  std::string reason;
};

void PrintTo(const LineFault& c, std::ostream* os)
{
  *os << c.name;
}

std::function<std::string(const std::string&)> SetWord(std::size_t word, const std::string& value)
{
  return [=](const std::string& line)
  {
    std::vector<std::string> words = Words(line);
    words[word] = value;
    return Line(words);
  };
}

std::string AddSeven(const std::string& line)
{
  return line + " 7";
}

std::string DropClosingQuote(const std::string& line)
{
  return line.substr(0, line.size() - 1);
}

const std::string ElementLayout = "an element line holds the element number, its type, the number "
                                  "of tags, the tags and the node numbers";
const std::string NodeLayout = "a node line holds the node number and its three coordinates";

class GmshLineFault : public testing::TestWithParam<LineFault>
{
};

TEST_P(GmshLineFault, IsRefusedOnItsLineWithItsReason)
{
  const LineFault& c = GetParam();
  std::vector<std::string> lines = ReadLines(c.file);
  const std::string edited = c.edit(lines[c.line - 1]);
  lines[c.line - 1] = edited;
  GmshLoad load;
  EXPECT_EQ(load.ReadError(Join(lines)),
            ParseErrorAt(c.line, ColumnOfWord(edited, c.faultWord), edited, c.reason));
  EXPECT_EQ(load.output, "");
  // The refused section's field is not added (the element data is the file's last section).
  EXPECT_TRUE(load.project->elementData.empty());
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, GmshLineFault,
    testing::Values(
        LineFault{"CommaInNodeData", "tet_fields.msh", 204, SetWord(1, "1,5"), 1,
                  "a $NodeData line holds the node number and its 1 value; '1,5' is not a number"},
        LineFault{"HexInNodeData", "tet_fields.msh", 204, SetWord(1, "0x10"), 1,
                  "a $NodeData line holds the node number and its 1 value; '0x10' is not a number"},
        LineFault{"HexInElementData", "tet_fields.msh", 451, SetWord(2, "0x10"), 2,
                  "an $ElementData line holds the element number and its 3 values; '0x10' is not "
                  "a number"},
        LineFault{"LetterInElementData", "tet_fields.msh", 451, SetWord(3, "abc"), 3,
                  "an $ElementData line holds the element number and its 3 values; 'abc' is not "
                  "a number"},
        LineFault{"NameWithoutClosingQuote", "tet_fields.msh", 197, DropClosingQuote, -1,
                  "a string tag ends with a double quote on its own line; this one has none"},
        LineFault{"LetterForRealTagCount", "tet_fields.msh", 198, SetWord(0, "x"), 0,
                  "the string tags are followed by the number of real tags"},
        LineFault{"LetterForEntityNumber", "tet_fields.msh", 204, SetWord(0, "n1"), 0,
                  "a $NodeData line, which begins with a node number, or $EndNodeData is expected "
                  "here"},
        LineFault{"ExtraNumberOnTetrahedronLine", "tet_box.msh", 141, AddSeven, 9,
                  ElementLayout + "; one of type 4 (a 4-node tetrahedron) with 2 tags holds 9 "
                                  "numbers, this one 10"},
        LineFault{"ExtraNumberOnTriangleLine", "tet_box.msh", 54, AddSeven, 8,
                  ElementLayout + "; one of type 2 (a 3-node triangle) with 2 tags holds 8 "
                                  "numbers, this one 9"},
        LineFault{"TagCountPastTheLine", "tet_box.msh", 141, SetWord(2, "99"), 2,
                  ElementLayout + "; its tag count, 99, asks for more numbers than the line holds "
                                  "after it (6)"},
        LineFault{"HugeTag", "tet_box.msh", 141, SetWord(3, "2147483648"), 3,
                  ElementLayout + "; 2147483648 is more than the largest tag, 2147483647"},
        LineFault{"HugeNodeNumberOfElement", "tet_box.msh", 141, SetWord(8, "4294967296"), 8,
                  ElementLayout + "; 4294967296 is more than the largest node number, 4294967295"},
        LineFault{"HugeNodeNumber", "tet_box.msh", 6, SetWord(0, "4294967296"), 0,
                  NodeLayout + "; 4294967296 is more than the largest node number, 4294967295"}),
    [](const testing::TestParamInfo<LineFault>& info) { return std::string(info.param.name); });

// A number given to two records: the message names the line of each. Node numbers 1 to 45 and
// element numbers 1 to 185 stand on lines 6 to 50 and 54 to 238 of tet_box.msh.
struct RepeatCase
{
  const char* name;
  unsigned line;
  std::function<std::string(const std::string&)> edit;
  const char* kind;
  std::string number;
  unsigned firstLine;
};

void PrintTo(const RepeatCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshRepeatedNumber : public testing::TestWithParam<RepeatCase>
{
};

TEST_P(GmshRepeatedNumber, IsRefusedNamingBothLines)
{
  const RepeatCase& c = GetParam();
  std::vector<std::string> lines = ReadLines("tet_box.msh");
  lines[c.line - 1] = c.edit(lines[c.line - 1]);
  GmshLoad load;
  EXPECT_EQ(load.ReadError(Join(lines)),
            std::string("The ") + c.kind + " number " + c.number +
                " is given twice in the file: on line " + std::to_string(c.firstLine) +
                " and on line " + std::to_string(c.line) + ". A mesh gives each " + c.kind +
                " a number of its own; renumber one of the two, or delete the one that is not "
                "meant.");
  EXPECT_EQ(load.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, GmshRepeatedNumber,
    testing::Values(
        // Node 2 left out, node 1 twice: every number still names a node.
        RepeatCase{"NodeOneOnTwoLines", 7, SetWord(0, "1"), "node", "1", 6},
        RepeatCase{"LastNodeNumberEarlier", 50, SetWord(0, "3"), "node", "3", 8},
        RepeatCase{"ElementNumberOfTheLineBefore", 141, SetWord(0, "87"), "element", "87", 140},
        RepeatCase{"FirstElementNumberInTheTetrahedra", 200, SetWord(0, "1"), "element", "1", 54}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

// However the numbers are kept (a run from 1, a table of a few gaps, an ordered map of sparse
// numbers), a number given twice is found.
TEST(GmshRepeatedNumbers, AreFoundInRunsTablesAndSparseNumbering)
{
  const struct
  {
    const char* nodes;
    unsigned firstLine;
    unsigned line;
  } cases[] = {
      {"1 0 0 0\n2 0 0 0\n1 0 0 0\n", 6, 8},
      {"5 0 0 0\n9 0 0 0\n12 0 0 0\n9 0 0 0\n", 7, 9},
      {"7 0 0 0\n4000000000 0 0 0\n3 0 0 0\n4000000000 0 0 0\n", 7, 9},
  };
  for (const auto& c : cases)
  {
    GmshLoad load;
    const std::string error = load.ReadError(GmshFile(c.nodes, ""));
    EXPECT_NE(error.find("is given twice in the file: on line " + std::to_string(c.firstLine) +
                         " and on line " + std::to_string(c.line) + "."),
              std::string::npos)
        << c.nodes << error;
  }
}

// Refusals of each kind, in a file under short and long names: the place stays however the file
// is called, a name that also stands in the message's own words ("m", "e") included.
struct NamedRefusal
{
  const char* name;
  std::string text;
  std::string error; // PATH stands for the file's name as given
};

const std::string ThreeNodes = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n3\n1 0 0 0\n2 1 0 "
                               "0\n3 0 1 0\n$EndNodes\n";

std::string Expected(std::string error, const std::string& path)
{
  for (std::size_t at; (at = error.find("PATH")) != std::string::npos;)
  {
    error.replace(at, 4, path);
  }
  return error;
}

TEST(GmshNamedRefusals, KeepTheirPlaceWhateverTheFileIsCalled)
{
  const NamedRefusal refusals[] = {
      {"UnknownNode", ThreeNodes + "$Elements\n1\n1 2 2 0 1 1 2 99\n$EndElements\n",
       "Unknown node number in element node list :99 (PATH, line 12)"},
      {"UnknownDataNode",
       ThreeNodes + "$Elements\n0\n$EndElements\n$NodeData\n0\n0\n3\n0 1 1\n77 1\n$EndNodeData\n",
       "Data line for an unknown node number :77 (PATH, line 18)"},
      {"RepeatedNode", ThreeNodes.substr(0, ThreeNodes.find("3 0 1 0")) + "1 0 1 0\n$EndNodes\n",
       "The node number 1 is given twice in PATH: on line 6 and on line 8. A mesh gives each node "
       "a number of its own; renumber one of the two, or delete the one that is not meant."},
      {"BadValue",
       ThreeNodes + "$Elements\n0\n$EndElements\n$NodeData\n0\n0\n3\n0 1 1\n2 1,5\n$EndNodeData\n",
       "parse error at file PATH line 18 column 3\n'2 1,5'\n   ^- here\na $NodeData line holds "
       "the node number and its 1 value; '1,5' is not a number"},
      {"RepeatedDataNode",
       ThreeNodes +
           "$Elements\n0\n$EndElements\n$NodeData\n0\n0\n3\n0 1 2\n2 1\n2 5\n$EndNodeData\n",
       "The node number 2 is given twice in the $NodeData section at line 13 of PATH: on line 18 "
       "and on line 19. A data section gives each node one line of values; renumber one of the "
       "two, or delete the one that is not meant."},
      {"NegativeComponents",
       ThreeNodes +
           "$Elements\n0\n$EndElements\n$NodeData\n1\n\"T\"\n1\n0.0\n3\n0\n-1\n3\n$EndNodeData\n",
       "The $NodeData section at line 13 of PATH declares -1 components at line 20: the number "
       "of components, its second integer tag, cannot be negative"},
      {"CountHigh", ThreeNodes + "$Elements\n2\n1 2 2 0 1 1 2 3\n$EndElements\n",
       "The $Elements section at line 10 of PATH declares 2 elements but holds 1"},
  };
  const std::filesystem::path scratch =
      std::filesystem::path(testing::TempDir()) /
      ("gmsh_names_" + std::to_string(getpid()) + "/a folder with a long name/and another one");
  std::filesystem::create_directories(scratch);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  const std::string names[] = {"m", "e", "plate.msh", (scratch / "plate.msh").string()};
  for (const std::string& name : names)
  {
    for (const NamedRefusal& refusal : refusals)
    {
      std::ofstream(name) << refusal.text;
      std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
      std::string output;
      const std::string error = LoadFileError(*creator, name, output);
      EXPECT_EQ(error, Expected(refusal.error, name)) << refusal.name << " in " << name;
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(scratch.parent_path().parent_path());
}

} // namespace

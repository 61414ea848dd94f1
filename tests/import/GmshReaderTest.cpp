/*
 * Tests the Gmsh 2.2 mesh reader through GmshLoad, whose ReadError gives the report for a refused
 * text, Read reads a text, output holds what was printed and project holds the model that was
 * built. Two parameterised suites cover two outcomes: texts that are refused, with their line,
 * column, quoted line, caret and sometimes a reason; and texts that are read, with the verdict
 * printed and a note when text is left unread. Single tests check the nodes, elements and data
 * fields that are built, the real-number forms accepted, and data sections that are dropped or
 * refused. The last test checks LocateInText, the mapping from a character pointer to a line, a
 * column and that line's text, on which the reports rest.
 */
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "import/DataFieldBuilder.h"
#include "import/MeshFileGrammar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The report for a failure at a line and column, quoting the line.
std::string ErrorAt(unsigned line, unsigned column, const std::string& quoted)
{
  // No file name stands between 'file' and 'line'. The caret line starts with `column` spaces, so
  // the caret falls under character `column` of the quoted text, since the opening quote takes the
  // first place. For column 1, one space puts the caret under the first character.
  return "parse error at file  line " + std::to_string(line) + " column " + std::to_string(column) +
         "\n'" + quoted + "'\n" + std::string(column, ' ') + "^- here";
}

const std::string Header = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";
const std::string NoNodes = "$Nodes\n0\n$EndNodes\n";
const std::string NoElements = "$Elements\n0\n$EndElements\n";

// One refused text. The name is also the test's name through the generator below, and report is
// the whole expected message.
struct SyntaxErrorCase
{
  const char* name;
  std::string text;
  std::string report;
};

class GmshSyntaxError : public testing::TestWithParam<SyntaxErrorCase>
{
};

TEST_P(GmshSyntaxError, ReportsLineColumnAndCaret)
{
  GmshLoad load;
  EXPECT_EQ(load.ReadError(GetParam().text), GetParam().report);
  // A refused text prints no verdict at all.
  EXPECT_EQ(load.output, "");
}

// Failures inside the tail are reported at the first text that could not be read.
const std::string ShortNodeLine =
    "\na node line holds the node number and its three coordinates; this one ends after 2 "
    "coordinates";
// This reason follows the position report, after a newline, when $PhysicalNames is met where
// $Nodes is expected.
const std::string PhysicalNamesReason =
    "\nA $PhysicalNames section stands where $Nodes must: gmsh writes it there when a physical "
    "group has a name, and this reader does not read it there. Move the lines from "
    "$PhysicalNames to $EndPhysicalNames after $EndElements, where they are read and left out of "
    "the model, or delete them; or give the physical groups no names.";

INSTANTIATE_TEST_SUITE_P(
    Positions, GmshSyntaxError,
    testing::Values(
        SyntaxErrorCase{"EmptyInput", "", ErrorAt(1, 1, "")},
        SyntaxErrorCase{"BlankLinesBeforeMissingHeader", "\n\n$Nodes 0", ErrorAt(3, 1, "$Nodes 0")},
        SyntaxErrorCase{"LetterForFileType", "$MeshFormat 2.2 x 8",
                        ErrorAt(1, 17, "$MeshFormat 2.2 x 8")},
        SyntaxErrorCase{"FileTypeBeyond32Bits", "$MeshFormat 2.2 2147483648 8",
                        ErrorAt(1, 17, "$MeshFormat 2.2 2147483648 8")},
        SyntaxErrorCase{"SignedDataSize", "$MeshFormat 2.2 0 -8",
                        ErrorAt(1, 19, "$MeshFormat 2.2 0 -8")},
        SyntaxErrorCase{"InputEndsInHeader", "$MeshFormat 2.2", ErrorAt(1, 16, "$MeshFormat 2.2")},
        SyntaxErrorCase{"MissingVersionOnNextLine", "$MeshFormat\n  $EndMeshFormat",
                        ErrorAt(2, 3, "  $EndMeshFormat")},
        // A tab is shown escaped; the column counts tab stops of 4, the caret the shown line.
        SyntaxErrorCase{"TabsAdvanceToStopsOfFour", "$MeshFormat\n\t \tx",
                        "parse error at file  line 2 column 9\n'\\x09 \\x09x'\n" +
                            std::string(10, ' ') + "^- here"},
        SyntaxErrorCase{"TabAfterText", "$MeshFormat\t2.2\tx 8",
                        "parse error at file  line 1 column 17\n'$MeshFormat\\x092.2\\x09x "
                        "8'\n" +
                            std::string(23, ' ') + "^- here"},
        SyntaxErrorCase{"CrLfCountsOnce", "\r\n\r\n$Nodes", ErrorAt(3, 1, "$Nodes")},
        SyntaxErrorCase{"LoneCrEndsLine", "\r\r$Nodes\r", ErrorAt(3, 1, "$Nodes")},
        SyntaxErrorCase{"MixedLineEnds", "\n\r\n\r$Nodes\r\nx", ErrorAt(4, 1, "$Nodes")},
        SyntaxErrorCase{"MissingEndMeshFormat", "$MeshFormat\n2.2 0 8\n$Nodes\n0\n$EndNodes\n",
                        ErrorAt(3, 1, "$Nodes")},
        SyntaxErrorCase{"NodesSectionNotClosed",
                        Header + "$Nodes\n1\n1 0 0\n$EndNodes\n" + NoElements,
                        ErrorAt(6, 6, "1 0 0") + ShortNodeLine},
        SyntaxErrorCase{"BrokenLineEndsWithCrLf",
                        "$MeshFormat\r\n2.2 0 8\r\n$EndMeshFormat\r\n$Nodes 1 x\r\n",
                        ErrorAt(4, 10, "$Nodes 1 x")},
        SyntaxErrorCase{"UnknownSectionWithDollarInside",
                        Header + NoNodes + "$Foo\n1 a$b 3\n$EndFoo\n" + NoElements,
                        ErrorAt(7, 1, "$Foo")},
        SyntaxErrorCase{"UnknownSectionClosedByOtherName",
                        Header + NoNodes + "$Foo 1 2 $EndBar\n" + NoElements,
                        ErrorAt(7, 1, "$Foo 1 2 $EndBar")},
        SyntaxErrorCase{"UnknownSectionNamedLikeKnownOne",
                        Header + NoNodes + "$NodesExtra 1 $EndNodesExtra\n" + NoElements,
                        ErrorAt(7, 1, "$NodesExtra 1 $EndNodesExtra")},
        SyntaxErrorCase{"PhysicalNamesBeforeNodes",
                        Header + "$PhysicalNames\n$EndPhysicalNames\n" + NoNodes + NoElements,
                        ErrorAt(4, 1, "$PhysicalNames") + PhysicalNamesReason},
        SyntaxErrorCase{"ElementsMissing", Header + NoNodes, ErrorAt(7, 1, "")}),
    [](const testing::TestParamInfo<SyntaxErrorCase>& info) { return info.param.name; });

// A text that is read. Output is everything printed, with the not-exhausted note before the OK
// verdict when text is left after the last section read.
struct VerdictCase
{
  const char* name;
  std::string text;
  std::string output;
};

class GmshVerdict : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(GmshVerdict, WritesVerdictWithoutThrowing)
{
  GmshLoad load;
  // Trailing or unread text shows up only in output, never as a thrown error.
  ASSERT_NO_THROW(load.Read(GetParam().text));
  EXPECT_EQ(load.output, GetParam().output);
}

// KeywordMatchesAsPrefix shows that a keyword matches as a prefix: '$Nodes0' reads as $Nodes with
// count 0, and the XY after $EndElements is what is left unread. An unknown section left unclosed
// after $Elements ends the reading there, and the file is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, GmshVerdict,
    testing::Values(
        VerdictCase{"MinimalFileOnOneLine",
                    "$MeshFormat 2.2 0 8 $EndMeshFormat $Nodes 0 $EndNodes $Elements 0 "
                    "$EndElements",
                    ParseOK},
        VerdictCase{"TrailingBlankLines", Header + NoNodes + NoElements + "\n\r\n \t\n", ParseOK},
        VerdictCase{"TrailingText", Header + NoNodes + NoElements + "garbage 1 2",
                    std::string(NotExhausted) + ParseOK},
        VerdictCase{"KeywordMatchesAsPrefix",
                    "$MeshFormat 2.2 0 8 $EndMeshFormat $Nodes0 $EndNodes $Elements0 "
                    "$EndElementsXY",
                    std::string(NotExhausted) + ParseOK},
        VerdictCase{"UnknownSectionsAnywhereAfterNodes",
                    Header + NoNodes + "$Foo\n1 2 3\n$EndFoo\n$Bar $EndBar\n" + NoElements +
                        "$InterpolationScheme\n\"x\"\n1\n$EndInterpolationScheme\n",
                    ParseOK},
        VerdictCase{"EmptyPhysicalNamesAfterElements",
                    Header + NoNodes + NoElements + "$PhysicalNames\n$EndPhysicalNames\n", ParseOK},
        VerdictCase{"PhysicalNamesAsGmshWritesThem",
                    Header + NoNodes + NoElements +
                        "$PhysicalNames\n2\n2 1 \"outer wall\"\n3 2 \"$body\"\n$EndPhysicalNames\n",
                    ParseOK},
        VerdictCase{"UnclosedDataSectionEndsDataSections",
                    Header + NoNodes + NoElements + "$Foo 1 $EndFoo $NodeData 1",
                    std::string(NotExhausted) + ParseOK},
        VerdictCase{"UnknownDataSectionNotClosed", Header + NoNodes + NoElements + "$Foo 1 2 3\n",
                    std::string(NotExhausted) + ParseOK}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

TEST(GmshReader, DataAfterNamedPhysicalGroupsIsRead)
{
  GmshLoad load;
  // The integer tags '0 1 1' declare one component and one line. The line for node 30 fills
  // values[2], and in the later tests node 20 fills values[1], so values follow the node's place
  // in ThreeNodeFile.
  load.Read(ThreeNodeFile("$PhysicalNames\n1\n2 1 \"wall\"\n$EndPhysicalNames\n"
                          "$NodeData\n1\n\"after\"\n0\n3\n0 1 1\n30 2.5\n$EndNodeData\n"));
  EXPECT_EQ(load.output, ParseOK);
  ASSERT_EQ(load.project->nodeData.size(), 1u);
  EXPECT_EQ(load.project->nodeData[0]->name, "after");
  EXPECT_EQ(load.project->nodeData[0]->values[2], std::vector<double>{2.5});
}

TEST(GmshReader, MinimalFileGivesEmptyProject)
{
  GmshLoad load;
  load.Read("$MeshFormat 2.2 0 8 $EndMeshFormat $Nodes 0 $EndNodes $Elements 0 $EndElements");
  EXPECT_TRUE(load.project->nodes.empty());
  EXPECT_TRUE(load.project->elements.empty());
  EXPECT_TRUE(load.project->nodeData.empty());
  EXPECT_TRUE(load.project->shapeFunctions.empty());
}

TEST(GmshReader, RecordsMayBreakOverLinesAndShareThem)
{
  GmshLoad load;
  // The records are read across line ends. '1 0 0' plus '0' makes node 1, '2 1 1 0' makes node 2
  // and '3 0 0 0' makes node 3. The element '5 2 0 1 2' takes its third node, 3, from the next
  // line.
  load.Read(GmshFile("1 0 0\n0 2\n1 1 0 3 0 0 0\n", "5 2 0 1 2\n3\n"));
  ASSERT_EQ(load.project->nodes.size(), 3u);
  EXPECT_EQ(load.project->nodes[1]->number, 2u);
  EXPECT_DOUBLE_EQ(load.project->nodes[1]->coordinates[0], 1.0);
  EXPECT_EQ(load.project->nodes[2]->number, 3u);
  ASSERT_EQ(load.project->elements.size(), 1u);
  EXPECT_EQ(load.project->elements[0]->nodes[2], load.project->nodes[2]);
}

TEST(GmshReader, ShortElementRecordTakesNextRecordsNumbers)
{
  // The first record lacks its third node; the next record's number 3 stands in for it.
  GmshLoad load;
  // After the first record takes '3', the words left, '2 2 0 1 2 3', form element 2: type 2, no
  // tags, nodes 1 2 3. So both elements stand on the same three nodes.
  load.Read(GmshFile("1 0 0 0\n2 1 0 0\n3 0 1 0\n", "1 2 0 1 2\n3 2 2 0 1 2 3\n"));
  ASSERT_EQ(load.project->elements.size(), 2u);
  const std::vector<CNode*> expected = {load.project->nodes[0], load.project->nodes[1],
                                        load.project->nodes[2]};
  EXPECT_EQ(load.project->elements[0]->nodes, expected);
  EXPECT_EQ(load.project->elements[1]->nodes, expected);
  EXPECT_EQ(load.output, ParseOK);
}

TEST(GmshReader, RealsInEverySpiritForm)
{
  // Coordinates must be finite; the words inf and nan are read where values may be anything.
  GmshLoad load;
  // The data section has no string or real tags. Its integer tags '0 4 2' declare 4 components on
  // 2 lines: node 1 gets INF, -Infinity, NaN and +inf, and node 2 gets .25, -7., +1e2 and 1.E-1.
  load.Read(GmshFile("1 .5 -2. +1e2\n2 -3.25E-1 1.e1 -.0\n", "",
                     "$NodeData 0 0 3 0 4 2 1 INF -Infinity NaN +inf 2 .25 -7. +1e2 1.E-1 "
                     "$EndNodeData\n"));
  ASSERT_EQ(load.project->nodes.size(), 2u);
  const CDenseMatrix& a = load.project->nodes[0]->coordinates;
  EXPECT_DOUBLE_EQ(a[0], 0.5);
  EXPECT_DOUBLE_EQ(a[1], -2.0);
  EXPECT_DOUBLE_EQ(a[2], 100.0);
  const CDenseMatrix& b = load.project->nodes[1]->coordinates;
  EXPECT_DOUBLE_EQ(b[0], -0.325);
  EXPECT_DOUBLE_EQ(b[1], 10.0);
  EXPECT_EQ(b[2], 0.0);
  // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit of the value read from '-.0' is checked
  // on its own.
  EXPECT_TRUE(std::signbit(b[2]));
  ASSERT_EQ(load.project->nodeData.size(), 1u);
  const std::vector<double>& values = load.project->nodeData[0]->values[0];
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(values[1], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(values[2]));
  EXPECT_EQ(values[3], std::numeric_limits<double>::infinity());
  EXPECT_EQ(load.project->nodeData[0]->values[1], (std::vector<double>{0.25, -7.0, 100.0, 0.1}));
}

// Its values are never made up from the next line, nor the section dropped in silence.
TEST(GmshReader, DataLineShortOfOneValueIsRefused)
{
  GmshLoad load;
  EXPECT_EQ(load.ReadError(ThreeNodeFile("$NodeData\n0\n0\n3\n0 2 3\n10 1 2\n20 3 4\n30 5\n"
                                         "$EndNodeData\n$NodeData\n0\n0\n3\n0 1 1\n10 1\n"
                                         "$EndNodeData\n")),
            "Line 21 of the file holds 1 value after entity number 30, but its $NodeData section "
            "at line 14 "
            "declares 2 components");
  EXPECT_EQ(load.output, "");
  // Neither the refused section nor the well-formed one after it adds a field.
  EXPECT_TRUE(load.project->nodeData.empty());
}

TEST(GmshReader, ElementNodeDataAsGmshWritesItIsDroppedAndLaterSectionsRead)
{
  GmshLoad load;
  // This section has two string tags and one real tag. Its integer tags '0 2 1' give 2 components
  // on 1 line, so element 7 with 3 nodes carries 6 values.
  load.Read(ThreeNodeFile("$ElementNodeData\n2\n\"corner\"\n\"SCHEME\"\n1\n0\n3\n0\n2\n1\n"
                          "7 3 0.5 0.5 0.5 0.25 0.25 0.25\n$EndElementNodeData\n"
                          "$NodeData\n1\n\"after\"\n0\n3\n0 1 1\n20 4.5\n$EndNodeData\n"));
  EXPECT_EQ(load.output, ParseOK);
  EXPECT_TRUE(load.project->elementData.empty());
  ASSERT_EQ(load.project->nodeData.size(), 1u);
  EXPECT_EQ(load.project->nodeData[0]->name, "after");
  EXPECT_EQ(load.project->nodeData[0]->values[1], std::vector<double>{4.5});
}

TEST(GmshReader, ElementNodeLineWithNoComponentsReadsNoValues)
{
  // A node count of four billion with zero components must not loop over the count.
  GmshLoad load;
  // 4294967295 is the largest unsigned 32-bit count, so a loop over it would not end in useful
  // time.
  load.Read(ThreeNodeFile("$ElementNodeData\n0\n0\n3\n0 0 1\n7 4294967295\n"
                          "$EndElementNodeData\n"));
  EXPECT_EQ(load.output, ParseOK);
}

TEST(GmshReader, ReadsFromStreamPosition)
{
  GmshLoad load;
  std::istringstream in("skipped " + GmshFile("1 0 0 0\n", ""));
  // 'skipped ' is eight characters, so reading has to begin at the stream's current position and
  // not at its start.
  in.seekg(8);
  // Read on the creator prints its verdict to standard output, so that output is captured to
  // compare with ParseOK.
  testing::internal::CaptureStdout();
  load.creator->Read(in);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ParseOK);
  EXPECT_EQ(load.project->nodes.size(), 1u);
}

// One lookup. The offset counts from the start of the text, line and column count from 1, and
// lineText is the line without its end characters.
struct PositionCase
{
  std::string text;
  std::size_t offset;
  unsigned line;
  unsigned column;
  std::string lineText;
};

TEST(GmshReader, LocatesCharactersInText)
{
  const PositionCase cases[] = {
      {"", 0, 1, 1, ""},
      {"abc", 2, 1, 3, "abc"},
      {"ab\ncd", 3, 2, 1, "cd"},
      {"ab\r\ncd", 2, 1, 3, "ab"},
      {"ab\r\ncd", 3, 1, 3, "ab"},
      {"ab\r\ncd", 5, 2, 2, "cd"},
      {"a\rb\r", 2, 2, 1, "b"},
      {"\tx", 1, 1, 5, "\tx"},
      {"abc\tx", 4, 1, 5, "abc\tx"},
      {"abcd\tx", 5, 1, 9, "abcd\tx"},
      {"a\n\n", 3, 3, 1, ""},
  };
  for (const PositionCase& c : cases)
  {
    const TextPosition position =
        LocateInText(c.text.data(), c.text.data() + c.text.size(), c.text.data() + c.offset);
    // Each failing case prints its text and offset so it can be found among the others.
    EXPECT_EQ(position.line, c.line) << testing::PrintToString(c.text) << " at " << c.offset;
    EXPECT_EQ(position.column, c.column) << testing::PrintToString(c.text) << " at " << c.offset;
    EXPECT_EQ(position.lineText, c.lineText) << testing::PrintToString(c.text);
  }
}

} // namespace

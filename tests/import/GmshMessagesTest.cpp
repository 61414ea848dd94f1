/*
 * Pins down the exact messages the gmsh reader gives for faulty input and for files it refuses.
 * Parse errors name a line and column, quote the line with long words cut to 80 characters, and
 * mark the column with a caret. Faults in content name the node, element or section. Text left
 * over after the model is read becomes a warning rather than an error. Text cases go through
 * GmshLoad's ReadError; path cases go through LoadError, which opens the path on a fresh builder
 * and demands that nothing was printed and no project kept.
 */
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string Header = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";
// An empty element section, so inputs that carry only nodes are otherwise complete.
const std::string NoElements = "$Elements\n0\n$EndElements\n";

// The opening sentence of every node record fault; cases add what the faulty record holds.
const std::string NodeLayout = "a node line holds the node number and its three coordinates";
const std::string ElementLayout = "an element line holds the element number, its type, the number "
                                  "of tags, the tags and the node numbers";

std::string ReadDataFile(const std::string& name)
{
  return FileText(std::string(KORVAN_TEST_DATA) + "/gmsh/" + name);
}

// Checks that messages quote long input without copying it whole.
const std::string MegabyteWord(1000000, 'w');
// A word as a message quotes it: the first 80 characters and the length.
const std::string QuotedMegabyteWord = std::string(80, 'w') + "... (1000000 characters)";

// The warnings are compared, in order, with the builder's list after the read.
struct MessageCase
{
  const char* name;
  std::string text;
  std::string error;
  std::vector<std::string> warnings;
};

// Prints only the case name, so a failure shows that name rather than texts up to a megabyte long.
void PrintTo(const MessageCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshMessage : public testing::TestWithParam<MessageCase>
{
};

// An empty error in a case means ReadError must return nothing, as for inputs that end only in
// warnings.
TEST_P(GmshMessage, NamesTheFault)
{
  GmshLoad load;
  EXPECT_EQ(load.ReadError(GetParam().text), GetParam().error);
  EXPECT_EQ(load.creator->GetWarnings(), GetParam().warnings);
  // However long the input's words, the message stays a few lines long.
  EXPECT_LT(GetParam().error.size(), 400u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GmshMessage,
    testing::Values(
        // Line ends carry no meaning: a short record takes the next one's number as its z and
        // one too many leaves a number where the next record or "$EndNodes" should stand; the
        // nodes then do not close, and the tail fails.
        MessageCase{"NodeLineShort",
                    Header + "$Nodes\n2\n1 0 0\n2 1 0 0\n$EndNodes\n" + NoElements,
                    ParseErrorAt(6, 6, "1 0 0", NodeLayout + "; this one ends after 2 coordinates"),
                    {}},
        MessageCase{"NodeLineOneTooMany",
                    Header + "$Nodes\n1\n1 0 0 0 5\n$EndNodes\n" + NoElements,
                    ParseErrorAt(6, 9, "1 0 0 0 5",
                                 NodeLayout + "; this one holds 4 numbers after the node number"),
                    {}},
        MessageCase{"EndOfFileInsideNodes",
                    Header + "$Nodes\n2\n1 0 0 0\n2 1",
                    ParseErrorAt(7, 4, "2 1", NodeLayout + "; this one ends after 1 coordinate"),
                    {}},
        MessageCase{"NanCoordinate",
                    GmshFile("1 0 0 0\n7 nan 0 0\n", ""),
                    "Node 7 has a coordinate that is not finite: '7 nan 0 0'",
                    {}},
        MessageCase{"InfCoordinate",
                    GmshFile("3 0 inf 0\n", ""),
                    "Node 3 has a coordinate that is not finite: '3 0 inf 0'",
                    {}},
        MessageCase{"NegativeInfinityWord",
                    GmshFile("3 0 0 -Infinity\n", ""),
                    "Node 3 has a coordinate that is not finite: '3 0 0 -Infinity'",
                    {}},
        MessageCase{"OverflowingCoordinate",
                    GmshFile("12 1e400 0 0\n", ""),
                    "Node 12 has a coordinate that is not finite: '12 1e400 0 0'",
                    {}},
        MessageCase{"RecordOverTwoLines",
                    GmshFile("5 0 0\n-1E400\n", ""),
                    "Node 5 has a coordinate that is not finite: '5 0 0\\x0A-1E400'",
                    {}},
        MessageCase{"MegabyteWordInHeader",
                    "$MeshFormat\n2.2 " + MegabyteWord + " 8\n",
                    "parse error at file  line 2 column 5\n'2.2 " + std::string(76, 'w') +
                        "... (1000006 characters)'\n     ^- here",
                    {}},
        MessageCase{"NulByteInHeader",
                    std::string("$MeshFormat\n2.2 \0 8\n", 20),
                    "parse error at file  line 2 column 5\n'2.2 \\x00 8'\n     ^- here",
                    {}},
        MessageCase{"LongLineWithFailureInShownPart",
                    "$MeshFormat 2.2 x 8 " + std::string(100, 'y'),
                    "parse error at file  line 1 column 17\n'$MeshFormat 2.2 x 8 " +
                        std::string(60, 'y') + "... (120 characters)'\n" + std::string(17, ' ') +
                        "^- here",
                    {}},
        MessageCase{"LongLineWithFailureBeyondShownPart",
                    "$MeshFormat" + std::string(100, ' ') + "x",
                    "parse error at file  line 1 column 112\n'$MeshFormat" + std::string(69, ' ') +
                        "... (112 characters)'\n" + std::string(81, ' ') +
                        "^- here, at column 112 in the part not shown",
                    {}},
        MessageCase{"MegabyteWordAfterElements",
                    ThreeNodeFile("$NodeData 0 0 3 0 1 1 10 1 $EndNodeData\n" + MegabyteWord),
                    "",
                    {"Warning: the file was read up to line 15 column 1; the rest (text "
                     "beginning '" +
                     QuotedMegabyteWord + "') was not read"}},
        MessageCase{"UnclosedSectionWithMegabyteName",
                    ThreeNodeFile("$" + MegabyteWord + " 1 2"),
                    "",
                    {"Warning: the file was read up to line 14 column 1; the rest (a $" +
                     std::string(79, 'w') + "... (1000001 characters) section) was not read"}},
        MessageCase{"DataLineShortOfOneValue",
                    ThreeNodeFile("$NodeData\n0\n0\n3\n0 2 3\n10 1 2\n20 3\n$EndNodeData\n"),
                    "Line 20 of the file holds 1 value after entity number 20, but its $NodeData "
                    "section at "
                    "line 14 declares 2 components",
                    {}},
        MessageCase{"FileCutInsideElementData",
                    ReadDataFile("tet_fields_cut.msh"),
                    "",
                    {"Warning: the file was read up to line 441 column 1; the rest (an "
                     "$ElementData section) was not read"}}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// The cut loses only the $ElementData section. The reader warns and still prints ParseOK, and it
// keeps all 100 elements and the node field read before the cut.
TEST(GmshMessages, FileCutInsideElementDataKeepsWhatCameBefore)
{
  GmshLoad load;
  load.Read(ReadDataFile("tet_fields_cut.msh"));
  EXPECT_EQ(load.output, std::string(NotExhausted) + ParseOK);
  EXPECT_EQ(load.project->elements.size(), 100u);
  EXPECT_EQ(load.project->nodeData.size(), 1u);
  EXPECT_TRUE(load.project->elementData.empty());
}

// Numbers that the stream reads are read to the same double: underflows to zero, subnormals
// and the edges of the range.
TEST(GmshMessages, CoordinatesReadAsTheStreamReadsThem)
{
  // The list covers underflow to zero and to negative zero, subnormals, the largest double, a
  // decimal with no exact binary form, and a long integer that must round.
  const char* const numbers[] = {"1e-400",
                                 "-1e-400",
                                 "1e-310",
                                 "4.9e-324",
                                 "2.4e-324",
                                 "1.7976931348623157e308",
                                 "0.1",
                                 "1e-99999999999",
                                 "0.000000000000000000001e-300",
                                 "123456789012345678901234567890"};
  // The C locale, as the file's decimal point is always a point.
  std::setlocale(LC_NUMERIC, "C");
  for (const char* number : numbers)
  {
    GmshLoad load;
    load.Read(GmshFile(std::string("1 ") + number + " 0 0\n", ""));
    ASSERT_EQ(load.project->nodes.size(), 1u) << number;
    // strtod in the C locale gives the reference value.
    const double expected = std::strtod(number, nullptr);
    const double read = load.project->nodes[0]->coordinates[0];
    EXPECT_EQ(read, expected) << number;
    // -1e-400 underflows to -0, which compares equal to 0, so the sign is checked separately.
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << number;
    EXPECT_EQ(load.output, ParseOK) << number;
  }
}

// What cannot be opened is refused before any reading, with the system's reason.
struct OpenCase
{
  const char* name;
  std::string path;
  std::string error;
};

// Opens the path on a fresh builder and returns the message LoadFileError gives. A refusal must
// print nothing and keep no project.
std::string LoadError(const std::string& path)
{
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  std::string output;
  const std::string error = LoadFileError(*creator, path, output);
  EXPECT_EQ(output, "") << path;
  EXPECT_EQ(creator->GetProject(), nullptr) << path;
  return error;
}

TEST(GmshMessages, FilesThatCannotBeOpenedAreNamedWithTheReason)
{
  const std::string folder = std::string(KORVAN_TEST_DATA) + "/gmsh";
  std::vector<OpenCase> cases = {
      {"Missing", "/nonexistent/mesh.msh",
       "Cannot open /nonexistent/mesh.msh: No such file or directory"},
      {"Folder", folder, "Cannot open " + folder + ": Is a directory"},
  };
  std::string pattern = TemporaryName("gmsh_unreadable");
  // mkstemp creates the file and writes its unique name into pattern in place, so pattern then
  // names that file.
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string unreadable = pattern;
  // Mode 0 removes every permission, so opening the file for reading fails for users other than
  // root.
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  // Root reads any file, whatever its mode.
  if (geteuid() != 0)
  {
    cases.push_back(
        {"NoReadPermission", unreadable, "Cannot open " + unreadable + ": Permission denied"});
  }
  for (const OpenCase& c : cases)
  {
    EXPECT_EQ(LoadError(c.path), c.error) << c.name;
  }
  // The temporary file is removed once all cases have run.
  std::remove(unreadable.c_str());
}

// A fault the builders or the counts find in a named file names the file and the line, as the
// parse report does; the builders' own texts stay in front.
TEST(GmshMessages, RefusalsOfANamedFileNameItAndTheLine)
{
  const std::string nodes = "$Nodes\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$EndNodes\n";
  struct Case
  {
    const char* name;
    std::string text;
    std::string error; // PATH stands for the file's name
  };
  const Case cases[] = {
      {"UnknownNode", Header + nodes + "$Elements\n1\n1 2 2 0 1 1 2 9\n$EndElements\n",
       "Unknown node number in element node list :9 (PATH, line 12)"},
      {"NodeCountHigh", Header + "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$EndNodes\n" + NoElements,
       "The $Nodes section at line 4 of PATH declares 4 nodes but holds 3"},
  };
  for (const Case& c : cases)
  {
    // The process number and case name keep the file names apart between runs at the same time and
    // between cases; gtest's TempDir ends with a separator.
    const std::string path =
        testing::TempDir() + "gmsh_named_" + std::to_string(getpid()) + "_" + c.name + ".msh";
    std::ofstream(path) << c.text;
    std::string expected = c.error;
    // The expected text holds PATH once, and its four characters are replaced by the real path.
    expected.replace(expected.find("PATH"), 4, path);
    EXPECT_EQ(LoadError(path), expected) << c.name;
    std::remove(path.c_str());
  }
}

// Faults inside the records are reported on their own line, at the first character that could
// not be read, however far the records shifted past them.
struct RecordFaultCase
{
  const char* name;
  std::string nodes;
  std::string elements;
  std::string error;
};

void PrintTo(const RecordFaultCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshRecordFault : public testing::TestWithParam<RecordFaultCase>
{
};

TEST_P(GmshRecordFault, IsReportedOnItsOwnLine)
{
  GmshLoad load;
  EXPECT_EQ(load.ReadError(GmshFile(GetParam().nodes, GetParam().elements)), GetParam().error);
}

// Node lines numbered 1 to count, each whole.
std::string NodeLines(unsigned count)
{
  std::string lines;
  for (unsigned n = 1; n <= count; ++n)
  {
    lines += std::to_string(n) + " " + std::to_string(n % 3) + " 0.5 0\n";
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Records, GmshRecordFault,
    testing::Values(
        RecordFaultCase{"LetterCoordinate", "1 0 0 0\n2 abc 0 0\n3 0 1 0\n", "",
                        ParseErrorAt(7, 3, "2 abc 0 0", NodeLayout)},
        RecordFaultCase{"TwoCoordinatesOnLine20", NodeLines(14) + "15 0.25 0.5\n" + NodeLines(4),
                        "",
                        ParseErrorAt(20, 12, "15 0.25 0.5",
                                     NodeLayout + "; this one ends after 2 coordinates")},
        // The shift lands the next node number on a coordinate with a fraction: "1.5" is no
        // node number, though its "1" would read as one.
        RecordFaultCase{
            "TwoCoordinatesBeforeAFraction", "1 0 0 0\n2 0.5 0\n3 1 0 0\n4 1.5 0 0\n5 2 0 0\n", "",
            ParseErrorAt(7, 8, "2 0.5 0", NodeLayout + "; this one ends after 2 coordinates")},
        RecordFaultCase{"NegativeNodeNumber", "1 0 0 0\n-2 1 0 0\n", "",
                        ParseErrorAt(7, 1, "-2 1 0 0", NodeLayout)},
        RecordFaultCase{"TriangleShortOfANode", "1 0 0 0\n2 1 0 0\n3 0 1 0\n",
                        "1 2 2 0 1 1 2\n2 2 2 0 1 1 2 3\n",
                        ParseErrorAt(12, 14, "1 2 2 0 1 1 2",
                                     ElementLayout +
                                         "; one of type 2 (a 3-node triangle) with 2 tags "
                                         "holds 8 numbers, this one 7")},
        RecordFaultCase{"LetterTag", "1 0 0 0\n2 1 0 0\n3 0 1 0\n", "1 2 2 x 1 1 2 3\n",
                        ParseErrorAt(12, 7, "1 2 2 x 1 1 2 3", ElementLayout)},
        RecordFaultCase{"LastElementWithExtraNode", "1 0 0 0\n2 1 0 0\n3 0 1 0\n",
                        "1 2 2 0 1 1 2 3\n2 2 2 0 1 1 2 3 1\n",
                        ParseErrorAt(13, 17, "2 2 2 0 1 1 2 3 1",
                                     ElementLayout +
                                         "; one of type 2 (a 3-node triangle) with 2 tags "
                                         "holds 8 numbers, this one 9")}),
    [](const testing::TestParamInfo<RecordFaultCase>& info)
    { return std::string(info.param.name); });

// Plates that gmsh itself wrote (make_refusals.py beside them), refused with the file, the reason
// and what to do.
struct RefusedFileCase
{
  const char* name;
  std::string file;
  std::string error;
};

void PrintTo(const RefusedFileCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshRefusedFile : public testing::TestWithParam<RefusedFileCase>
{
};

TEST_P(GmshRefusedFile, SaysWhyAndNamesTheFile)
{
  EXPECT_EQ(LoadError(std::string(KORVAN_TEST_DATA) + "/gmsh/" + GetParam().file),
            GetParam().error);
}

// The path prefix of the plate fixtures; the file names in expected messages are built from it.
const std::string Plates = std::string(KORVAN_TEST_DATA) + "/gmsh/plate_";
// Advice shared by the version and binary refusals; each appends its own setting and "before
// saving.".
const std::string WriteMsh2 =
    "; this reader reads MSH 2 ASCII files only (version 2.2, file type 0). Write the mesh again "
    "as MSH 2 ASCII: gmsh -format msh2 on the command line, or the option Mesh.MshFileVersion "
    "set to 2.2";

// Version 4.1 and binary file type 1 are refused from the header line. A $PhysicalNames section
// where $Nodes must stand fails as a parse error at its own line. A point element of type 15 is
// refused by type, naming the element, line and file.
INSTANTIATE_TEST_SUITE_P(
    WrittenByGmsh, GmshRefusedFile,
    testing::Values(
        RefusedFileCase{"Msh41", "plate_msh41.msh",
                        "Cannot read " + Plates +
                            "msh41.msh: line 2 ('4.1 0 8') gives the MSH version 4.1" + WriteMsh2 +
                            " before saving."},
        RefusedFileCase{"BinaryMsh2", "plate_binary.msh",
                        "Cannot read " + Plates +
                            "binary.msh: line 2 ('2.2 1 8') marks a binary MSH 2.2 file (file type "
                            "1)" +
                            WriteMsh2 + " and Mesh.Binary to 0 before saving."},
        RefusedFileCase{
            "NamedPhysicalGroup", "plate_named_group.msh",
            "parse error at file " + Plates +
                "named_group.msh line 4 column 1\n'$PhysicalNames'\n ^- here\nA $PhysicalNames "
                "section stands where $Nodes must: gmsh writes it there when a physical group has "
                "a name, and this reader does not read it there. Move the lines from "
                "$PhysicalNames to $EndPhysicalNames after $EndElements, where they are read and "
                "left out of the model, or delete them; or give the physical groups no names."},
        RefusedFileCase{
            "NoPhysicalGroup", "plate_no_groups.msh",
            "gmsh element of type 15 not implemented: element 1 on line 17 of " + Plates +
                "no_groups.msh is a 1-node point. This reader reads types 2 (a 3-node triangle), "
                "3 (a 4-node quadrangle), 4 (a 4-node tetrahedron) and 5 (an 8-node hexahedron). "
                "gmsh writes the points (type 15) and lines (type 1) of the geometry as well when "
                "no physical group is defined, as it does by default: define a physical surface "
                "or volume over the mesh (Physical Surface in a .geo file, "
                "gmsh.model.addPhysicalGroup in Python) and save it again, so that only its "
                "elements are written."}),
    [](const testing::TestParamInfo<RefusedFileCase>& info)
    { return std::string(info.param.name); });

} // namespace

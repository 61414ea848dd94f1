// Native files whose loads, supports, constants or assignment the reader used to take in silence
// or with a wrong word: each is refused or warned of naming the file and the line at fault, and
// a model that the reader accepts but cannot be solved names the cause and its line.
#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "import/CFEMProjectCreator.h"
#include "tests/import/NativeRead.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FileText.h"
#include "tests/support/FileTree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// What loading a text from a file of its own gave; "%F" in an expected text stands for the
// file's path.
struct FileLoad
{
  // The absolute path LoadText wrote the text to; WithPath puts it in place of each %F before a
  // comparison.
  std::string path;
  // The what() text of the CFEException the load threw, or empty when none was thrown; the tests
  // compare it whole, so an empty expected error means the load must succeed.
  std::string error;
  // The creator's warnings, gathered after the try block so that a load that threw still reports
  // what it warned of before throwing.
  std::vector<std::string> warnings;
  // Takes whatever pointer GetProject hands back after the load, whether or not it threw; the
  // solve tests check it for null before use.
  std::unique_ptr<CFEMProject1> project;
};

// Writes the text as model.txt under the tree and loads it by path with LoadFromFile, so messages
// quote a real file, unlike ReadNative, which reads a stream. Only CFEException is caught; any
// other exception escapes to the calling test. The capture lives through the load and is dropped
// on return, unread.
FileLoad LoadText(const FileTree& tree, const std::string& text)
{
  FileLoad load;
  tree.Write("model.txt", text);
  // Root joined with the same name Write was given, so this is the very path the reader is handed
  // and quotes in its messages.
  load.path = tree.Root() + "/model.txt";
  CoutCapture capture;
  CFEMProjectFileCreator creator;
  try
  {
    creator.LoadFromFile(load.path);
  }
  catch (const CFEException& e)
  {
    load.error = e.what();
  }
  load.warnings = creator.GetWarnings();
  // reset takes ownership, so the project is freed with the FileLoad.
  load.project.reset(creator.GetProject());
  return load;
}

std::string WithPath(std::string text, const std::string& path)
{
  for (std::size_t at = text.find("%F"); at != std::string::npos; at = text.find("%F", at))
  {
    text.replace(at, 2, path);
    // Skipping the inserted path keeps the search from finding a %F inside the path itself, which
    // would otherwise be replaced again without end.
    at += path.size();
  }
  return text;
}

// KORVAN_TEST_DATA is a string literal, joined to '/native/' at compile time; name is a file of
// that folder, such as beam_16x4x4.txt.
std::string ReadData(const std::string& name)
{
  return FileText(std::string(KORVAN_TEST_DATA "/native/") + name);
}

// The 1-based line of the first occurrence of piece.
unsigned LineOf(const std::string& text, const std::string& piece)
{
  const std::size_t at = text.find(piece);
  // When the piece is absent the test fails here, and since at is then npos the loop runs to the
  // text's end, giving one more than the number of line ends.
  EXPECT_NE(at, std::string::npos) << piece;
  unsigned line = 1;
  // Each line end before the piece adds one: in 'a\nb\nsteel', 'steel' starts at index 4 after two
  // line ends, so its line is 3.
  for (std::size_t i = 0; i < at && i < text.size(); ++i)
  {
    line += text[i] == '\n' ? 1 : 0;
  }
  return line;
}

// Each edit starts from a fresh copy of cube_uniaxial.txt, and Replaced expects the piece in it
// exactly once, so a piece no longer in the cube, or found twice, fails the test.
std::string CubeWith(const std::string& piece, const std::string& replacement)
{
  return Replaced(CubeFile(), piece, replacement);
}

// The cube with a ninth node at (5, 5, 5), which no element holds; the nodal commands replace
// the cube's last one (the load on z = 1), from line 28 on.
std::string CubeWithNinthNode(const std::string& lastCommand)
{
  // '8 nodes' becomes '9 nodes' and '5 5 5' goes after the line '0 1 1' that ends the coordinate
  // list, so the new node gets index 8, the one the expected warnings name.
  const std::string nine =
      Replaced(CubeWith("8 nodes", "9 nodes"), "0 1 1\n1 elemtypes", "0 1 1\n5 5 5\n1 elemtypes");
  // lastCommand brings its own count line and value lines, as in '1 nodal 8\nPz -100', in place of
  // the load on z = 1.
  return Replaced(nine, "1 inplane z 1\nPz -0.25", lastCommand);
}

// The cube's material line exactly as written in the file; CubeWithMaterial finds it by this text
// and replaces the whole of it.
const std::string Material = "SolidIsotropic steel E 1000 nu 0.25";

// The material, written from line 16 on.
std::string CubeWithMaterial(const std::string& material)
{
  return CubeWith(Material, material);
}

// The isotropic matrix of E 1000, nu 0.25 as an anisotropic one, one row per line (row r at line
// 17 + r), with one entry changed.
std::string AnisotropicRows(int row, int column, const std::string& value)
{
  // Lamé constants of E 1000, nu 0.25: lambda = 1000 x 0.25 / (1.25 x 0.5) = 400 and mu = 1000 /
  // 2.5 = 400, so the normal block has lambda + 2 mu = 1200 on its diagonal and 400 off it, and
  // the shear diagonal is mu = 400.
  std::string text = "SolidAnisotropic steel";
  for (int r = 0; r < 6; ++r)
  {
    text += "\n";
    for (int c = 0; c < 6; ++c)
    {
      const int entry = r < 3 && c < 3 ? (r == c ? 1200 : 400) : (r == c ? 400 : 0);
      // value goes in as text, so cases can write forms such as 1e-400 that no int could carry; no
      // space precedes the first entry of a row.
      text += (c == 0 ? "" : " ") + (r == row && c == column ? value : std::to_string(entry));
    }
  }
  return CubeWithMaterial(text);
}

std::string Orthotropic(const std::string& constants)
{
  return CubeWithMaterial("SolidOrtotropic steel " + constants);
}

// Tail of the refusal for a modulus beyond 1e100 in size; the cases add ', at line N of the file
// %F' after it.
const std::string BeyondBounds = " is out of range (a modulus from 1e-100 to 1e100: beyond it the "
                                 "stiffness is not a finite, normal double)";

// Tail after the quoted line of a load whose value reads as a nonzero subnormal.
const std::string Subnormal = " is below the smallest normal double (2.22507e-308), so the "
                              "displacements it gives lose their digits: write 0, or scale the "
                              "model's units";
// Tail for a value so small it reads as 0 though not written as 0; it follows the quoted line of a
// load, a support or a global-DOF command.
const std::string ReadsAsZero = " is below the smallest normal double (2.22507e-308) and reads "
                                "as 0, so the displacements it gives lose their digits: write 0, "
                                "or scale the model's units";
// What follows the place of a constant below the smallest normal double.
std::string ConstantBelowNormal(bool zero)
{
  // Only the reads-as-0 clause depends on zero; the remedy speaks of stiffness and of the
  // constants' units, unlike the load tails above.
  return std::string(" is below the smallest normal double (2.22507e-308)") +
         (zero ? " and reads as 0" : "") +
         ", so the stiffness it gives loses its digits: write 0 where none is meant, or give the "
         "constants in other units";
}

// The generated beam of 256 hexahedra with its one assignment naming the listed elements.
std::string BeamAssignedTo(const std::string& list)
{
  // Replaced expects the beam's text to hold 'steel assignto all' once; the list is written after
  // 'assignto' as the reader takes it, such as '0-254'.
  return Replaced(ReadData("beam_16x4x4.txt"), "steel assignto all", "steel assignto " + list);
}

std::string BeamWithPartAssigned()
{
  // '0-10' covers elements 0 to 10, 11 of them, so 256 - 11 = 245 are left without material, the
  // first being element 11.
  return BeamAssignedTo("0-10");
}

// The line of the beam's assignment.
std::string AssignmentLine()
{
  // Given as text so it can be joined into the expected messages; it is looked up rather than
  // written in, so it follows the beam file if its lines move.
  return std::to_string(LineOf(BeamWithPartAssigned(), "steel assignto"));
}

// One file to load: name becomes the test's name, text is the whole file, warnings are expected in
// order and in full, and error is the expected what() text, empty when the load must not throw;
// both may hold %F.
struct FileCase
{
  const char* name;
  std::string text;
  std::vector<std::string> warnings;
  std::string error;
};

// Found by gtest through argument-dependent lookup, so a failing case is printed by its name
// instead of as raw bytes.
void PrintTo(const FileCase& c, std::ostream* out)
{
  *out << c.name;
}

// Empty: TestWithParam supplies GetParam, which hands each test one FileCase.
class NativeFaultPlaces : public testing::TestWithParam<FileCase>
{
};

// Each case gets its own FileTree and is read by path, so the path in the expected texts is known
// only after the load, through WithPath. The warnings are compared as a vector, so an absent,
// extra or reordered warning fails just as a changed word does.
TEST_P(NativeFaultPlaces, NamesTheFileAndTheLine)
{
  const FileCase& c = GetParam();
  const FileTree tree;
  const FileLoad load = LoadText(tree, c.text);
  EXPECT_EQ(load.error, WithPath(c.error, load.path));
  std::vector<std::string> expected;
  for (const std::string& warning : c.warnings)
  {
    expected.push_back(WithPath(warning, load.path));
  }
  EXPECT_EQ(load.warnings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NativeFaultPlaces,
    testing::Values(
        // Only the nodes of elements get DOFs: a value on any other node is not taken.
        FileCase{"LoadOnANodeOfNoElement",
                 CubeWithNinthNode("1 nodal 8\nPz -100"),
                 {"Warning: of the nodes that 'nodal 8' at line 28 of the file %F selects, 1 of 1 "
                  "lies in no element (node 8) and so has no DOF: 'Pz -100' at line 29 is not "
                  "taken there"},
                 ""},
        FileCase{"NearestNodeOfNoElement",
                 CubeWithNinthNode("1 nearest_node 4 4 4.5\nPz -100"),
                 {"Warning: of the nodes that 'nearest_node 4 4 4.5' at line 28 of the file %F "
                  "selects, 1 of 1 lies in no element (node 8) and so has no DOF: 'Pz -100' at "
                  "line 29 is not taken there"},
                 ""},
        FileCase{"SupportsOnANodeOfNoElement",
                 CubeWithNinthNode("2 nodal 0,8\nux 0\nuy 0"),
                 {"Warning: of the nodes that 'nodal 0,8' at line 28 of the file %F selects, 1 of "
                  "2 lies in no element (node 8) and so has no DOF: 'ux 0' at line 29 and 'uy 0' "
                  "at line 30 are not taken there"},
                 ""},
        // A load of 0 that is not taken changes nothing.
        FileCase{"ZeroLoadOnANodeOfNoElement", CubeWithNinthNode("1 nodal 8\nPz 0"), {}, ""},
        // The element repeats node 6, so node 7 lies in no element: a quarter of the load on
        // z = 1 and a quarter of the rollers on x = 0 would vanish.
        FileCase{"ElementLeavingANodeOut",
                 CubeWith("0 1 2 3 4 5 6 7", "0 1 2 3 4 5 6 6"),
                 {"Warning: of the nodes that 'inplane x 0' at line 21 of the file %F selects, 1 "
                  "of 4 lies in no element (node 7) and so has no DOF: 'ux 0' at line 22 is not "
                  "taken there",
                  "Warning: of the nodes that 'inplane z 1' at line 27 of the file %F selects, 1 "
                  "of 4 lies in no element (node 7) and so has no DOF: 'Pz -0.25' at line 28 is "
                  "not taken there"},
                 ""},
        // Each pair names one constant: one given twice leaves another out.
        FileCase{"ModulusGivenTwice",
                 CubeWithMaterial("SolidIsotropic steel E 1000 E 2000"),
                 {},
                 "FE exception:material 'steel': E is given twice (first at line 16), and nu is "
                 "not given; a SolidIsotropic material takes each of E and nu once, at line 16 of "
                 "the file %F"},
        FileCase{"RatioGivenTwiceOverLines",
                 CubeWithMaterial("SolidIsotropic steel\nnu 0.25\nnu 0.3"),
                 {},
                 "FE exception:material 'steel': nu is given twice (first at line 17), and E is "
                 "not given; a SolidIsotropic material takes each of E and nu once, at line 18 of "
                 "the file %F"},
        FileCase{"OrthotropicRatioGivenTwice",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy 0.2 nuyz 0.2\nnuxy 0.2 Gxy 400 Gyz "
                             "400 Gxz 400"),
                 {},
                 "FE exception:material 'steel': nuxy is given twice (first at line 16), and nuxz "
                 "is not given; a SolidOrtotropic material takes each of Ex, Ey, Ez, nuxy, nuyz, "
                 "nuxz, Gxy, Gyz and Gxz once, at line 17 of the file %F"},
        FileCase{"OrthotropicModulusGivenThrice",
                 Orthotropic("Ex 1000 Ex 1000 Ex 1000 nuxy 0.2 nuyz 0.2 nuxz 0.2 Gxy 400 Gyz "
                             "400 Gxz 400"),
                 {},
                 "FE exception:material 'steel': Ex is given 3 times (first at line 16), and Ey "
                 "and Ez are not given; a SolidOrtotropic material takes each of Ex, Ey, Ez, "
                 "nuxy, nuyz, nuxz, Gxy, Gyz and Gxz once, at line 16 of the file %F"},
        // A fault of one constant stands at that constant's line, not at the material's.
        FileCase{"ModulusOutOfRangeOverLines",
                 CubeWithMaterial("SolidIsotropic steel\nnu 0.25\nE -5"),
                 {},
                 "FE exception:material 'steel': E = -5 is out of range (E > 0), at line 18 of "
                 "the file %F"},
        FileCase{"RatioOutOfRangeOverLines",
                 CubeWithMaterial("SolidIsotropic steel\nE 1000\nnu 0.6"),
                 {},
                 "FE exception:material 'steel': nu = 0.6 is out of range (-1 < nu < 0.5), at "
                 "line 18 of the file %F"},
        FileCase{"ShearModulusOutOfRangeOverLines",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy 0.2 nuyz 0.2 nuxz 0.2\nGxy 400\nGyz "
                             "-4\nGxz 400"),
                 {},
                 "FE exception:material 'steel': Gyz = -4 is out of range (Gyz > 0), at line 18 "
                 "of the file %F"},
        // Of an asymmetric pair, the entry below the diagonal is named, at its own line.
        FileCase{"AnisotropicAsymmetricOverLines",
                 AnisotropicRows(4, 1, "5"),
                 {},
                 "FE exception:material 'steel': the elasticity matrix is not symmetric: entry "
                 "(1,4) = 0 but entry (4,1) = 5, at line 21 of the file %F"},
        FileCase{"AnisotropicZeroPivot",
                 AnisotropicRows(3, 3, "0"),
                 {},
                 "FE exception:material 'steel': the elasticity matrix is not positive definite "
                 "(its leading 4 x 4 block is not), at line 16 of the file %F"},
        FileCase{"AnisotropicEntryTooLarge",
                 AnisotropicRows(2, 2, "1e305"),
                 {},
                 "FE exception:material 'steel': the largest entry of the elasticity matrix, "
                 "(2,2) = 1e+305, is out of range (from 1e-100 to 1e100 in size: beyond it the "
                 "stiffness is not a finite, normal double), at line 19 of the file %F"},
        // Every ratio is -2: Delta is 5 and only the 2 x 2 minor, 1 - 4, tells.
        FileCase{"OrthotropicMinorNotPositive",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy -2 nuyz -2 nuxz -2 Gxy 400 Gyz 400 "
                             "Gxz 400"),
                 {},
                 "FE exception:material 'steel': nuxy = -2, nuyz = -2, nuxz = -2 are out of range "
                 "for Ex = 1000, Ey = 1000, Ez = 1000: the compliance is not positive definite (1 "
                 "- nuxy nuyx = -3, which must be > 0), at line 16 of the file %F"},
        // A modulus whose stiffness overflows, or is subnormal.
        FileCase{"ModulusThatOverflows",
                 CubeWithMaterial("SolidIsotropic steel E 1e305 nu 0.25"),
                 {},
                 "FE exception:material 'steel': E = 1e+305" + BeyondBounds +
                     ", at line 16 of the file %F"},
        FileCase{"ModulusThatIsSubnormal",
                 CubeWithMaterial("SolidIsotropic steel\nE 1e-320 nu 0.25"),
                 {},
                 "FE exception:material 'steel': 'E 1e-320' at line 17 of the file %F" +
                     ConstantBelowNormal(false)},
        FileCase{"OrthotropicShearModulusThatOverflows",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy 0.2 nuyz 0.2 nuxz 0.2 Gxy 1e101 Gyz "
                             "400 Gxz 400"),
                 {},
                 "FE exception:material 'steel': Gxy = 1e+101" + BeyondBounds +
                     ", at line 16 of the file %F"},
        // A value below the smallest normal double, of a DOF line and of a gdof command.
        FileCase{"LoadThatIsSubnormal",
                 CubeWith("Pz -0.25", "Pz -1e-320"),
                 {},
                 "FE exception:'Pz -1e-320' at line 28 of the file %F" + Subnormal},
        FileCase{"GlobalLoadThatIsSubnormal",
                 CubeWith("0 gdof", "1 gdof\n14 loaded\n1e-320"),
                 {},
                 "FE exception:'loaded 1e-320' at line 21 of the file %F" + Subnormal},
        FileCase{"LoadAtTheSmallestNormal", CubeWith("Pz -0.25", "Pz -2.3e-308"), {}, ""},
        // A value written as not 0 that reads as 0, wherever the solve takes it.
        FileCase{"LoadThatReadsAsZero",
                 CubeWith("Pz -0.25", "Pz -1e-400"),
                 {},
                 "FE exception:'Pz -1e-400' at line 28 of the file %F" + ReadsAsZero},
        FileCase{"SupportThatReadsAsZero",
                 CubeWith("uz 0", "uz 1e-400"),
                 {},
                 "FE exception:'uz 1e-400' at line 26 of the file %F" + ReadsAsZero},
        FileCase{"GlobalSupportThatReadsAsZero",
                 CubeWith("0 gdof", "1 gdof\n14 fixed 1e-400"),
                 {},
                 "FE exception:'fixed 1e-400' at line 20 of the file %F" + ReadsAsZero},
        FileCase{"GlobalLoadThatReadsAsZero",
                 CubeWith("0 gdof", "1 gdof\n14 loaded\n1e-400"),
                 {},
                 "FE exception:'loaded 1e-400' at line 21 of the file %F" + ReadsAsZero},
        FileCase{"ModulusThatReadsAsZero",
                 CubeWithMaterial("SolidIsotropic steel E 1e-400 nu 0.25"),
                 {},
                 "FE exception:material 'steel': 'E 1e-400' at line 16 of the file %F" +
                     ConstantBelowNormal(true)},
        FileCase{"RatioThatIsSubnormal",
                 CubeWithMaterial("SolidIsotropic steel E 1000\nnu 1e-320"),
                 {},
                 "FE exception:material 'steel': 'nu 1e-320' at line 17 of the file %F" +
                     ConstantBelowNormal(false)},
        FileCase{"OrthotropicModulusThatReadsAsZero",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy 0.2 nuyz 0.2 nuxz 0.2\nGxy 400\nGyz "
                             "-4e-999\nGxz 400"),
                 {},
                 "FE exception:material 'steel': 'Gyz -4e-999' at line 18 of the file %F" +
                     ConstantBelowNormal(true)},
        FileCase{"AnisotropicEntryThatReadsAsZero",
                 AnisotropicRows(4, 1, "1e-400"),
                 {},
                 "FE exception:material 'steel': entry (4,1) '1e-400' at line 21 of the file %F" +
                     ConstantBelowNormal(true)},
        FileCase{"CoordinateThatReadsAsZero",
                 CubeWith("0 0 1\n1 0 1", "0 0 1e-400\n1 0 1"),
                 {},
                 "FE exception:the z coordinate '1e-400' at line 8 of the file %F is below the "
                 "smallest normal double (2.22507e-308) and reads as 0, so the place it gives "
                 "loses its digits: write 0, or scale the model's units"},
        FileCase{"AtomCoordinateThatReadsAsZero",
                 CubeWith("0 atomtypes", "1 atomtypes\n1 Cu\n0.5 0.5\n1e-400"),
                 {},
                 "FE exception:the z coordinate '1e-400' at line 5 of the file %F is below the "
                 "smallest normal double (2.22507e-308) and reads as 0, so the place it gives "
                 "loses its digits: write 0, or scale the model's units"},
        // 0 written as 0, in any form, is 0.
        FileCase{
            "ZerosWrittenAsZero",
            Replaced(Replaced(CubeWith("0 0 0\n1 0 0", "-0 0.0 0e5\n1 0 0"), "uz 0", "uz -0e-400"),
                     "0 gdof", "1 gdof\n13 loaded +0.000e-999"),
            {},
            ""},
        FileCase{
            "ModulusAtTheBounds", CubeWithMaterial("SolidIsotropic steel E 1e100 nu 0.25"), {}, ""},
        // The one assignment leaves most of the beam's elements without a material.
        FileCase{"ElementsLeftWithoutMaterial",
                 BeamWithPartAssigned(),
                 {"Warning: 245 of the 256 elements have no material, the first element 11: the "
                  "assignment 'steel assignto 0-10' at line " +
                  std::to_string(LineOf(BeamWithPartAssigned(), "steel assignto")) +
                  " of the file %F gives its material only to the elements it lists, and the "
                  "native format reads one assignment; list every element there ('steel assignto "
                  "all'), or the solve is refused"},
                 ""},
        // One element left out is said as several are.
        FileCase{"OneElementLeftWithoutMaterial",
                 BeamAssignedTo("0-254"),
                 {"Warning: 1 of the 256 elements has no material, element 255: the assignment "
                  "'steel assignto 0-254' at line " +
                  AssignmentLine() +
                  " of the file %F gives its material only to the elements it lists, and the "
                  "native format reads one assignment; list every element there ('steel assignto "
                  "all'), or the solve is refused"},
                 ""},
        // The scan for the largest entry reaches the first and the last.
        FileCase{"AnisotropicLastEntryTooLarge",
                 AnisotropicRows(5, 5, "1e305"),
                 {},
                 "FE exception:material 'steel': the largest entry of the elasticity matrix, "
                 "(5,5) = 1e+305, is out of range (from 1e-100 to 1e100 in size: beyond it the "
                 "stiffness is not a finite, normal double), at line 22 of the file %F"},
        FileCase{"AnisotropicFirstEntryTooLarge",
                 AnisotropicRows(0, 0, "1e305"),
                 {},
                 "FE exception:material 'steel': the largest entry of the elasticity matrix, "
                 "(0,0) = 1e+305, is out of range (from 1e-100 to 1e100 in size: beyond it the "
                 "stiffness is not a finite, normal double), at line 17 of the file %F"},
        FileCase{"EmptyFile",
                 "",
                 {},
                 "FE exception: Title section expected at the begin of data file, instead of: "
                 "nothing (the file %F is empty)"},
        FileCase{"FileOfBlankLines",
                 "\n \t\n",
                 {},
                 "FE exception: Title section expected at the begin of data file, instead of: "
                 "nothing (the file %F holds only blanks and line ends)"}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Whatever the section at fault, a file read by name is named in the refusal.
TEST(NativeFaultPlaces, EveryFaultNamesTheFile)
{
  // Each pair is a piece of the cube and a faulty replacement, applied alone to a fresh copy, so
  // 'E 1000' can appear in two pairs. The pieces run from the title to the last load, and each
  // first piece must occur once in the cube for Replaced.
  const std::pair<const char*, const char*> faults[] = {
      {"title cube", "titel cube"},
      {"0 atomtypes", "x atomtypes"},
      {"8 nodes", "9 nodes"},
      {"Lagrange3D_8", "Lagrange3D_9"},
      {"0 1 2 3 4 5 6 7", "0 1 2 3 4 5 6 70"},
      {"E 1000", "Young 1000"},
      {"E 1000", "E 1e999"},
      {"steel assignto all", "iron assignto all"},
      {"assignto all", "assignto 1;2"},
      {"SkylineCholesky", "LU"},
      {"0 gdof", "1 gdof\n0 fix 1"},
      {"4 ndof", "5 ndof"},
      {"1 inplane x 0", "1 inplane w 0"},
      {"1 inplane x 0\nux 0", "1 nodal 99\nux 0"},
      {"Pz -0.25", "Pz"},
  };
  for (const auto& fault : faults)
  {
    // The trace shows which replacement a failure came from, since the loop runs every fault
    // within one test.
    SCOPED_TRACE(fault.second);
    const FileTree tree;
    const FileLoad load = LoadText(tree, CubeWith(fault.first, fault.second));
    // Only the phrase 'the file' followed by the path is required, not the rest of the message, so
    // the check holds whichever section refuses.
    EXPECT_NE(load.error.find("the file " + load.path), std::string::npos) << load.error;
  }
}

// What is still taken beside a value that is not: the other three top nodes keep their load.
TEST(NativeFaultPlaces, NodeOfNoElementLeavesTheOtherNodesLoaded)
{
  // Read from a stream with ReadNative, since only the project is inspected: the element 0 1 2 3 4
  // 5 6 6 leaves node 7 out.
  const NativeRead load = ReadNative(CubeWith("0 1 2 3 4 5 6 7", "0 1 2 3 4 5 6 6"));
  ASSERT_NE(load.project, nullptr);
  // Node 7 got no DOF at all, which is why its loads and supports were not taken.
  EXPECT_TRUE(load.project->nodes[7]->dofs.empty());
  for (unsigned n : {4u, 5u, 6u})
  {
    // Each remaining top node keeps exactly -0.25, so the quarter node 7 would have borne is
    // dropped, not spread over the other three, which would give -1/3 each.
    EXPECT_EQ(load.project->nodes[n]->FindDOF(2)->value, -0.25) << "node " << n;
  }
}

// One model that reads cleanly but whose Solve must throw; error is the expected what() text, with
// %F for the path.
struct SolveCase
{
  const char* name;
  std::string text;
  std::string error;
};

void PrintTo(const SolveCase& c, std::ostream* out)
{
  *out << c.name;
}

// Empty fixture; GetParam hands each test one SolveCase.
class NativeSolveFailure : public testing::TestWithParam<SolveCase>
{
};

// Read without a fault, these fail to solve; the message names what to change and where.
TEST_P(NativeSolveFailure, NamesTheCauseAndItsLine)
{
  const SolveCase& c = GetParam();
  const FileTree tree;
  const FileLoad load = LoadText(tree, c.text);
  // The ASSERTs end the test if the read already failed, so the message compared below can only
  // come from Solve, and a null project is never dereferenced.
  ASSERT_EQ(load.error, "");
  ASSERT_NE(load.project, nullptr);
  // A capture of its own, since LoadText's ended with that call; it spans the solve.
  CoutCapture capture;
  try
  {
    load.project->Solve();
    // Reached only if Solve returns, so a model that solves fails the case. Exceptions other than
    // CFEException are not caught here and gtest reports them.
    ADD_FAILURE() << "the model was solved";
  }
  catch (const CFEException& e)
  {
    EXPECT_EQ(e.what(), WithPath(c.error, load.path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Models, NativeSolveFailure,
    testing::Values(
        SolveCase{"ElementsWithoutMaterial", BeamWithPartAssigned(),
                  "FE exception:Cannot solve: element 11 has no material (245 of the 256 "
                  "elements have none): the assignment 'steel assignto 0-10' at line " +
                      std::to_string(LineOf(BeamWithPartAssigned(), "steel assignto")) +
                      " of the file %F gives its material only to the elements it lists, and "
                      "the native format reads one assignment: list every element there ('steel "
                      "assignto all')"},
        SolveCase{"OneElementWithoutMaterial", BeamAssignedTo("0-254"),
                  "FE exception:Cannot solve: element 255 has no material (1 of the 256 "
                  "elements has none): the assignment 'steel assignto 0-254' at line " +
                      AssignmentLine() +
                      " of the file %F gives its material only to the elements it lists, and "
                      "the native format reads one assignment: list every element there ('steel "
                      "assignto all')"},
        // A value of a global-DOF command is named with that command's line.
        SolveCase{"GlobalLoadThatOverflowsTheDisplacements",
                  Replaced(Replaced(Replaced(ReadData("cube_overflow.txt"), "0 gdof",
                                             "1 gdof\n14,17,20,23 loaded 1e308"),
                                    "4 ndof", "3 ndof"),
                           "\n1 inplane z 1\nPz 1e308", ""),
                  "FE exception:Solution is not finite: the displacements overflow a double, the "
                  "loads being too large for the stiffness: the largest load, Pz = 1e+308 at "
                  "line 20 of the file %F, bears on the material 'steel' (line 16), whose "
                  "elasticity matrix has entries of at most 1.2; scale the loads down or the "
                  "moduli up"},
        SolveCase{"GlobalSupportTimesThePenaltyOverflows",
                  CubeWith("0 gdof", "1 gdof\n18 fixed 1e305"),
                  "FE exception:Solution is not finite: the prescribed ux = 1e+305 at line 20 of "
                  "the file %F times the penalty 2.22222e+07 that holds it overflows a double "
                  "(the penalty is 1e5 times the largest diagonal entry of the stiffness); "
                  "prescribe a smaller displacement, or give the model in other units"},
        SolveCase{"LoadThatOverflowsTheDisplacements", ReadData("cube_overflow.txt"),
                  "FE exception:Solution is not finite: the displacements overflow a double, the "
                  "loads being too large for the stiffness: the largest load, Pz = 1e+308 at "
                  "line 28 of the file %F, bears on the material 'steel' (line 16), whose "
                  "elasticity matrix has entries of at most 1.2; scale the loads down or the "
                  "moduli up"},
        // Of two loads the larger is named, with the line that gave it.
        SolveCase{"LargerOfTwoLoads",
                  Replaced(ReadData("cube_overflow.txt"), "1 inplane z 1\nPz 1e308",
                           "2 inplane z 1\nPz 1e307\nPx -1e308"),
                  "FE exception:Solution is not finite: the displacements overflow a double, the "
                  "loads being too large for the stiffness: the largest load, Px = -1e+308 at "
                  "line 29 of the file %F, bears on the material 'steel' (line 16), whose "
                  "elasticity matrix has entries of at most 1.2; scale the loads down or the "
                  "moduli up"},
        SolveCase{"SupportTimesThePenaltyOverflows", CubeWith("uz 0", "uz 1e305"),
                  "FE exception:Solution is not finite: the prescribed uz = 1e+305 at line 26 of "
                  "the file %F times the penalty 2.22222e+07 that holds it overflows a double "
                  "(the penalty is 1e5 times the largest diagonal entry of the stiffness); "
                  "prescribe a smaller displacement, or give the model in other units"}),
    [](const testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

// The models of the data folder that solve, or whose solve fails for reasons of its own, load
// with no warning of what is above.
TEST(NativeFaultPlaces, GoodDataFilesLoadWithoutWarnings)
{
  // Every file is read from its text with ReadNative, and the trace names the file whose read
  // fails or warns; the list includes cube_overflow.txt, whose solve fails in NativeSolveFailure.
  for (const char* name :
       {"Lagrange3D_27_bar.txt", "Lagrange3D_64_bar.txt", "Serendip3D_20_bar.txt",
        "Serendip3D_32_bar.txt", "beam_16x4x4.txt", "cube_free_in_z.txt", "cube_load_1e3.txt",
        "cube_load_1e308.txt", "cube_overflow.txt", "cube_uniaxial.txt", "cube_unsupported.txt",
        "plate_Lagrange2D_4.txt"})
  {
    SCOPED_TRACE(name);
    const NativeRead load = ReadNative(ReadData(name));
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.warnings, std::vector<std::string>());
    EXPECT_NE(load.project, nullptr);
  }
}

} // namespace

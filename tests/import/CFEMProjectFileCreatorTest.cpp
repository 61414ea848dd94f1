/*
 * Tests the native-format reader by building a valid unit-cube model as nine text sections,
 * changing one section, and checking what the reader returns. ReadNative returns the project, the
 * progress text printed to cout, any warnings and the caught error text. CubeSections supplies the
 * model, CubeWith replaces one section, and Join concatenates the sections up to a chosen one,
 * which gives a truncated file when the later sections are dropped. Parameterized suites compare
 * exact exception messages for bad keywords, bad numbers, counts that disagree with their records,
 * and huge or NUL-bearing words. Other tests solve the cube, check node selectors and DOF
 * commands, and place atoms using a fixture that switches the working directory to one holding
 * atoms.dat. The last group covers LoadFromFile failing to open a file and reading a file from
 * disk.
 */
#include "import/CFEMProjectCreator.h"

#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CFE_Equation.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsLinear.h"
#include "fe/CSkyLineCholesky.h"
#include "tests/import/NativeRead.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/TemporaryName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The sections of a native file, in file order; cases replace one and may cut the rest.
enum Section
{
  Title,
  AtomTypes,
  Nodes,
  Elements,
  Materials,
  Assignment,
  Equation,
  GlobalDOFs,
  NodalDOFs,
  // Not a section itself: its value equals the number of sections, nine, so SectionCount - 1 is
  // NodalDOFs, the last index. The enumerators index the vector from CubeSections, so their order
  // must match it.
  SectionCount
};

// The unit cube in uniaxial compression: rollers on x = 0, y = 0 and z = 0, a load of 0.25 on
// each top node. Its displacements are exact for the 8-node element.
std::vector<std::string> CubeSections()
{
  return {"title cube",
          "0 atomtypes",
          "8 nodes\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1",
          "1 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 7",
          "1 mattypes\nSolidIsotropic steel E 1000 nu 0.25",
          "steel assignto all",
          "equation linear_elastostatic SkylineCholesky",
          "0 gdof",
          "4 ndof\n1 inplane x 0\nux 0\n1 inplane y 0\nuy 0\n1 inplane z 0\nuz 0\n"
          "1 inplane z 1\nPz -0.25"};
}

// The bound is inclusive, so last = c.section keeps the replaced section and drops only the ones
// after it. Every section, the last included, gets a trailing line feed; an empty replacement of
// the title with last = Title therefore yields the one-character text "\n".
std::string Join(const std::vector<std::string>& sections, int last = SectionCount - 1)
{
  std::string text;
  for (int i = 0; i <= last; ++i)
  {
    text += sections[i] + "\n";
  }
  return text;
}

// Returns the whole model with one section swapped and nothing cut, so every later section still
// follows the change.
std::string CubeWith(Section section, const std::string& replacement)
{
  std::vector<std::string> sections = CubeSections();
  sections[section] = replacement;
  return Join(sections);
}

// The tests dereference the result directly, so each cube node must carry kinds 0, 1 and 2. The
// solve test compares these with the x, y and z displacements.
CDOF* DOF(const CFEMProject1& project, std::size_t node, int kind)
{
  return project.nodes[node]->FindDOF(kind);
}

// The exact text the reader prints for the cube. Two tests compare it character for character, so
// any change to the progress messages must change it too. It ends without an OK after the nodal
// DOFs line.
const char* const CubeProgress = "\n\ntask title :cube\n"
                                 "OK\nreading nodes ...OK\nreading Elements...OK\n"
                                 "reading materials...OK\nreading mEquations...initializing...OK\n"
                                 "OK\nreading global DOFs...OK\nreading nodal DOFs...\n"
                                 "Data reading finished...\n";

TEST(NativeReader, ReadsTheCubeWithTheProgressText)
{
  const NativeRead r = ReadNative(Join(CubeSections()));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.output, CubeProgress);
  const CFEMProject1& p = *r.project;
  EXPECT_EQ(p.title, "cube");
  ASSERT_EQ(p.nodes.size(), 8u);
  for (unsigned i = 0; i < 8; ++i)
  {
    EXPECT_EQ(p.nodes[i]->number, i);
  }
  EXPECT_DOUBLE_EQ(p.nodes[6]->coordinates(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(p.nodes[6]->coordinates(2, 0), 1.0);
  ASSERT_EQ(p.elements.size(), 1u);
  ASSERT_EQ(p.shapeFunctions.size(), 1u);
  // The family word Lagrange3D_8 in the elemtypes line decides which shape-function class is
  // created.
  EXPECT_NE(dynamic_cast<CShapeFunctionsLagrange3D_8*>(p.shapeFunctions[0]), nullptr);
  auto* element = dynamic_cast<CFiniteElementIsoparametricSolid*>(p.elements[0]);
  ASSERT_NE(element, nullptr);
  // The element points at the project's shared shape-function object rather than holding a copy.
  EXPECT_EQ(element->shapeFunctions, p.shapeFunctions[0]);
  EXPECT_EQ(element->nodes[3], p.nodes[3]);
  ASSERT_EQ(p.materials.size(), 1u);
  EXPECT_EQ(element->material, p.materials.at("steel"));
  ASSERT_EQ(p.solvers.size(), 1u);
  EXPECT_NE(dynamic_cast<CSkyLineCholesky*>(p.solvers[0]), nullptr);
  ASSERT_EQ(p.equations.size(), 1u);
  // 8 nodes times 3 displacement kinds gives 24 equations, and the solver is sized to match.
  EXPECT_EQ(p.equations[0]->DOFs.size(), 24u);
  EXPECT_EQ(p.solvers[0]->GetSize(), 24u);
  // Rollers: node 0 is held in all three directions, node 6 in none.
  for (int kind = 0; kind < 3; ++kind)
  {
    EXPECT_TRUE(DOF(p, 0, kind)->fixed);
    EXPECT_FALSE(DOF(p, 6, kind)->fixed);
  }
  // Node 5 is (1, 0, 1). It lies in the plane y = 0, so the second roller command fixes its uy.
  EXPECT_TRUE(DOF(p, 5, 1)->fixed);
  // Node 6 lies in the plane z = 1, so Pz -0.25 becomes its value while it stays free. Its x value
  // is left at 0.
  EXPECT_DOUBLE_EQ(DOF(p, 6, 2)->value, -0.25);
  EXPECT_DOUBLE_EQ(DOF(p, 6, 0)->value, 0.0);
}

TEST(NativeReader, SolvedCubeHasTheUniaxialDisplacements)
{
  NativeRead r = ReadNative(Join(CubeSections()));
  ASSERT_EQ(r.error, "");
  {
    // The capture is scoped so that only the solver's console output is swallowed.
    CoutCapture quiet;
    r.project->Solve();
  }
  // Four top nodes each carry 0.25, a total of 1 on a unit area. The stress of 1 divided by E =
  // 1000 gives a strain of -1e-3.
  const double shortening = -1e-3; // stress 1 over E 1000
  // The lateral strain is nu times the axial one, 0.25 × 1e-3. It is positive because a compressed
  // block widens.
  const double widening = 0.25e-3; // nu times the shortening
  for (std::size_t i = 0; i < 8; ++i)
  {
    const CDenseMatrix& x = r.project->nodes[i]->coordinates;
    // The rollers hold the three origin planes, so each displacement is the strain times the
    // coordinate. For node 6 at (1, 1, 1) that is (0.25e-3, 0.25e-3, -1e-3). The 1e-12 tolerance
    // relies on the 8-node element reproducing this linear field exactly.
    EXPECT_NEAR(DOF(*r.project, i, 0)->solution, widening * x(0, 0), 1e-12) << "node " << i;
    EXPECT_NEAR(DOF(*r.project, i, 1)->solution, widening * x(1, 0), 1e-12) << "node " << i;
    EXPECT_NEAR(DOF(*r.project, i, 2)->solution, shortening * x(2, 0), 1e-12) << "node " << i;
  }
}

TEST(NativeReader, CarriageReturnLineEndsReadAsLineFeeds)
{
  std::string text = Join(CubeSections());
  std::string crlf;
  // Puts a '\r' before every '\n', turning each LF line end into CRLF.
  for (char c : text)
  {
    if (c == '\n')
    {
      crlf += '\r';
    }
    crlf += c;
  }
  const NativeRead lf = ReadNative(text);
  const NativeRead cr = ReadNative(crlf);
  ASSERT_EQ(cr.error, "");
  // Equal progress text shows that no '\r' survives into the echoed title or any message, and the
  // title check confirms "cube" carries no trailing '\r'.
  EXPECT_EQ(cr.output, lf.output);
  EXPECT_EQ(cr.project->title, "cube");
  ASSERT_EQ(cr.project->nodes.size(), 8u);
  ASSERT_EQ(cr.project->equations[0]->DOFs.size(), 24u);
  for (std::size_t i = 0; i < 24; ++i)
  {
    // Each of the 24 DOFs must get the same fixed flag and value from both texts.
    EXPECT_EQ(cr.project->equations[0]->DOFs[i]->fixed, lf.project->equations[0]->DOFs[i]->fixed);
    EXPECT_EQ(cr.project->equations[0]->DOFs[i]->value, lf.project->equations[0]->DOFs[i]->value);
  }
}

struct FaultCase
{
  const char* name;
  Section section;
  const char* replacement;
  // Drops the sections after the replaced one (a truncated file).
  bool cut;
  // Expected text after the "FE exception:" prefix. Some messages begin with a space, and the
  // prefix is joined to them without one.
  std::string message;
};

class NativeReaderFault : public testing::TestWithParam<FaultCase>
{
};

TEST_P(NativeReaderFault, ThrowsTheSectionError)
{
  const FaultCase& c = GetParam();
  std::vector<std::string> sections = CubeSections();
  sections[c.section] = c.replacement;
  // For a cut case the file ends right after the replaced section. For any other case every
  // section is joined.
  const NativeRead r = ReadNative(Join(sections, c.cut ? c.section : SectionCount - 1));
  EXPECT_EQ(r.error, std::string("FE exception:") + c.message);
}

// A shared prefix. It names Nodes even when the file ends inside atomtypes, as AtomHeaderAtEnd and
// AtomPositionsCut expect, and the section-specific detail follows after "; ".
const std::string EndOfNodes =
    " Unexpected end of file: declared number of Nodes is inconsistent with Nodes data";

INSTANTIATE_TEST_SUITE_P(
    Sections, NativeReaderFault,
    testing::Values(
        FaultCase{"EmptyFile", Title, "", true,
                  " Title section expected at the begin of data file, instead of: nothing (the "
                  "file holds only blanks and line ends)"},
        FaultCase{"TitleMisspelt", Title, "titel cube", false,
                  " Title section expected at the begin of data file, instead of:titel at line 1 "
                  "of the file"},
        FaultCase{"AtomTypesKeyword", AtomTypes, "0 atomtype", false,
                  " atomtypes section expected at the begin of data file, instead of:atomtype at "
                  "line 2 of the file"},
        FaultCase{"AtomHeaderAtEnd", AtomTypes, "1 atomtypes 2 Xx", true,
                  EndOfNodes + std::string("; the file ends after line 2 (inside the atomtypes "
                                           "section, which declares 1 atom-type group)")},
        FaultCase{"AtomPositionsCut", AtomTypes, "1 atomtypes 2 Xx 0 0 0 1", true,
                  EndOfNodes + std::string("; the file ends after line 2 (inside the atomtypes "
                                           "section, which declares 1 atom-type group)")},
        FaultCase{"NodesKeyword", Nodes, "8 node", false,
                  " Nodes section expected at the begin of data file, instead of:node at line 3 of "
                  "the file"},
        FaultCase{"NodesCut", Nodes, "3 nodes\n0 0 0\n1 0 0\n0 1", true,
                  EndOfNodes + std::string("; the file ends after line 6")},
        FaultCase{"EndRightAfterTheNodes", Nodes, "2 nodes\n0 0 0\n1 0 0", true,
                  "elemtypes section expected instead of:nodes at line 3 of the file; the file "
                  "ends after line 5"},
        FaultCase{"NodeCountFarTooLargeForTheFile", Nodes, "4000000000 nodes\n0 0 0\n1 0 0", true,
                  EndOfNodes + std::string("; the file ends after line 5")},
        FaultCase{"ElemtypesKeyword", Elements, "1 elemtype", false,
                  "elemtypes section expected instead of:elemtype at line 12 of the file"},
        FaultCase{"UnknownFamily", Elements, "1 elemtypes\n1 Lagrange3D_9 IsoparametricSolid\n0",
                  false, "Unknown shape functions type:Lagrange3D_9 at line 13 of the file"},
        FaultCase{"UnknownElementType", Elements,
                  "1 elemtypes\n1 Lagrange3D_8 Solid\n0 1 2 3 4 5 6 7", false,
                  "Unknown finite element type:Solid at line 13 of the file"},
        FaultCase{"NodeIndexAtNodeCount", Elements,
                  "1 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 8", false,
                  "element node index out of range:8 at line 14 of the file"},
        FaultCase{"ElementIndicesCut", Elements,
                  "1 elemtypes\n2 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 7\n0 1 2", true,
                  "elemtypes section declares 1 element group, but the file ends inside its data "
                  "after line 15"},
        FaultCase{"MattypesKeyword", Materials, "1 materials", false,
                  "mattypes section expected instead of:materials at line 15 of the file"},
        FaultCase{"UnknownMaterialType", Materials, "1 mattypes\nSolidIso steel E 1 nu 0", false,
                  "unknown material type:SolidIso at line 16 of the file"},
        FaultCase{
            "UnknownIsotropicConstant", Materials, "1 mattypes\nSolidIsotropic steel E 1 G 0",
            false,
            "unknown material constant :G for material :SolidIsotropic at line 16 of the file"},
        FaultCase{
            "UnknownOrthotropicConstant", Materials,
            "1 mattypes\nSolidOrtotropic wood Ex 1 Ey 1 Ez 1 nuxy 0 nuyz 0 nuzx 0", false,
            "unknown material constant :nuzx for material :SolidOrtotropic at line 16 of the file"},
        FaultCase{"MaterialValuesCut", Materials, "1 mattypes\nSolidIsotropic steel E 1000 nu",
                  true,
                  "mattypes section declares 1 material, but the file ends inside its data after "
                  "line 16"},
        FaultCase{"AnisotropicMatrixCut", Materials, "1 mattypes\nSolidAnisotropic rock 1 2 3",
                  true,
                  "mattypes section declares 1 material, but the file ends inside its data after "
                  "line 16"},
        FaultCase{"UnknownMaterialName", Assignment, "iron assignto all", false,
                  "Unknown material :iron at line 17 of the file"},
        FaultCase{"AssigntoMisspelt", Assignment, "steel assign all", false,
                  "assignmat section expected instead of:assign at line 17 of the file"},
        FaultCase{"AssignmentListMalformed", Assignment, "steel assignto 0;1", false,
                  "malformed list :0;1 at line 17 of the file"},
        FaultCase{"AssignmentListOutOfRange", Assignment, "steel assignto 0-1", false,
                  "index out of range in list :0-1 at line 17 of the file"},
        FaultCase{"EquationKeyword", Equation, "equations linear_elastostatic SkylineCholesky",
                  false, "assignmat section expected instead of:equations at line 18 of the file"},
        FaultCase{"UnknownEquationType", Equation, "equation nonlinear SkylineCholesky", false,
                  "Unknown equation type :nonlinear at line 18 of the file"},
        FaultCase{"UnknownMatrixType", Equation, "equation linear_elastostatic Dense", false,
                  "Unknown matrix type :Dense at line 18 of the file"},
        FaultCase{"EndAfterEquation", Equation, "equation linear_elastostatic SkylineCholesky",
                  true,
                  "gdof section expected instead of:SkylineCholesky at line 18 of the file; the "
                  "file ends after line 18"},
        FaultCase{"GdofKeywordWithCount", GlobalDOFs, "1 gdofs\n0 fixed 0", false,
                  "gdof section expected instead of:gdofs at line 19 of the file"},
        FaultCase{"UnknownDOFSubcommand", GlobalDOFs, "1 gdof\n0 free 0", false,
                  "unknown DOF subcommand :free at line 20 of the file"},
        FaultCase{"GdofListOutOfRange", GlobalDOFs, "1 gdof\n24 fixed 0", false,
                  "index out of range in list :24 at line 20 of the file"},
        FaultCase{
            "GdofCommandCut", GlobalDOFs, "2 gdof\n0 fixed 0\n1 fixed", true,
            "gdof section declares 2 commands, but the file ends inside its data after line 21"},
        FaultCase{"EndAfterGdof", GlobalDOFs, "0 gdof", true,
                  "ndof section expected instead of:gdof at line 19 of the file; the file ends "
                  "after line 19"},
        FaultCase{"NdofKeywordWithCount", NodalDOFs, "1 ndofs\n1 nodal 0\nux 0", false,
                  "ndof section expected instead of:ndofs at line 20 of the file"},
        FaultCase{"UnknownSelector", NodalDOFs, "1 ndof\n1 nodes 0\nux 0", false,
                  "unknown node selection parameter :nodes at line 21 of the file"},
        FaultCase{"UnknownPlane", NodalDOFs, "1 ndof\n1 inplane w 0\nux 0", false,
                  "unknown plane name :w at line 21 of the file"},
        FaultCase{"UnknownLine", NodalDOFs, "1 ndof\n1 inline zx 0 0\nux 0", false,
                  "unknown line typename :zx at line 21 of the file"},
        FaultCase{"NodalListOutOfRange", NodalDOFs, "1 ndof\n1 nodal 8\nux 0", false,
                  "index out of range in list :8 at line 21 of the file"},
        FaultCase{
            "DOFLinesCut", NodalDOFs, "1 ndof\n3 nodal 0\nux 0\nuy", true,
            "ndof section declares 1 command, but the file ends inside its data after line 23"},
        FaultCase{"NdofCountOfStaleCommands", NodalDOFs, "1000000 ndof\n1 nodal 0\nux 0", false,
                  "ndof section declares 1000000 commands, but the file ends inside its data after "
                  "line 22"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A token that is not a number where one is expected is named with its section; the end of the
// file and a section's word where a record was expected give the section errors above.
INSTANTIATE_TEST_SUITE_P(
    BadNumbers, NativeReaderFault,
    testing::Values(
        FaultCase{"AtomTypesCount", AtomTypes, "x atomtypes", false,
                  "bad number :x in section :atomtypes at line 2 of the file"},
        FaultCase{"AtomTypesCountMissing", AtomTypes, "atomtypes", false,
                  "bad number :atomtypes in section :atomtypes at line 2 of the file"},
        FaultCase{"AtomGroupCount", AtomTypes, "1 atomtypes\nmany H\n0 0 0", false,
                  "bad number :many in section :atomtypes at line 3 of the file"},
        FaultCase{"AtomPosition", AtomTypes, "1 atomtypes\n1 H\n0 y 0", false,
                  "bad number :y in section :atomtypes at line 4 of the file"},
        FaultCase{"NodeCount", Nodes, "eight nodes", false,
                  "bad number :eight in section :nodes at line 3 of the file"},
        FaultCase{"NegativeNodeCount", Nodes, "-1 nodes", false,
                  "bad number :-1 in section :nodes at line 3 of the file"},
        FaultCase{"NodeCoordinateNotANumber", Nodes, "2 nodes\n0 0 0\n1 zero 0", false,
                  "bad number :zero in section :nodes at line 5 of the file"},
        FaultCase{"NodeCoordinateWithTrailingLetter", Nodes, "2 nodes\n0 0 0\n1x 0 0", false,
                  "bad number :1x in section :nodes at line 5 of the file"},
        FaultCase{"NodeCoordinateOutOfRange", Nodes, "2 nodes\n0 0 0\n1e400 0 0", false,
                  "bad number :1e400 in section :nodes at line 5 of the file"},
        FaultCase{"NodeCoordinateNotFinite", Nodes, "2 nodes\n0 0 0\n1 nan 0", false,
                  "bad number :nan in section :nodes at line 5 of the file"},
        FaultCase{"NodeCountLargerThanTheNodes", Nodes, "4000000000 nodes\n0 0 0\n1 0 0", false,
                  "nodes section declares 4000000000 nodes, but its data do not fit that count: "
                  "'elemtypes' stands at line 6 of the file"},
        FaultCase{"ElementGroupCount", Elements,
                  "1 elemtypes\none Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 7", false,
                  "bad number :one in section :elemtypes at line 13 of the file"},
        FaultCase{"ElementNodeIndex", Elements,
                  "1 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 x", false,
                  "bad number :x in section :elemtypes at line 14 of the file"},
        FaultCase{"NegativeElementNodeIndex", Elements,
                  "1 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 -7", false,
                  "bad number :-7 in section :elemtypes at line 14 of the file"},
        FaultCase{"MaterialCount", Materials, "one mattypes\nSolidIsotropic steel E 1 nu 0", false,
                  "bad number :one in section :mattypes at line 15 of the file"},
        FaultCase{"IsotropicConstant", Materials, "1 mattypes\nSolidIsotropic steel E 1e3x nu 0.25",
                  false, "bad number :1e3x in section :mattypes at line 16 of the file"},
        FaultCase{"IsotropicConstantMissing", Materials, "1 mattypes\nSolidIsotropic steel E 1 nu",
                  false, "bad number :steel in section :mattypes at line 17 of the file"},
        FaultCase{"AnisotropicEntry", Materials, "1 mattypes\nSolidAnisotropic rock 1 2 three",
                  false, "bad number :three in section :mattypes at line 16 of the file"},
        FaultCase{"GdofCount", GlobalDOFs, "x gdof", false,
                  "bad number :x in section :gdof at line 19 of the file"},
        FaultCase{"GdofValue", GlobalDOFs, "1 gdof\n0 fixed zero", false,
                  "bad number :zero in section :gdof at line 20 of the file"},
        FaultCase{"NdofCount", NodalDOFs, "x ndof", false,
                  "bad number :x in section :ndof at line 20 of the file"},
        FaultCase{"NdofLineCount", NodalDOFs, "1 ndof\nx nodal 0\nux 0", false,
                  "bad number :x in section :ndof at line 21 of the file"},
        FaultCase{"NdofValue", NodalDOFs, "1 ndof\n1 nodal 0\nux small", false,
                  "bad number :small in section :ndof at line 22 of the file"},
        FaultCase{"NearestNodePoint", NodalDOFs, "1 ndof\n1 nearest_node 0 0 z\nux 0", false,
                  "bad number :z in section :ndof at line 21 of the file"},
        FaultCase{"InplaneCoordinate", NodalDOFs, "1 ndof\n1 inplane z low\nuz 0", false,
                  "bad number :low in section :ndof at line 21 of the file"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Counts that disagree with their records, and words that a message must not copy whole.
struct MessageCase
{
  const char* name;
  Section section;
  // A std::string rather than a const char*, so a replacement can hold an embedded NUL and a
  // megabyte word. A C string would end at the NUL.
  std::string replacement;
  std::string message;
};

// Google Test prints a parameter through PrintTo, and printing only the name keeps megabyte
// replacements out of failure output.
void PrintTo(const MessageCase& c, std::ostream* out)
{
  *out << c.name;
}

class NativeReaderMessage : public testing::TestWithParam<MessageCase>
{
};

TEST_P(NativeReaderMessage, SaysWhatIsWrong)
{
  const MessageCase& c = GetParam();
  // Message cases are never cut; every section after the changed one is still present.
  const NativeRead r = ReadNative(CubeWith(c.section, c.replacement));
  EXPECT_EQ(r.error, "FE exception:" + c.message);
}

// 1 << 20 gives 1048576 copies of 'w'.
const std::string MegabyteWord(1 << 20, 'w');
// Messages quote a long word as its first 80 characters, followed by its full length.
const std::string QuotedMegabyteWord = std::string(80, 'w') + "... (1048576 characters)";
// Built with a count, since a "\0" literal would end the string at once. Messages render the byte
// as the escape \x00.
const std::string Nul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Messages, NativeReaderMessage,
    testing::Values(
        // The last node takes the count of the element groups, whose keyword then stands where
        // their count should.
        MessageCase{"NodeLineShort", Nodes, "3 nodes\n0 0 0\n1 0\n0 1 0",
                    "nodes section declares 3 nodes, but its data do not fit that count: "
                    "'elemtypes' stands at line 7 of the file"},
        MessageCase{"NodeLineLong", Nodes, "2 nodes\n0 0 0\n1 0 0 5",
                    "nodes section declares 2 nodes, but its data do not fit that count: '1' "
                    "stands at line 6 of the file"},
        MessageCase{"NodeCountOneTooHigh", Nodes,
                    "9 nodes\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1",
                    "nodes section declares 9 nodes, but its data do not fit that count: "
                    "'elemtypes' stands at line 12 of the file"},
        MessageCase{"NodeCountOneTooLow", Nodes,
                    "7 nodes\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1",
                    "nodes section declares 7 nodes, but its data do not fit that count: '1' "
                    "stands at line 11 of the file"},
        MessageCase{"AtomGroupCountOneTooHigh", AtomTypes, "1 atomtypes",
                    "atomtypes section declares 1 atom-type group, but its data do not fit that "
                    "count: 'nodes' stands at line 3 of the file"},
        MessageCase{"AtomPositionShort", AtomTypes, "1 atomtypes\n1 H\n0 0",
                    "atomtypes section declares 1 atom-type group, but its data do not fit that "
                    "count: 'nodes' stands at line 5 of the file"},
        MessageCase{"ElementGroupCountOneTooHigh", Elements,
                    "2 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 7",
                    "elemtypes section declares 2 element groups, but its data do not fit that "
                    "count: 'mattypes' stands at line 15 of the file"},
        MessageCase{"ElementIndicesShort", Elements,
                    "1 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6",
                    "elemtypes section declares 1 element group, but its data do not fit that "
                    "count: 'mattypes' stands at line 15 of the file"},
        MessageCase{"MaterialCountOneTooHigh", Materials,
                    "2 mattypes\nSolidIsotropic steel E 1000 nu 0.25",
                    "mattypes section declares 2 materials, but its data do not fit that count: "
                    "'assignto' stands at line 17 of the file"},
        MessageCase{"GdofCountOneTooHigh", GlobalDOFs, "1 gdof",
                    "gdof section declares 1 command, but its data do not fit that count: 'ndof' "
                    "stands at line 20 of the file"},
        // A genuinely bad number stays a bad number.
        MessageCase{"NumberWithTrailingLetters", Nodes, "2 nodes\n0 0 0\n1.5x 0 0",
                    "bad number :1.5x in section :nodes at line 5 of the file"},
        MessageCase{"MegabyteCoordinate", Nodes, "2 nodes\n0 0 0\n" + MegabyteWord + " 0 0",
                    "bad number :" + QuotedMegabyteWord +
                        " in section :nodes at line 5 of the file"},
        MessageCase{"NulInCoordinate", Nodes, "2 nodes\n0 0 0\n1" + Nul + "5 0 0",
                    "bad number :1\\x005 in section :nodes at line 5 of the file"},
        MessageCase{"MegabyteTitleKeyword", Title, MegabyteWord + " cube",
                    " Title section expected at the begin of data file, instead of:" +
                        QuotedMegabyteWord + " at line 1 of the file"},
        MessageCase{"NulInKeyword", Elements, "1 elem" + Nul + "types",
                    "elemtypes section expected instead of:elem\\x00types at line 12 of the file"},
        MessageCase{"MegabyteFamilyName", Elements,
                    "1 elemtypes\n1 " + MegabyteWord + " IsoparametricSolid\n0 1 2 3 4 5 6 7",
                    "Unknown shape functions type:" + QuotedMegabyteWord +
                        " at line 13 of the file"},
        MessageCase{"NulInMaterialType", Materials, "1 mattypes\nSolid" + Nul + " steel E 1 nu 0",
                    "unknown material type:Solid\\x00 at line 16 of the file"},
        MessageCase{"NulInAssignmentList", Assignment, "steel assignto 0" + Nul,
                    "malformed list :0\\x00 at line 17 of the file"},
        MessageCase{"MegabyteSelector", NodalDOFs, "1 ndof\n1 " + MegabyteWord + " 0\nux 0",
                    "unknown node selection parameter :" + QuotedMegabyteWord +
                        " at line 21 of the file"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// A coordinate written as 0 reads as the stream reads it, its sign kept; one written as not 0
// that underflows to 0 or to a subnormal would move its node without a word, and is refused
// at its line, quoted as written.
TEST(NativeReader, CoordinatesThatUnderflowAreRefusedAndZerosRead)
{
  // Three zeros written three ways: 0e-400 is a zero mantissa, so it is a zero rather than an
  // underflow; -0 keeps its negative sign; +0.0 is a plain zero.
  const NativeRead zeros = ReadNative(
      CubeWith(Nodes, "8 nodes\n0e-400 -0 +0.0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1"));
  ASSERT_EQ(zeros.error, "");
  const CDenseMatrix& x = zeros.project->nodes[0]->coordinates;
  EXPECT_EQ(x(0, 0), 0.0);
  EXPECT_FALSE(std::signbit(x(0, 0)));
  EXPECT_EQ(x(1, 0), 0.0);
  EXPECT_TRUE(std::signbit(x(1, 0)));
  EXPECT_EQ(x(2, 0), 0.0);
  // 2.22507e-308 is the smallest normal double, DBL_MIN, printed to six significant digits.
  const std::string Below = " is below the smallest normal double (2.22507e-308)";
  const std::string Lost =
      ", so the place it gives loses its digits: write 0, or scale the model's units";
  const struct
  {
    const char* node;
    std::string error;
  } refused[] = {
      {"1e-400 0 0",
       "the x coordinate '1e-400' at line 4 of the file" + Below + " and reads as 0" + Lost},
      {"0 -1e-400 0",
       "the y coordinate '-1e-400' at line 4 of the file" + Below + " and reads as 0" + Lost},
      {"0 0\n1e-310", "the z coordinate '1e-310' at line 5 of the file" + Below + Lost},
      {"0 0 0.000001e-303",
       "the z coordinate '0.000001e-303' at line 4 of the file" + Below + Lost},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.node);
    const NativeRead r =
        ReadNative(CubeWith(Nodes, std::string("8 nodes\n") + c.node +
                                       "\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1"));
    EXPECT_EQ(r.error, "FE exception:" + c.error);
  }
}

// What cannot be opened is refused before any reading, with the system's reason.
TEST(CFEMProjectFileCreator, FilesThatCannotBeOpenedAreRefusedWithTheReason)
{
  std::string pattern = TemporaryName("korvan-native");
  // mkdtemp rewrites the pattern in place with the created directory's name, which is why the
  // mutable data() of the string is passed.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern;
  const std::string locked = folder + "/locked.txt";
  {
    std::ofstream out(locked);
    out << Join(CubeSections());
  }
  // Mode 0 takes every permission away from the owner, group and others.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  struct Case
  {
    std::string path;
    std::string message;
  };
  // Each message is "Cannot open", the path, and the system's text for the error: no such file, or
  // a directory.
  std::vector<Case> cases = {
      {folder + "/missing.txt",
       "Cannot open " + folder + "/missing.txt: No such file or directory"},
      {folder, "Cannot open " + folder + ": Is a directory"},
  };
  // Root reads any file.
  if (geteuid() != 0)
  {
    // Skipped under root, which can open the file despite mode 0.
    cases.push_back({locked, "Cannot open " + locked + ": Permission denied"});
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    CoutCapture capture;
    // A fresh creator for each case, so a project deleted by one failure does not carry into the
    // next.
    CFEMProjectFileCreator creator;
    try
    {
      creator.LoadFromFile(c.path);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(e.what(), c.message);
    }
    // A refused open leaves no project behind.
    EXPECT_EQ(creator.GetProject(), nullptr);
    EXPECT_EQ(capture.Text(), "") << "nothing was read";
  }
  // Removing a file depends on the directory's permissions, not the file's, so mode 0 does not
  // block the clean-up.
  std::remove(locked.c_str());
  rmdir(folder.c_str());
}

TEST(NativeReader, NearestNodeWithoutNodesIsAnError)
{
  std::vector<std::string> s = CubeSections();
  s[Nodes] = "0 nodes";
  s[Elements] = "0 elemtypes";
  s[NodalDOFs] = "1 ndof\n1 nearest_node 0 0 0\nux 0";
  const NativeRead r = ReadNative(Join(s));
  EXPECT_EQ(r.error,
            "FE exception:nearest_node selection in a model without nodes at line 11 of the file");
}

TEST(NativeReader, CountsOfZeroAreAccepted)
{
  std::vector<std::string> s = CubeSections();
  s[Nodes] = "0 nodes";
  s[Elements] = "0 elemtypes";
  // After a count of 0 the keyword is only checked for a warning; any word is accepted and the
  // section reads as empty.
  s[GlobalDOFs] = "0 anything";
  s[NodalDOFs] = "0 whatever";
  const NativeRead r = ReadNative(Join(s));
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.project->nodes.empty());
  EXPECT_TRUE(r.project->elements.empty());
  // The material is still created and stored even though "assignto all" has no element to assign
  // it to.
  EXPECT_EQ(r.project->materials.size(), 1u);
  ASSERT_EQ(r.project->equations.size(), 1u);
  EXPECT_TRUE(r.project->equations[0]->DOFs.empty());
  // "all" names every element there is, none here: nothing was dropped. The empty DOF sections
  // take any keyword, and a word that is not theirs is said.
  EXPECT_EQ(r.warnings,
            (std::vector<std::string>{
                "Warning: the word 'anything' at line 9 of the file stands where the keyword gdof "
                "is expected; the section is read as empty",
                "Warning: the word 'whatever' at line 10 of the file stands where the keyword ndof "
                "is expected; the section is read as empty"}));
}

TEST(NativeReader, EmptyElementGroupAddsItsFamilyWhateverItsTypeWord)
{
  // A group that declares 0 elements still creates its shape functions, at index 0. Its unknown
  // element type word NoSuchElement raises no error, because no element of that type is built.
  const NativeRead r = ReadNative(CubeWith(
      Elements, "2 elemtypes\n0 Lagrange3D_4 NoSuchElement\n1 Lagrange3D_8 IsoparametricSolid\n"
                "0 1 2 3 4 5 6 7"));
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project->shapeFunctions.size(), 2u);
  EXPECT_NE(dynamic_cast<CShapeFunctionsLagrange3D_4*>(r.project->shapeFunctions[0]), nullptr);
  ASSERT_EQ(r.project->elements.size(), 1u);
  // The one element comes from the second group, so it points at the second shape-function object.
  EXPECT_EQ(static_cast<CFiniteElementIsoparametric*>(r.project->elements[0])->shapeFunctions,
            r.project->shapeFunctions[1]);
}

struct MaterialCase
{
  const char* name;
  const char* materials;
  double E;
  double nu;
};

class NativeReaderIsotropic : public testing::TestWithParam<MaterialCase>
{
};

TEST_P(NativeReaderIsotropic, TakesTheConstantsItNames)
{
  const NativeRead r = ReadNative(CubeWith(Materials, GetParam().materials));
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project->materials.size(), 1u);
  const CMaterial* material = r.project->materials.at("steel");
  // Built directly from E and nu, so the 36 entries of the 6 × 6 elasticity matrix can be compared
  // with those the reader builds.
  const CMaterialSolidIsotropic expected(GetParam().E, GetParam().nu);
  // -1 is a sentinel, so a GetConstant that returned true without writing would show up as a
  // mismatch.
  double E = -1.0;
  double nu = -1.0;
  ASSERT_TRUE(material->GetConstant("E", E));
  ASSERT_TRUE(material->GetConstant("nu", nu));
  EXPECT_EQ(E, GetParam().E);
  EXPECT_EQ(nu, GetParam().nu);
  for (unsigned i = 0; i < 36; ++i)
  {
    EXPECT_DOUBLE_EQ(material->D[i], expected.D[i]) << "entry " << i;
  }
  EXPECT_EQ(r.project->elements[0]->material, material);
}

// In LaterMaterialReplacesEarlier both materials are named steel. The map keeps one entry, holding
// the later E = 7 and nu = 0.2.
INSTANTIATE_TEST_SUITE_P(
    Constants, NativeReaderIsotropic,
    testing::Values(
        MaterialCase{"EThenNu", "1 mattypes\nSolidIsotropic steel E 1000 nu 0.25", 1000, 0.25},
        MaterialCase{"NuThenE", "1 mattypes\nSolidIsotropic steel nu 0.25 E 1000", 1000, 0.25},
        MaterialCase{"LaterMaterialReplacesEarlier",
                     "2 mattypes\nSolidIsotropic steel E 1 nu 0.1\nSolidIsotropic steel E 7 nu 0.2",
                     7, 0.2}),
    [](const testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

TEST(NativeReader, OrthotropicConstantsGoToTheirOwnPositions)
{
  const NativeRead r = ReadNative(CubeWith(
      Materials, "1 mattypes\nSolidOrtotropic steel Gxz 9 Gyz 8 Gxy 7 nuxz 0.1 nuyz 0.2 nuxy 0.3 "
                 "Ez 3 Ey 2 Ex 1"));
  ASSERT_EQ(r.error, "");
  // The constants are given in the file in reverse order. The constructor takes Ex, Ey, Ez, nuxy,
  // nuyz, nuxz, Gxy, Gyz, Gxz, so the reader must map each name to its own slot, whatever the
  // order.
  const CMaterialSolidOrthotropic expected(1, 2, 3, 0.3, 0.2, 0.1, 7, 8, 9);
  const CMaterial* material = r.project->materials.at("steel");
  EXPECT_EQ(material->constants, expected.constants);
  for (unsigned i = 0; i < 36; ++i)
  {
    EXPECT_DOUBLE_EQ(material->D[i], expected.D[i]) << "entry " << i;
  }
}

// The matrix is taken row by row: a matrix that is not symmetric is refused, naming which
// entry stands where; a symmetric one is kept entry for entry.
TEST(NativeReader, AnisotropicMatrixIsReadRowByRow)
{
  std::string values;
  std::string symmetric;
  for (int r = 0; r < 6; ++r)
  {
    for (int c = 0; c < 6; ++c)
    {
      // Entry (r, c) is 10r + c + 1, so (0, 1) = 2 and (1, 0) = 11. That is the first pair in row
      // order that differs, and the one the refusal names.
      values += " " + std::to_string(10 * r + c + 1);
      // Off the diagonal r + c + 1 is the same for (r, c) and (c, r); the diagonal gets 100 + r so
      // each diagonal entry is distinct.
      symmetric += " " + std::to_string(r == c ? 100 + r : r + c + 1);
    }
  }
  const NativeRead refused =
      ReadNative(CubeWith(Materials, "1 mattypes\nSolidAnisotropic steel" + values));
  EXPECT_EQ(refused.error,
            "FE exception:material 'steel': the elasticity matrix is not "
            "symmetric: entry (0,1) = 2 but entry (1,0) = 11, at line 16 of the file");
  const NativeRead r =
      ReadNative(CubeWith(Materials, "1 mattypes\nSolidAnisotropic steel" + symmetric));
  ASSERT_EQ(r.error, "");
  const CMaterial* material = r.project->materials.at("steel");
  // From the symmetric pattern, D(0, 1) = 0 + 1 + 1 = 2, D(4, 4) = 100 + 4 and D(5, 4) = 5 + 4 + 1
  // = 10.
  EXPECT_DOUBLE_EQ(material->D(0, 1), 2.0);
  EXPECT_DOUBLE_EQ(material->D(4, 4), 104.0);
  EXPECT_DOUBLE_EQ(material->D(5, 4), 10.0);
  // A matrix given entry by entry records no named constants.
  EXPECT_TRUE(material->constants.empty());
}

TEST(NativeReader, AssignmentLeavesUnselectedElementsWithoutMaterial)
{
  std::vector<std::string> s = CubeSections();
  // Two elements over the same eight nodes; the assignment list then picks element 1 only.
  s[Elements] = "1 elemtypes\n2 Lagrange3D_8 IsoparametricSolid\n0 1 2 3 4 5 6 7\n0 1 2 3 4 5 6 7";
  s[Assignment] = "steel assignto 1";
  const NativeRead r = ReadNative(Join(s));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.project->elements[0]->material, nullptr);
  EXPECT_EQ(r.project->elements[1]->material, r.project->materials.at("steel"));
}

TEST(NativeReader, GlobalDOFCommandsFixAndLoadByEquationNumber)
{
  std::vector<std::string> s = CubeSections();
  // Indices are equation numbers into equations[0]->DOFs, with ranges and commas allowed. The
  // commands apply in order: 0–2 and 6–23 are fixed at 0.5, 3–5 are loaded with 2, and 7 and 23
  // are then fixed again at -1.
  s[GlobalDOFs] = "3 gdof\n0-2,6-23 fixed 0.5\n3-5 loaded 2\n7,23 fixed -1";
  // No nodal commands, so nothing overrides the global ones.
  s[NodalDOFs] = "0 ndof";
  const NativeRead r = ReadNative(Join(s));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings, std::vector<std::string>());
  const std::vector<CDOF*>& dofs = r.project->equations[0]->DOFs;
  for (std::size_t i = 0; i < dofs.size(); ++i)
  {
    // DOFs 3 to 5 stay free with load 2, DOFs 7 and 23 end at -1, and every other DOF is fixed at
    // 0.5.
    const bool loaded = i >= 3 && i <= 5;
    const bool moved = i == 7 || i == 23;
    EXPECT_EQ(dofs[i]->fixed, !loaded) << "DOF " << i;
    EXPECT_DOUBLE_EQ(dofs[i]->value, loaded ? 2.0 : (moved ? -1.0 : 0.5)) << "DOF " << i;
  }
}

// Nodes of the cube that a section-9 command fixes in ux (value 1).
struct SelectorCase
{
  const char* name;
  const char* nodes;
  const char* command;
  std::vector<std::size_t> selected;
};

class NativeReaderSelector : public testing::TestWithParam<SelectorCase>
{
};

TEST_P(NativeReaderSelector, FixesTheSelectedNodesOnly)
{
  std::vector<std::string> s = CubeSections();
  // An empty nodes string keeps the cube's own nodes.
  if (GetParam().nodes[0] != '\0')
  {
    s[Nodes] = GetParam().nodes;
  }
  // One command with a single DOF line, ux 1, so every selected node ends with ux fixed at 1.
  s[NodalDOFs] = std::string("1 ndof\n") + GetParam().command + "\nux 1";
  const NativeRead r = ReadNative(Join(s));
  ASSERT_EQ(r.error, "");
  std::vector<std::size_t> fixed;
  for (std::size_t i = 0; i < r.project->nodes.size(); ++i)
  {
    const CDOF* ux = DOF(*r.project, i, 0);
    if (ux->fixed)
    {
      EXPECT_DOUBLE_EQ(ux->value, 1.0);
      fixed.push_back(i);
    }
  }
  EXPECT_EQ(fixed, GetParam().selected);
}

// The nearest node to (0.9, 0.8, 1.2) is node 6, at a squared distance of 0.01 + 0.04 + 0.04 =
// 0.09. The point (0.5, 0, 0) is 0.25 squared from nodes 0 and 1 alike, and the earlier index
// wins. In InplaneZTolerance, nodes at z = 5e-7 and z = -9e-7 count as in the plane z = 0, but one
// at z = 2e-6 does not. inline xy 1 1 picks x = 1 and y = 1: nodes 2 and 6.
INSTANTIATE_TEST_SUITE_P(
    Selectors, NativeReaderSelector,
    testing::Values(
        SelectorCase{"NodalList", "", "1 nodal 1,3-4", {1, 3, 4}},
        SelectorCase{"NodalAll", "", "1 nodal all", {0, 1, 2, 3, 4, 5, 6, 7}},
        SelectorCase{"NearestNode", "", "1 nearest_node 0.9 0.8 1.2", {6}},
        SelectorCase{"NearestNodeTieGoesToTheEarlier", "", "1 nearest_node 0.5 0 0", {0}},
        SelectorCase{"InplaneX", "", "1 inplane x 1", {1, 2, 5, 6}},
        SelectorCase{"InplaneY", "", "1 inplane y 0", {0, 1, 4, 5}},
        SelectorCase{
            "InplaneZTolerance",
            "8 nodes\n0 0 0.0000005\n1 0 -0.0000009\n1 1 0.000002\n0 1 0\n0 0 1\n1 0 1\n1 1 "
            "1\n0 1 1",
            "1 inplane z 0",
            {0, 1, 3}},
        SelectorCase{"InlineXY", "", "1 inline xy 1 1", {2, 6}},
        SelectorCase{"InlineYZ", "", "1 inline yz 0 1", {4, 5}},
        SelectorCase{"InlineXZ", "", "1 inline xz 0 1", {4, 7}},
        SelectorCase{"PlaneMeetingNoNode", "", "1 inplane z 5", {}}),
    [](const testing::TestParamInfo<SelectorCase>& info) { return std::string(info.param.name); });

TEST(NativeReader, SelectorThatSelectsNothingStillConsumesItsDOFLines)
{
  // The first command's selector matches no node, yet its two DOF lines must still be consumed;
  // otherwise ux 9 would be read as the next command.
  const NativeRead r = ReadNative(CubeWith(NodalDOFs, "2 ndof\n2 inplane z 5\nux 9\nuy 9\n"
                                                      "1 nodal 6\nuz 3"));
  ASSERT_EQ(r.error, "");
  for (std::size_t i = 0; i < 8; ++i)
  {
    for (int kind = 0; kind < 3; ++kind)
    {
      // Only uz of node 6, from the second command, ends fixed at 3. The lines of the first
      // command leave every other DOF free at 0.
      const bool target = i == 6 && kind == 2;
      EXPECT_EQ(DOF(*r.project, i, kind)->fixed, target);
      EXPECT_DOUBLE_EQ(DOF(*r.project, i, kind)->value, target ? 3.0 : 0.0);
    }
  }
}

TEST(NativeReader, LoadLineLeavesAFixedDOFsPrescribedValue)
{
  // The commands in order: ux 0.5 fixes node 0. Then Px 7 and Py 8 load nodes 0 and 1. Then the
  // unknown name qq is given for node 1.
  const NativeRead r = ReadNative(CubeWith(NodalDOFs, "3 ndof\n1 nodal 0\nux 0.5\n"
                                                      "2 nodal 0,1\nPx 7\nPy 8\n"
                                                      "1 nodal 1\nqq 4"));
  ASSERT_EQ(r.error, "");
  const CFEMProject1& p = *r.project;
  // Node 0's ux stays fixed at 0.5, because a later load on it does not replace a prescribed
  // value.
  EXPECT_TRUE(DOF(p, 0, 0)->fixed);
  EXPECT_DOUBLE_EQ(DOF(p, 0, 0)->value, 0.5);
  EXPECT_FALSE(DOF(p, 0, 1)->fixed);
  EXPECT_DOUBLE_EQ(DOF(p, 0, 1)->value, 8.0);
  EXPECT_FALSE(DOF(p, 1, 0)->fixed);
  EXPECT_DOUBLE_EQ(DOF(p, 1, 0)->value, 7.0);
  // The unknown name qq raises no error and changes no DOF; uz of node 1 keeps its value of 0.
  EXPECT_DOUBLE_EQ(DOF(p, 1, 2)->value, 0.0);
}

TEST(NativeReader, UnknownAtomSymbolLogsOncePerGroupAndAddsNoType)
{
  const NativeRead r =
      ReadNative(CubeWith(AtomTypes, "1 atomtypes\n2 Qq\n0.5 0.5 0.5\n0.2 0.2 0.2"));
  ASSERT_EQ(r.error, "");
  // The message is printed once for the group, not once for each of its two atoms.
  const std::string log = " Atom structure not created !\n\n";
  const std::size_t first = r.output.find(log);
  ASSERT_NE(first, std::string::npos);
  // A second search that starts one character past the first match must find nothing.
  EXPECT_EQ(r.output.find(log, first + 1), std::string::npos);
  EXPECT_TRUE(r.project->molecularStructure.atoms.empty());
  EXPECT_EQ(r.project->molecularStructure.types.count("Qq"), 0u);
  EXPECT_TRUE(r.project->atomLocations.empty());
  // The tests run where no atom-type file is.
  EXPECT_EQ(r.warnings,
            std::vector<std::string>{"Warning: of the 2 atoms of the file, 2 are not in the model: "
                                     "2 have no atom type (symbol 'Qq' at line 3 of the file; "
                                     "there is no atoms.dat in the working directory)"});
}

// Runs a test in a fresh working directory that holds an atom-type file.
class NativeReaderWithAtomTypes : public testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = TemporaryName("native_atoms");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    // getcwd with a null buffer allocates one of the needed size, freed at once after copying.
    char* cwd = getcwd(nullptr, 0);
    saved = cwd;
    std::free(cwd);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // chdir and before any read.
    std::ofstream(directory + "/atoms.dat") << "1 H 1 2 3 4 5 hydrogen\n6 C 1 2 3 4 5 carbon\n";
    ASSERT_EQ(chdir(directory.c_str()), 0);
  }
  void TearDown() override
  {
    // The old directory is restored first, so the temporary one is no longer in use when it is
    // removed.
    ASSERT_EQ(chdir(saved.c_str()), 0);
    std::remove((directory + "/atoms.dat").c_str());
    rmdir(directory.c_str());
  }
  std::string directory;
  std::string saved;
};

TEST_F(NativeReaderWithAtomTypes, AtomsAreAddedAndLocatedInTheirElement)
{
  std::vector<std::string> s = CubeSections();
  // Group one holds two H atoms, at (0.25, 0.5, 0.75) inside the cube and at (3, 3, 3) outside it.
  // Group two holds one C atom at the corner (1, 1, 1).
  s[AtomTypes] = "2 atomtypes\n2 H\n0.25 0.5 0.75\n3 3 3\n1 C\n1 1 1";
  const NativeRead r = ReadNative(Join(s));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.output.find("Atom structure not created"), std::string::npos);
  const CMolecularStructure& m = r.project->molecularStructure;
  ASSERT_EQ(m.atoms.size(), 3u);
  EXPECT_EQ(m.atoms[0]->type, m.types.at("H"));
  EXPECT_EQ(m.atoms[2]->type, m.types.at("C"));
  // The atom at (3, 3, 3) lies outside the cube; the corner atom is on its boundary.
  ASSERT_EQ(r.project->atomLocations.size(), 2u);
  EXPECT_EQ(r.project->atomLocations[0]->atom, m.atoms[0]);
  EXPECT_EQ(r.project->atomLocations[1]->atom, m.atoms[2]);
  EXPECT_EQ(r.project->atomMap.count(m.atoms[1]), 0u);
  // The unit cube maps to natural coordinates in [-1, 1] by xi = 2x - 1, so 0.25, 0.5 and 0.75
  // become -0.5, 0 and 0.5.
  const CDenseMatrix& xi = r.project->atomLocations[0]->naturalCoordinates;
  EXPECT_NEAR(xi[0], -0.5, 1e-9);
  EXPECT_NEAR(xi[1], 0.0, 1e-9);
  EXPECT_NEAR(xi[2], 0.5, 1e-9);
  EXPECT_EQ(r.warnings, std::vector<std::string>{"Warning: of the 3 atoms of the file, 1 is not in "
                                                 "the model: 1 lies in no element"});
}

// Atoms without type and atoms outside every element are counted in one warning, with the
// symbols that have no type.
TEST_F(NativeReaderWithAtomTypes, AtomsLeftOutAreCountedInOneWarning)
{
  std::vector<std::string> s = CubeSections();
  s[AtomTypes] = "4 atomtypes\n2 H\n0.5 0.5 0.5\n3 3 3\n2 Qq\n0 0 0\n1 1 1\n0 Zz\n1 h\n0 0 1";
  const NativeRead r = ReadNative(Join(s));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.project->atomLocations.size(), 1u);
  EXPECT_EQ(r.warnings,
            std::vector<std::string>{"Warning: of the 5 atoms of the file, 4 are not in the model: "
                                     "3 have no atom type (symbols 'Qq' at line 6 of the file, 'h' "
                                     "at line 10 of the file; atoms.dat has no type of these "
                                     "symbols), 1 lies in no element"});
}

TEST(CFEMProjectFileCreator, FailedLoadFromFileDeletesTheProject)
{
  CoutCapture quiet;
  CFEMProjectFileCreator creator;
  // The creator holds a project from construction; the test checks that a failed load deletes it.
  EXPECT_NE(creator.GetProject(), nullptr);
  try
  {
    creator.LoadFromFile("/nonexistent/model.txt");
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Cannot open /nonexistent/model.txt: No such file or directory");
  }
  EXPECT_EQ(creator.GetProject(), nullptr);
}

TEST(CFEMProjectFileCreator, LoadFromFileReadsANativeFile)
{
  CoutCapture capture;
  std::unique_ptr<CFEMProjectCreator> creator(CreateFEMProjectFileCreator());
  // The factory returns the base class, and LoadFromFile is reached through a cast to the file
  // creator.
  static_cast<CFEMProjectFileCreator*>(creator.get())
      ->LoadFromFile(KORVAN_TEST_DATA "/native/cube_uniaxial.txt");
  // The test takes the project into its own unique_ptr and destroys the creator first, then checks
  // the project.
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  creator.reset();
  ASSERT_NE(project, nullptr);
  // Reading this data file from disk must print the same progress text as the cube built in
  // memory.
  EXPECT_EQ(capture.Text(), CubeProgress);
  EXPECT_EQ(project->nodes.size(), 8u);
  EXPECT_EQ(project->equations.size(), 1u);
}

} // namespace

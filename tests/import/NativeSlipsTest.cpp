// Slips in a native file that the reader used to drop without a word: each still loads, with a
// warning naming the line and the word, or is refused where the model could never be solved.
#include "fe/CDOF.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElement.h"
#include "fe/CMaterial.h"
#include "fe/CNode.h"
#include "tests/import/NativeRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string CubeWith(const std::string& piece, const std::string& replacement)
{
  return Replaced(CubeFile(), piece, replacement);
}

// Lines of the cube: 17 the assignment, 19 the global DOFs, 21 the first nodal command (a
// roller on x = 0), 27 the last one (the plane z = 1) and 28 its load.
const char* const FirstCommand = "1 inplane x 0\nux 0";
const char* const Load = "Pz -0.25";

struct SlipCase
{
  const char* name;
  std::string text;
  std::vector<std::string> warnings;
  std::string error;
};

void PrintTo(const SlipCase& c, std::ostream* out)
{
  *out << c.name;
}

class NativeSlip : public testing::TestWithParam<SlipCase>
{
};

TEST_P(NativeSlip, WarnsOrRefuses)
{
  const SlipCase& c = GetParam();
  const NativeRead load = ReadNative(c.text);
  EXPECT_EQ(load.error, c.error);
  EXPECT_EQ(load.warnings, c.warnings);
}

std::string DOFNameWarning(const std::string& name)
{
  return "Warning: the DOF name '" + name +
         "' at line 28 of the file is none of ux, uy, uz, Px, Py, Pz; its value is not used";
}

std::string NodalList(const std::string& list)
{
  return CubeWith(FirstCommand, "1 nodal " + list + "\nux 0");
}

std::string NodeListWarning(const std::string& list, const std::string& what)
{
  return "Warning: the node list '" + list + "' at line 21 of the file " + what;
}

std::string Isotropic(const std::string& constants)
{
  return CubeWith("E 1000 nu 0.25", constants);
}

std::string MaterialError(const std::string& what)
{
  return "FE exception:material 'steel': " + what + ", at line 16 of the file";
}

std::string Orthotropic(const std::string& constants)
{
  return CubeWith("SolidIsotropic steel E 1000 nu 0.25", "SolidOrtotropic steel " + constants);
}

// The isotropic matrix of E 1000, nu 0.25 as an anisotropic one, with one entry changed.
std::string AnisotropicWithEntry(int row, int column, double value)
{
  const double lambda = 400.0;
  const double mu = 400.0;
  std::string matrix;
  for (int r = 0; r < 6; ++r)
  {
    for (int c = 0; c < 6; ++c)
    {
      double entry = r < 3 && c < 3 ? lambda + (r == c ? 2 * mu : 0.0) : (r == c ? mu : 0.0);
      entry = r == row && c == column ? value : entry;
      matrix += " " + std::to_string(entry);
    }
  }
  return CubeWith("SolidIsotropic steel E 1000 nu 0.25", "SolidAnisotropic steel" + matrix);
}

const std::string NotPositiveDefinite =
    "the elasticity matrix is not positive definite (its leading 4 x 4 block is not)";

INSTANTIATE_TEST_SUITE_P(
    Cases, NativeSlip,
    testing::Values(
        SlipCase{"CubeAsItStands", CubeFile(), {}, ""},
        // A DOF name is case-sensitive and one of six.
        SlipCase{"LowerCaseLoad", CubeWith(Load, "pz -0.25"), {DOFNameWarning("pz")}, ""},
        SlipCase{"UpperCaseLoad", CubeWith(Load, "PZ -0.25"), {DOFNameWarning("PZ")}, ""},
        SlipCase{"ForceLetter", CubeWith(Load, "Fz -0.25"), {DOFNameWarning("Fz")}, ""},
        SlipCase{"CapitalDisplacement", CubeWith(Load, "Uz -0.25"), {DOFNameWarning("Uz")}, ""},
        // Node lists that pick nothing, or that the reading stops inside.
        SlipCase{"NodeListOfALetter",
                 NodalList("x"),
                 {NodeListWarning("x", "selects no node; it is not read from 'x' on, so its 1 DOF "
                                       "line is not used")},
                 ""},
        SlipCase{"NodeRangeBackwards",
                 NodalList("7-4"),
                 {NodeListWarning("7-4", "selects no node, so its 1 DOF line is not used")},
                 ""},
        SlipCase{"NodeListOfAMinus",
                 NodalList("-"),
                 {NodeListWarning("-", "selects no node; it is not read from '-' on, so its 1 DOF "
                                       "line is not used")},
                 ""},
        SlipCase{"NodeListOfAComma",
                 NodalList(","),
                 {NodeListWarning(",", "selects no node; it is not read from ',' on, so its 1 DOF "
                                       "line is not used")},
                 ""},
        SlipCase{"NodeListOfTheEndMark",
                 NodalList("-1"),
                 {NodeListWarning("-1", "selects no node, so its 1 DOF line is not used")},
                 ""},
        SlipCase{"NodeListWithTwoCommas",
                 NodalList("4,,5"),
                 {NodeListWarning("4,,5", "is not read from ',5' on")},
                 ""},
        SlipCase{"NodeListEndingInALetter",
                 NodalList("4,x"),
                 {NodeListWarning("4,x", "is not read from 'x' on")},
                 ""},
        SlipCase{"NodeListGoingOnAfterTheEndMark",
                 NodalList("4,-1,5"),
                 {NodeListWarning("4,-1,5", "is not read from ',5' on")},
                 ""},
        SlipCase{"NodeListEndingInTheEndMark", NodalList("4,-1"), {}, ""},
        // DOF and element lists, and selections that meet no node.
        SlipCase{"DOFListOfTheEndMark",
                 CubeWith("0 gdof", "1 gdof\n-1 fixed 0"),
                 {"Warning: the DOF list '-1' at line 20 of the file selects no DOF, so 'fixed 0' "
                  "changes nothing"},
                 ""},
        SlipCase{"ElementListOfALetter",
                 CubeWith("steel assignto all", "steel assignto x"),
                 {"Warning: the element list 'x' at line 17 of the file selects no element; it is "
                  "not read from 'x' on, so no element gets the material 'steel'"},
                 ""},
        SlipCase{"PlaneMeetingNoNode",
                 CubeWith("1 inplane z 1", "1 inplane z 7"),
                 {"Warning: the selection 'inplane z 7' at line 27 of the file selects no node, so "
                  "its 1 DOF line is not used"},
                 ""},
        SlipCase{"LineMeetingNoNode",
                 CubeWith("1 inplane z 1", "1 inline xy 0.5 0.5"),
                 {"Warning: the selection 'inline xy 0.5 0.5' at line 27 of the file selects no "
                  "node, so its 1 DOF line is not used"},
                 ""},
        // A load on a DOF that a support fixes is not taken: one that is not 0 is said to be lost.
        SlipCase{"LoadOnASupport",
                 CubeWith("1 inplane z 1", "1 inplane z 0"),
                 {"Warning: the load 'Pz -0.25' at line 28 of the file falls on 4 DOFs that the "
                  "support 'uz 0' at line 26 fixes (the first uz, DOF 2); a load on a fixed DOF "
                  "is not taken"},
                 ""},
        SlipCase{"ZeroLoadOnASupport",
                 CubeWith("1 inplane z 1\nPz -0.25", "1 inplane z 0\nPz 0"),
                 {},
                 ""},
        // A count of DOF lines too high runs into the next command, which is named.
        SlipCase{"DOFLinesRunIntoTheNextCommand",
                 CubeWith(FirstCommand, "2 inplane x 0\nux 0"),
                 {},
                 "FE exception:ndof command at line 21 declares 2 DOF lines, but the next command "
                 "begins at line 23 of the file: '1 inplane'"},
        // An empty section's keyword is not tested by the reading, but a slip in it is said.
        SlipCase{"EmptySectionKeywordMisspelt",
                 CubeWith("0 gdof", "0 gdo"),
                 {"Warning: the word 'gdo' at line 19 of the file stands where the keyword gdof "
                  "is expected; the section is read as empty"},
                 ""},
        SlipCase{"MaterialGivenTwice",
                 CubeWith("1 mattypes\nSolidIsotropic steel E 1000 nu 0.25",
                          "2 mattypes\nSolidIsotropic steel E 1000 nu 0.25\n"
                          "SolidIsotropic steel E 1 nu 0.3"),
                 {"Warning: the material 'steel' at line 17 of the file is given again; it "
                  "replaces the one at line 16"},
                 ""},
        // Constants that make every solve fail or go wrong are refused where they stand.
        SlipCase{"NegativeModulus",
                 Isotropic("E -1000 nu 0.25"),
                 {},
                 MaterialError("E = -1000 is out of range (E > 0)")},
        SlipCase{"ZeroModulus",
                 Isotropic("E 0 nu 0.25"),
                 {},
                 MaterialError("E = 0 is out of range (E > 0)")},
        SlipCase{"IncompressibleRatio",
                 Isotropic("E 1000 nu 0.5"),
                 {},
                 "FE exception:material 'steel': nu = 0.5 is out of range (-1 < nu < 0.5); an "
                 "incompressible material has no stiffness matrix here: for a nearly "
                 "incompressible one use nu = 0.49 or so, at line 16 of the file"},
        SlipCase{"RatioAboveAHalf",
                 Isotropic("E 1000 nu 0.6"),
                 {},
                 MaterialError("nu = 0.6 is out of range (-1 < nu < 0.5)")},
        SlipCase{"RatioOfMinusOne",
                 Isotropic("E 1000 nu -1"),
                 {},
                 MaterialError("nu = -1 is out of range (-1 < nu < 0.5)")},
        SlipCase{"RatioJustBelowAHalf", Isotropic("E 1000 nu 0.49"), {}, ""},
        SlipCase{"NegativeRatio", Isotropic("E 1000 nu -0.9"), {}, ""},
        SlipCase{"OrthotropicZeroModulus",
                 Orthotropic("Ex 1000 Ey 0 Ez 1000 nuxy 0.2 nuyz 0.2 nuxz 0.2 Gxy 400 Gyz 400 "
                             "Gxz 400"),
                 {},
                 MaterialError("Ey = 0 is out of range (Ey > 0)")},
        SlipCase{"OrthotropicNegativeShearModulus",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy 0.2 nuyz 0.2 nuxz 0.2 Gxy 400 Gyz -4 "
                             "Gxz 400"),
                 {},
                 MaterialError("Gyz = -4 is out of range (Gyz > 0)")},
        SlipCase{"OrthotropicRatiosTooLarge",
                 Orthotropic("Ex 1000 Ey 1000 Ez 1000 nuxy 0.6 nuyz 0.6 nuxz 0.6 Gxy 400 Gyz "
                             "400 Gxz 400"),
                 {},
                 MaterialError("nuxy = 0.6, nuyz = 0.6, nuxz = 0.6 are out of range for Ex = "
                               "1000, Ey = 1000, Ez = 1000: the compliance is not positive "
                               "definite (1 - nuxy nuyx - nuyz nuzy - nuxz nuzx - 2 nuxy nuyz "
                               "nuzx = -0.512, which must be > 0)")},
        SlipCase{"OrthotropicRatioAgainstStiffDirection",
                 Orthotropic("Ex 1000 Ey 10000 Ez 1000 nuxy 0.4 nuyz 0.02 nuxz 0.02 Gxy 400 Gyz "
                             "400 Gxz 400"),
                 {},
                 MaterialError("nuxy = 0.4, nuyz = 0.02, nuxz = 0.02 are out of range for Ex = "
                               "1000, Ey = 10000, Ez = 1000: the compliance is not positive "
                               "definite (1 - nuxy nuyx = -0.6, which must be > 0)")},
        SlipCase{"OrthotropicInRange",
                 Orthotropic("Ex 1000 Ey 2000 Ez 3000 nuxy 0.2 nuyz 0.2 nuxz 0.2 Gxy 400 Gyz "
                             "400 Gxz 400"),
                 {},
                 ""},
        SlipCase{"AnisotropicIsotropicMatrix", AnisotropicWithEntry(0, 0, 1200), {}, ""},
        SlipCase{"AnisotropicNotSymmetric",
                 AnisotropicWithEntry(4, 1, 5),
                 {},
                 "FE exception:material 'steel': the elasticity matrix is not symmetric: entry "
                 "(1,4) = 0 but entry (4,1) = 5, at line 16 of the file"},
        SlipCase{"AnisotropicShearEntryNegative",
                 AnisotropicWithEntry(3, 3, -400),
                 {},
                 MaterialError(NotPositiveDefinite)}),
    [](const testing::TestParamInfo<SlipCase>& info) { return std::string(info.param.name); });

// The two DOF sections of the cube, from line 19 on.
const char* const DOFSections = "0 gdof\n4 ndof\n1 inplane x 0\nux 0\n1 inplane y 0\nuy 0\n1 "
                                "inplane z 0\nuz 0\n1 inplane z 1\nPz -0.25";

struct SupportCase
{
  const char* name;
  // In place of the DOF sections; DOF 14 is the uz of node 4.
  std::string sections;
  std::vector<std::string> warnings;
};

void PrintTo(const SupportCase& c, std::ostream* out)
{
  *out << c.name;
}

class NativeLoadOnSupport : public testing::TestWithParam<SupportCase>
{
};

// A support holds against a load on its DOF whatever the order of their lines and sections: the
// DOF stays fixed at the support's value, and a load that is not 0 is said to be lost, naming
// both lines.
TEST_P(NativeLoadOnSupport, SupportHoldsAndBothLinesAreNamed)
{
  const SupportCase& c = GetParam();
  const NativeRead load = ReadNative(CubeWith(DOFSections, c.sections));
  ASSERT_EQ(load.error, "");
  EXPECT_EQ(load.warnings, c.warnings);
  const CDOF* uz = load.project->nodes[4]->FindDOF(2);
  ASSERT_EQ(uz->equationNumber, 14);
  EXPECT_TRUE(uz->fixed);
  EXPECT_EQ(uz->value, 0.0);
}

std::string LoadFallsOnSupport(const std::string& load, int loadLine, const std::string& support,
                               int supportLine)
{
  return "Warning: the load '" + load + "' at line " + std::to_string(loadLine) +
         " of the file falls on 1 DOF that the support '" + support + "' at line " +
         std::to_string(supportLine) + " fixes (uz, DOF 14); a load on a fixed DOF is not taken";
}

std::string SupportFixesLoad(const std::string& support, int supportLine, const std::string& load,
                             int loadLine)
{
  return "Warning: the support '" + support + "' at line " + std::to_string(supportLine) +
         " of the file fixes 1 DOF that the load '" + load + "' at line " +
         std::to_string(loadLine) + " loads (uz, DOF 14); a load on a fixed DOF is not taken";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NativeLoadOnSupport,
    testing::Values(
        SupportCase{"GlobalLoadAfterGlobalSupport",
                    "2 gdof\n0-23 fixed 0\n14 loaded 5\n0 ndof",
                    {LoadFallsOnSupport("14 loaded 5", 21, "0-23 fixed 0", 20)}},
        SupportCase{"GlobalSupportAfterGlobalLoad",
                    "2 gdof\n14 loaded 5\n0-23 fixed 0\n0 ndof",
                    {SupportFixesLoad("0-23 fixed 0", 21, "14 loaded 5", 20)}},
        SupportCase{"NodalLoadAfterGlobalSupport",
                    "1 gdof\n0-23 fixed 0\n1 ndof\n1 nodal 4\nPz 5",
                    {LoadFallsOnSupport("Pz 5", 23, "0-23 fixed 0", 20)}},
        SupportCase{"NodalSupportAfterGlobalLoad",
                    "1 gdof\n14 loaded 5\n1 ndof\n1 nodal 4\nuz 0",
                    {SupportFixesLoad("uz 0", 23, "14 loaded 5", 20)}},
        SupportCase{"NodalLoadAfterNodalSupport",
                    "0 gdof\n2 ndof\n1 nodal 4\nuz 0\n1 nodal 4\nPz 5",
                    {LoadFallsOnSupport("Pz 5", 24, "uz 0", 22)}},
        SupportCase{"NodalSupportAfterNodalLoad",
                    "0 gdof\n2 ndof\n1 nodal 4\nPz 5\n1 nodal 4\nuz 0",
                    {SupportFixesLoad("uz 0", 24, "Pz 5", 22)}},
        // Of several supports the first is named, and the others counted.
        SupportCase{"LoadOnTwoSupports",
                    "3 gdof\n0-13 fixed 0\n14-23 fixed 0\n11-14 loaded 5\n0 ndof",
                    {"Warning: the load '11-14 loaded 5' at line 22 of the file falls on 4 DOFs "
                     "that the support '0-13 fixed 0' at line 20 and 1 more fix (the first uz, DOF "
                     "11); a load on a fixed DOF is not taken"}},
        // A load of 0 has no part in the solve to lose, nor one that a later 0 replaced.
        SupportCase{"ZeroLoadAfterSupport", "2 gdof\n0-23 fixed 0\n14 loaded 0\n0 ndof", {}},
        SupportCase{"SupportAfterLoadReplacedByZero",
                    "3 gdof\n14 loaded 5\n14 loaded 0\n14 fixed 0\n0 ndof",
                    {}},
        // A later support replaces an earlier one without a word.
        SupportCase{"SupportAfterSupport", "2 gdof\n14 fixed 3\n14 fixed 0\n0 ndof", {}}),
    [](const testing::TestParamInfo<SupportCase>& info) { return std::string(info.param.name); });

// A list read in part keeps what it selected: the warning adds to the load, it changes nothing.
TEST(NativeSlip, ListReadInPartStillSelectsItsFirstNodes)
{
  const NativeRead load = ReadNative(NodalList("4,,5"));
  ASSERT_NE(load.project, nullptr);
  for (std::size_t i = 0; i < load.project->nodes.size(); ++i)
  {
    EXPECT_EQ(load.project->nodes[i]->FindDOF(0)->fixed, i == 4) << "node " << i;
  }
}

// The later material of a name is the one the elements get, as before.
TEST(NativeSlip, MaterialGivenAgainIsTheOneAssigned)
{
  const NativeRead load = ReadNative(CubeWith("1 mattypes\nSolidIsotropic steel E 1000 nu 0.25",
                                              "2 mattypes\nSolidIsotropic steel E 1000 nu 0.25\n"
                                              "SolidIsotropic steel E 1 nu 0.3"));
  ASSERT_NE(load.project, nullptr);
  double E = 0.0;
  ASSERT_TRUE(load.project->elements[0]->material->GetConstant("E", E));
  EXPECT_EQ(E, 1.0);
}

} // namespace

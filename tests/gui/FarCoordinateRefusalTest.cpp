// The refusal of a file whose coordinates the view cannot hold, as each reader leaves what it
// needs: the value with the digits that part it from the bound, and the line where the value
// itself stands, also when its record runs over several lines.
#include "gui/FarCoordinateRefusal.h"

#include "fe/CFEMProject1.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "import/baseMolecularModel.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace
{

const std::string DataDir = KORVAN_TEST_DATA;
constexpr int Molecules = -1;

struct FarCase
{
  const char* name;
  // A file of tests/data, or empty when `to` is the whole file.
  const char* file;
  // The first occurrence of `from` in the file is replaced by `to`.
  const char* from;
  const char* to;
  // A ModelFileType, or Molecules.
  int fileType;
  // What the refusal says from the value to the bound; empty when the file is drawn.
  const char* said;
};

void PrintTo(const FarCase& c, std::ostream* os)
{
  *os << c.name;
}

const FarCase FarCases[] = {
    // cube_uniaxial.txt gives its nodes on lines 4 to 11, one a line.
    {"NativeNodeOverThreeLines", "native/cube_uniaxial.txt", "1 1 0\n", "1e12\n1\n0\n",
     NativeFileType, "node coordinate 1e+12 at line 6 lies beyond the +-1e+11"},
    {"NativeFarZOnTheLastOfThree", "native/cube_uniaxial.txt", "1 1 0\n", "1\n1\n-4e11\n",
     NativeFileType, "node coordinate -4e+11 at line 8 lies beyond the +-1e+11"},
    {"NativeJustPastTheBound", "native/cube_uniaxial.txt", "1 1 1\n", "1 1.00000000001e11 1\n",
     NativeFileType, "node coordinate 1.00000000001e+11 at line 10 lies beyond the +-1e+11"},
    {"NativeAtTheBound", "native/cube_uniaxial.txt", "1 1 1\n", "1 1e11 -1e11\n", NativeFileType,
     ""},
    // hex_box.msh gives node 7 on line 12.
    {"GmshNodeOverThreeLines", "gmsh/hex_box.msh", "7 1 1 1\n", "7 1\n1\n2e11\n", GmshFileType,
     "node coordinate 2e+11 at line 14 lies beyond the +-1e+11"},
    {"GmshFarY", "gmsh/hex_box.msh", "7 1 1 1\n", "7 1 -1.5e11 1\n", GmshFileType,
     "node coordinate -1.5e+11 at line 12 lies beyond the +-1e+11"},
    {"Patran", "patran/block_e16.out", "", "", PatranFileType,
     "node coordinate -1e+100 at line 15 lies beyond the +-1e+11"},
    {"MoleculeOverThreeLines", "", "", "1 0 0\n2 0 0\n3\n0\n2e12\n", Molecules,
     "atom coordinate 2e+12 at line 5 lies beyond the +-1e+11"},
    {"MoleculeXOnTheSecondOfThree", "", "", "1\n3e11\n0\n", Molecules,
     "atom coordinate 3e+11 at line 2 lies beyond the +-1e+11"},
    // The far check looks at y as at x.
    {"MoleculeFarOnlyInY", "", "", "1 0 0\n2 1 -7e11\n3 0 0\n", Molecules,
     "atom coordinate -7e+11 at line 2 lies beyond the +-1e+11"},
    {"MoleculeJustPastTheBound", "", "", "1 -100000000000.5 0\n", Molecules,
     "atom coordinate -1.000000000005e+11 at line 1 lies beyond the +-1e+11"},
};

class FarCoordinateRefusalTest : public ::testing::TestWithParam<FarCase>
{
protected:
  void TearDown() override { std::remove(path.c_str()); }

  // One file a case: the cases run at once, each in a process of its own, in one folder.
  std::string path = ::testing::TempDir() + "far_coordinate_" + GetParam().name;
};

TEST_P(FarCoordinateRefusalTest, NamesTheValueAndItsOwnLine)
{
  const FarCase& c = GetParam();
  std::string text = c.to;
  if (*c.file != '\0')
  {
    text = FileText(DataDir + "/" + c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    if (*c.from != '\0')
    {
      const std::size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.from;
      text.replace(at, std::string(c.from).size(), c.to);
    }
  }
  std::ofstream(path, std::ios::binary) << text;

  std::string refusal;
  if (c.fileType == Molecules)
  {
    GLW::baseMolecularModel model;
    std::ifstream in(path);
    model.Read(in);
    refusal = FarCoordinateRefusal(path, model.largestCoordinate, "atom", "KEPT");
  }
  else
  {
    CoutCapture quiet;
    std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(c.fileType));
    LoadModelFile(*creator, path, c.fileType);
    std::unique_ptr<CFEMProject1> project(creator->GetProject());
    ASSERT_NE(project, nullptr);
    refusal = FarCoordinateRefusal(path, project->largestCoordinate, "node", "KEPT");
  }
  if (*c.said == '\0')
  {
    EXPECT_EQ(refusal, "");
    return;
  }
  EXPECT_EQ(refusal,
            "The view cannot draw " + path + ": its " + c.said +
                " it can draw (the renderer's float arithmetic overflows beyond it); KEPT");
}

INSTANTIATE_TEST_SUITE_P(Files, FarCoordinateRefusalTest, ::testing::ValuesIn(FarCases),
                         [](const ::testing::TestParamInfo<FarCase>& info)
                         { return std::string(info.param.name); });

} // namespace

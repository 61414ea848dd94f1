/*
 * Tests cKorvanModelVTK against data files through its public calls: which reader each file type
 * selects, that a failed or refused load keeps the current project, and that Solve writes
 * displacements and passes errors to the caller. It also checks that a molecule load returns the
 * model it replaced and that an encoded non-ASCII path opens.
 */
#include "fe/CDOF.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "fe/MessageText.h"
#include "gui/cKorvanModelVTK.h"
#include "import/baseMolecularModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{

// Root of the test data; every file path below is joined onto it with a slash.
const std::string DataDir = KORVAN_TEST_DATA;

// One case for the parameterised load: the file, the type given to LoadProject, and the node and
// element counts the chosen reader must produce.
struct LoadCase
{
  const char* file;
  int fileType;
  std::size_t nodes;
  std::size_t elements;
};

class ModelObjectLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

// The counts show which reader the type chose; for example, types 0, 3 and -1 must all give the
// cube's 8 nodes and 1 element.
TEST_P(ModelObjectLoadTest, FileTypeChoosesTheReader)
{
  const LoadCase& c = GetParam();
  cKorvanModelVTK model;
  model.LoadProject((DataDir + "/" + c.file).c_str(), c.fileType);
  CFEMProject1* project = model.GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->nodes.size(), c.nodes);
  EXPECT_EQ(project->elements.size(), c.elements);
}

// Every type other than 1 and 2 reads the native format.
INSTANTIATE_TEST_SUITE_P(FileTypes, ModelObjectLoadTest,
                         ::testing::Values(LoadCase{"native/cube_uniaxial.txt", 0, 8, 1},
                                           LoadCase{"native/cube_uniaxial.txt", 3, 8, 1},
                                           LoadCase{"native/cube_uniaxial.txt", -1, 8, 1},
                                           LoadCase{"gmsh/tet_fields.msh", 1, 45, 100},
                                           LoadCase{"patran/block_e16.out", 2, 9, 2}));

struct FailureCase
{
  const char* file;
  int fileType;
};

TEST(ModelObjectTest, FailedLoadKeepsCurrentProjectUntouched)
{
  // Each case fails differently, from the wrong reader to a missing file.
  const FailureCase failures[] = {
      {"gmsh/tet_fields.msh", 0},       // a mesh read as native text
      {"native/cube_uniaxial.txt", 1},  // native text read as a mesh
      {"native/bad_material.txt", 0},   // unknown material type
      {"native/does_not_exist.txt", 0}, // nothing to read
  };
  cKorvanModelVTK model;
  model.LoadProject((DataDir + "/native/cube_uniaxial.txt").c_str(), 0);
  CFEMProject1* current = model.GetProject();
  ASSERT_NE(current, nullptr);
  for (const FailureCase& f : failures)
  {
    SCOPED_TRACE(f.file);
    EXPECT_ANY_THROW(model.LoadProject((DataDir + "/" + f.file).c_str(), f.fileType));
    // ASSERT rather than EXPECT: if the project had been replaced, `current` might no longer be
    // valid for the checks that follow.
    ASSERT_EQ(model.GetProject(), current);
    EXPECT_EQ(current->title, "cube");
    EXPECT_EQ(current->nodes.size(), 8u);
  }
}

// With nothing loaded before, a failing load must leave no project, not a partly read one.
TEST(ModelObjectTest, FailedFirstLoadLeavesNoProject)
{
  cKorvanModelVTK model;
  EXPECT_ANY_THROW(model.LoadProject((DataDir + "/native/bad_material.txt").c_str(), 0));
  EXPECT_EQ(model.GetProject(), nullptr);
}

TEST(ModelObjectTest, SolveWritesDisplacementsAndIsQuietWithoutProject)
{
  cKorvanModelVTK model;
  // Solve with no project must neither throw nor create a project.
  EXPECT_NO_THROW(model.Solve());
  EXPECT_EQ(model.GetProject(), nullptr);

  model.LoadProject((DataDir + "/native/cube_uniaxial.txt").c_str(), 0);
  model.Solve();
  // The top face is pressed down: its nodes move towards z = 0.
  CFEMProject1* project = model.GetProject();
  for (CNode* node : project->nodes)
  {
    CDOF* uz = node->FindDOF(2);
    ASSERT_NE(uz, nullptr);
    // Nodes above z = 0.5 form the pressed top face and must move down; every other node must keep
    // zero z displacement within 1e-9.
    if (node->coordinates(2, 0) > 0.5)
    {
      EXPECT_LT(uz->solution, 0.0);
    }
    else
    {
      EXPECT_NEAR(uz->solution, 0.0, 1e-9);
    }
  }
}

TEST(ModelObjectTest, SolveErrorsReachTheCaller)
{
  cKorvanModelVTK model;
  model.LoadProject((DataDir + "/gmsh/tet_fields.msh").c_str(), 1);
  // The gmsh mesh loads with type 1, but its solve must throw out to the caller rather than be
  // swallowed.
  EXPECT_THROW(model.Solve(), std::exception);
}

TEST(ModelObjectTest, MoleculeLoadHandsBackTheReplacedModel)
{
  cKorvanModelVTK model;
  EXPECT_EQ(model.GetMolecularModel(), nullptr);

  std::unique_ptr<GLW::baseMolecularModel> previous =
      model.LoadMolecules((DataDir + "/molecules/three_crlf.atm").c_str());
  // The first load has nothing to replace, so it returns null; atoms[2] is the third atom read, at
  // x 2.0, y 1.5.
  EXPECT_EQ(previous, nullptr);
  GLW::baseMolecularModel* first = model.GetMolecularModel();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->atoms.size(), 3u);
  EXPECT_DOUBLE_EQ(first->atoms[2].x, 2.0);
  EXPECT_DOUBLE_EQ(first->atoms[2].y, 1.5);

  // A file that cannot be opened changes nothing.
  const std::string missing = DataDir + "/molecules/does_not_exist.atm";
  try
  {
    model.LoadMolecules(missing.c_str());
    ADD_FAILURE() << "a missing file was loaded";
  }
  catch (const std::runtime_error& error)
  {
    // The message quotes the path through QuoteFileName and appends the system's error text.
    EXPECT_EQ(std::string(error.what()),
              "Cannot open " + QuoteFileName(missing) + ": No such file or directory");
  }
  EXPECT_EQ(model.GetMolecularModel(), first);

  previous = model.LoadMolecules((DataDir + "/molecules/tabs_repeated_index.atm").c_str());
  // A successful load hands ownership of the replaced model back, so `previous` now owns `first`.
  EXPECT_EQ(previous.get(), first);
  ASSERT_NE(model.GetMolecularModel(), nullptr);
  EXPECT_NE(model.GetMolecularModel(), first);
  EXPECT_EQ(model.GetMolecularModel()->atoms.size(), 2u);
  EXPECT_TRUE(model.GetMoleculeWarnings().empty());
}

TEST(ModelObjectTest, RefusedProjectLeavesTheCurrentOne)
{
  cKorvanModelVTK model;
  model.LoadProject((DataDir + "/native/cube_uniaxial.txt").c_str(), 0);
  const CFEMProject1* cube = model.GetProject();
  ASSERT_NE(cube, nullptr);

  const std::string tets = DataDir + "/gmsh/tet_box.msh";
  std::size_t checkedElements = 0;
  std::string checkedName;
  int checkedType = -1;
  // The check receives the parsed project, the path and the type before the project becomes
  // current; throwing from it refuses the load.
  const auto refuse = [&](const CFEMProject1& read, const std::string& fileName, int fileType)
  {
    checkedElements = read.elements.size();
    checkedName = fileName;
    checkedType = fileType;
    throw std::runtime_error("refused");
  };
  EXPECT_THROW(model.LoadProject(tets.c_str(), 1, refuse), std::runtime_error);
  // These show that the check saw the parsed mesh with more than one element, the exact path, and
  // type 1.
  EXPECT_GT(checkedElements, 1u);
  EXPECT_EQ(checkedName, tets);
  EXPECT_EQ(checkedType, 1);
  EXPECT_EQ(model.GetProject(), cube);

  // A check that returns accepts the project, which must have the same element count the refused
  // attempt saw.
  model.LoadProject(tets.c_str(), 1, [](const CFEMProject1&, const std::string&, int) {});
  ASSERT_NE(model.GetProject(), nullptr);
  EXPECT_EQ(model.GetProject()->elements.size(), checkedElements);
}

TEST(ModelObjectTest, EncodedNonAsciiFileNameOpens)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name =
      dir.filePath(QString::fromUtf8("krychle_\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xa1.txt"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(DataDir + "/native/cube_uniaxial.txt"), name));
  cKorvanModelVTK model;
  // QFile::encodeName turns the non-ASCII name into the local 8-bit encoding, and LoadProject must
  // open the file from those bytes.
  model.LoadProject(QFile::encodeName(name).constData(), 0);
  ASSERT_NE(model.GetProject(), nullptr);
  EXPECT_EQ(model.GetProject()->title, "cube");
}

} // namespace

/*
 * Checks that cVtkMoleculeModelSource turns a molecular model's atoms into flat VTK polydata with
 * one point and one vertex cell per atom, in atom order. Each test builds a model, either directly
 * through ModelOf or by reading text, and passes its address to SetModel. It then calls Update and
 * inspects GetOutput. The source keeps that pointer, so the model must stay alive until the update
 * has run. Other tests cover a source with no model, swapping models between updates, pipeline
 * information, the object-factory override and debug output.
 */
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStringOutputWindow.h>
#include <vtkVersion.h>

#include "import/baseMolecularModel.h"

namespace
{

// Builds a default model and fills in only its atom list, so each case controls exactly which
// atoms the source sees.
GLW::baseMolecularModel ModelOf(const std::vector<GLW::atom>& atoms)
{
  GLW::baseMolecularModel model;
  model.atoms = atoms;
  return model;
}

// TakeSmartPointer adopts the reference New returns, so the object is freed with the smart pointer
// and needs no Delete. New is also where a registered object factory may substitute a subclass.
vtkSmartPointer<cVtkMoleculeModelSource> MakeSource()
{
  return vtk::TakeSmartPointer(cVtkMoleculeModelSource::New());
}

// The name becomes the test-instance suffix through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct MoleculeCase
{
  const char* name;
  std::vector<GLW::atom> atoms;
};

class MoleculeSourceAtomsTest : public ::testing::TestWithParam<MoleculeCase>
{
};

// For n atoms, the output must hold n points and n vertex cells and no other cell kinds. Its
// points must be doubles and it must have no point-data arrays. Point i must be atom i's (x, y, 0)
// and vertex i must reference only point i; for example, OneAtom {1.5, -2.0} must give point (1.5,
// -2.0, 0) and vertex [0].
TEST_P(MoleculeSourceAtomsTest, EveryAtomIsOnePointAndOneVertexInThePlane)
{
  const std::vector<GLW::atom>& atoms = GetParam().atoms;
  GLW::baseMolecularModel model = ModelOf(atoms);
  auto source = MakeSource();
  source->SetModel(&model);
  source->Update();
  vtkPolyData* output = source->GetOutput();

  const auto n = static_cast<vtkIdType>(atoms.size());
  ASSERT_EQ(output->GetNumberOfPoints(), n);
  ASSERT_EQ(output->GetNumberOfVerts(), n);
  EXPECT_EQ(output->GetNumberOfLines() + output->GetNumberOfPolys() + output->GetNumberOfStrips(),
            0);
  // NoAtoms has no point whose storage type could be checked, so the check is skipped there.
  if (n > 0)
  {
    EXPECT_EQ(output->GetPoints()->GetDataType(), VTK_DOUBLE);
  }
  EXPECT_EQ(output->GetPointData()->GetNumberOfArrays(), 0);
  vtkNew<vtkIdList> ids;
  vtkCellArray* verts = output->GetVerts();
  for (vtkIdType i = 0; i < n; ++i)
  {
    double p[3];
    output->GetPoint(i, p);
    // Exact equality requires coordinates to pass through unrounded; the 1.0 / 3.0 in
    // DoublePrecisionKept would differ if stored as float.
    EXPECT_EQ(p[0], atoms[static_cast<std::size_t>(i)].x) << "atom " << i;
    EXPECT_EQ(p[1], atoms[static_cast<std::size_t>(i)].y) << "atom " << i;
    EXPECT_EQ(p[2], 0.0) << "atom " << i;
    verts->GetCellAtId(i, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 1);
    EXPECT_EQ(ids->GetId(0), i);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Models, MoleculeSourceAtomsTest,
    ::testing::Values(MoleculeCase{"NoAtoms", {}}, MoleculeCase{"OneAtom", {{1.5, -2.0}}},
                      MoleculeCase{"DoublePrecisionKept",
                                   {{0.5, 0.25}, {1.0, 0.75}, {2.0, 1.5}, {0.1, 1.0 / 3.0}}}),
    [](const ::testing::TestParamInfo<MoleculeCase>& info) { return info.param.name; });

TEST(cVtkMoleculeModelSourceTest, AtomsReadFromAFileArePlacedInOrder)
{
  // The test expects the third line's last two numbers to become the third point's x and y, so the
  // leading number on each line is not a coordinate.
  std::istringstream file("1 0.5 0.25\n2 1.0 0.75\n3 2.0 1.5");
  GLW::baseMolecularModel model;
  model.Read(file);
  auto source = MakeSource();
  source->SetModel(&model);
  source->Update();
  vtkPolyData* output = source->GetOutput();
  ASSERT_EQ(output->GetNumberOfPoints(), 3);
  double p[3];
  output->GetPoint(2, p);
  EXPECT_EQ(p[0], 2.0);
  EXPECT_EQ(p[1], 1.5);
  EXPECT_EQ(p[2], 0.0);
}

TEST(cVtkMoleculeModelSourceTest, WithoutModelTheOutputIsEmpty)
{
  auto source = MakeSource();
  // The source starts with a null model, and Update must still produce an empty output.
  EXPECT_EQ(source->GetModel(), nullptr);
  source->Update();
  EXPECT_EQ(source->GetOutput()->GetNumberOfPoints(), 0);
  EXPECT_EQ(source->GetOutput()->GetNumberOfVerts(), 0);
}

TEST(cVtkMoleculeModelSourceTest, ANewModelIsReadAtTheNextUpdate)
{
  GLW::baseMolecularModel first = ModelOf({{1, 1}, {2, 2}});
  GLW::baseMolecularModel second = ModelOf({{7, 8}});
  auto source = MakeSource();
  source->SetModel(&first);
  source->Update();
  ASSERT_EQ(source->GetOutput()->GetNumberOfPoints(), 2);
  // Setting a different model must make the next Update run again; otherwise the output would keep
  // the two points of the first model.
  source->SetModel(&second);
  EXPECT_EQ(source->GetModel(), &second);
  source->Update();
  ASSERT_EQ(source->GetOutput()->GetNumberOfPoints(), 1);
  ASSERT_EQ(source->GetOutput()->GetNumberOfVerts(), 1);
  double p[3];
  source->GetOutput()->GetPoint(0, p);
  EXPECT_EQ(p[0], 7.0);
  EXPECT_EQ(p[1], 8.0);
}

TEST(cVtkMoleculeModelSourceTest, ReportsItsBaseTypeAndSplitsIntoAnyPieces)
{
  auto source = MakeSource();
  // The class reports its base's name, so GetClassName cannot tell it from a plain
  // vtkPolyDataAlgorithm; IsA follows the same base chain.
  EXPECT_STREQ(source->GetClassName(), "vtkPolyDataAlgorithm");
  EXPECT_TRUE(source->IsA("vtkPolyDataAlgorithm"));
  EXPECT_TRUE(source->IsA("vtkAlgorithm"));
  // No input ports: the source produces data only from its model.
  EXPECT_EQ(source->GetNumberOfInputPorts(), 0);
  // Only the information pass runs here, and the output information it fills must already say the
  // source can answer piece requests.
  source->UpdateInformation();
  vtkInformation* info = source->GetOutputInformation(0);
  ASSERT_TRUE(info->Has(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST()));
  EXPECT_EQ(info->Get(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST()), 1);
}

// Adds nothing to the base class; it only needs to be distinguishable through dynamic_cast when
// the factory returns it.
class TaggedMoleculeSource : public cVtkMoleculeModelSource
{
public:
  static TaggedMoleculeSource* New()
  {
    auto* object = new TaggedMoleculeSource;
    // Completes the base-object setup that VTK's New functions perform for objects created with
    // plain new.
    object->InitializeObjectBase();
    return object;
  }
};

class MoleculeTaggingFactory : public vtkObjectFactory
{
public:
  static MoleculeTaggingFactory* New()
  {
    auto* factory = new MoleculeTaggingFactory;
    factory->InitializeObjectBase();
    return factory;
  }
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "test overrides"; }

private:
  MoleculeTaggingFactory()
  {
    // While this factory is registered, requests for a cVtkMoleculeModelSource get a
    // TaggedMoleculeSource instead; the 1 enables the override.
    RegisterOverride("cVtkMoleculeModelSource", "TaggedMoleculeSource", "test", 1,
                     [] { return static_cast<vtkObject*>(TaggedMoleculeSource::New()); });
  }
};

TEST(cVtkMoleculeModelSourceTest, NewAsksTheObjectFactoryFirst)
{
  vtkNew<MoleculeTaggingFactory> factory;
  vtkObjectFactory::RegisterFactory(factory);
  auto fromFactory = MakeSource();
  // The factory is unregistered straight after the first creation, so the second object comes from
  // the class itself.
  vtkObjectFactory::UnRegisterFactory(factory);
  auto plain = MakeSource();
  EXPECT_NE(dynamic_cast<TaggedMoleculeSource*>(fromFactory.Get()), nullptr);
  EXPECT_EQ(dynamic_cast<TaggedMoleculeSource*>(plain.Get()), nullptr);
}

TEST(cVtkMoleculeModelSourceTest, DebugFlagWritesTheExecutionText)
{
  GLW::baseMolecularModel model = ModelOf({{0, 0}});
  vtkNew<vtkStringOutputWindow> log;
  // The global output window is saved and restored so that later tests do not write into this
  // string log.
  vtkSmartPointer<vtkOutputWindow> saved = vtkOutputWindow::GetInstance();
  vtkOutputWindow::SetInstance(log);
  auto source = MakeSource();
  source->SetModel(&model);
  source->Update();
  // The first run has debug off, so its text must not contain the execution message.
  const std::string quiet = log->GetOutput();
  source->DebugOn();
  // The model is unchanged, so without Modified the second Update would not execute and would
  // write nothing.
  source->Modified();
  source->Update();
  source->DebugOff();
  // The log accumulates, so the second snapshot contains both runs; only the quiet check shows the
  // message came from the debug run.
  const std::string loud = log->GetOutput();
  vtkOutputWindow::SetInstance(saved);
  EXPECT_EQ(quiet.find("Molecule Source Executing"), std::string::npos);
  EXPECT_NE(loud.find("Molecule Source Executing"), std::string::npos);
}

} // namespace

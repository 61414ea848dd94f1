// The Patran example of the README, opened through the window's dialog as a user would: its
// nodes and elements are in the tree and its block of hexahedra fills the view. The picture is
// saved beside the test program as PatranExample_block_4x2x2.png.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cVtkFemViewObject.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "gui/QtFEMProjModel.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"

#include <QApplication>
#include <QImage>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkDoubleArray.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

constexpr int PatranTypeIndex = 2;

class PatranExampleWindowTest : public WindowTest<TestWindow>
{
};

TEST_F(PatranExampleWindowTest, BlockOpensWithItsCountsAndFillsTheView)
{
  // An unsupported packet would write its log to the working directory: the scratch folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path().toStdString());
  {
    CoutCapture progress;
    // No handler is left for a box: a warning about the example would count as one.
    EXPECT_EQ(RunAction(window.get(), "Load FEM",
                        {ChooseFile(KORVAN_TEST_DATA "/patran/block_4x2x2.out", PatranTypeIndex)}),
              0);
  }
  std::filesystem::current_path(previous);
  CFEMProject1* project = window->GetModel()->GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->title, "Steel block of 4 x 2 x 2 hexahedra");
  ASSERT_EQ(project->nodes.size(), 45u);
  ASSERT_EQ(project->elements.size(), 16u);
  for (CFiniteElement* element : project->elements)
  {
    const auto* steel = dynamic_cast<const CMaterialSolidIsotropic*>(element->material);
    ASSERT_NE(steel, nullptr);
  }
  QtFEMProjModel* tree = window->GetProjectPanel()->GetModel();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->index(0, 1).data().toString(), "45");
  EXPECT_EQ(tree->index(1, 1).data().toString(), "16");

  cVtkFemViewObject* view = window->GetScene()->GetFemView();
  ASSERT_NE(view, nullptr);
  view->GetSource()->Update();
  EXPECT_EQ(view->GetSource()->GetOutput()->GetNumberOfCells(), 16);
  window->UpdateModelView();
  QApplication::processEvents();
  // The camera is reset to the block, so it covers a good part of the view.
  EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.15);
  EXPECT_TRUE(window->grab().save("PatranExample_block_4x2x2.png"));
}

} // namespace

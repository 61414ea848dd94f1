// Gmsh files with data fields as real ones carry them (a view on one region, values near the
// double limits, sparse sections, a byte-order mark before the header) opened in the main window:
// each shows its model, VTK prints nothing, and the window stays up. Values that are not finite
// are refused (GmshFaultsWindowTest). Screenshots go beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/FileText.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkLookupTable.h>
#include <vtkRenderWindow.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{

std::string ReadData(const std::string& name)
{
  return FileText(std::string(KORVAN_TEST_DATA) + "/gmsh/" + name);
}

// The 45-node tetrahedral mesh of tet_fields.msh without its views.
std::string Mesh()
{
  const std::string text = ReadData("tet_fields.msh");
  const std::string end = "$EndElements\n";
  return text.substr(0, text.find(end) + end.size());
}

// A node-data section naming the nodes `first` to `last` with value(n), its count as gmsh
// writes it.
std::string NodeView(unsigned first, unsigned last,
                     const std::function<std::string(unsigned)>& value)
{
  std::string text =
      "$NodeData\n1\n\"view\"\n1\n0\n3\n0\n1\n" + std::to_string(last - first + 1) + "\n";
  for (unsigned n = first; n <= last; ++n)
  {
    text += std::to_string(n) + " " + value(n) + "\n";
  }
  return text + "$EndNodeData\n";
}

struct FileCase
{
  const char* name;
  std::function<std::string()> text;
};

void PrintTo(const FileCase& c, std::ostream* out)
{
  *out << c.name;
}

using FieldFilesWindowTest = WindowTest<TestWindow, ::testing::TestWithParam<FileCase>>;

TEST_P(FieldFilesWindowTest, OpensShowingTheModelWithoutVtkOutput)
{
  const FileCase& c = GetParam();
  const QString path = scratch.filePath(QString(c.name) + ".msh");
  WriteText(path, c.text());

  CapturedVtkOutput output;
  ASSERT_NO_THROW(window->loadFemData(QFile::encodeName(path).constData(), 1));
  ASSERT_NE(window->GetModel()->GetProject(), nullptr);
  window->UpdateModelView();
  QApplication::processEvents();

  cScalarField* field = window->GetScene()->GetFemView()->GetScalarField();
  ASSERT_NE(field, nullptr);
  const double* range = field->GetLookupTable()->GetRange();
  EXPECT_TRUE(std::isfinite(range[0]) && std::isfinite(range[1]));
  EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.05);
  EXPECT_TRUE(window->isVisible());

  const QString shot = QString("FieldFiles_%1.png").arg(c.name);
  EXPECT_TRUE(window->grab().toImage().save(shot));
  EXPECT_EQ(output.Text(), "") << shot.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, FieldFilesWindowTest,
    testing::Values(
        // gmsh's own view on one of two volumes.
        FileCase{"partial_view", [] { return ReadData("tet_region.msh"); }},
        // As editors on Windows save it.
        FileCase{"byte_order_mark", [] { return "\xEF\xBB\xBF" + ReadData("tet_fields.msh"); }},
        FileCase{"near_double_limits",
                 [] {
                   return Mesh() +
                          NodeView(1, 45, [](unsigned n) { return n % 2 ? "1e308" : "-1.7e308"; });
                 }},
        // Three of the nodes; a section short of its declared count is refused instead.
        FileCase{"sparse_section",
                 [] {
                   return Mesh() + NodeView(20, 22, [](unsigned n) { return std::to_string(n); });
                 }}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

} // namespace

// Gmsh files with data fields as real ones carry them (a view on one region, nan, infinities,
// values near the double limits, sparse sections, a byte-order mark before the header) opened in
// the main window: each shows its model, VTK prints nothing, and the window stays up; values that
// are not finite are drawn with their warning box over the model. Screenshots go beside the test
// program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/CreateFileCreator.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/FileText.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkIdList.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkScalarBarActor.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <algorithm>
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

// tet_fields.msh with the first data line of its "temperature" view, line 204, holding `value`
// for node 1.
std::string FieldsWithFirstValue(const std::string& value)
{
  std::string text = ReadData("tet_fields.msh");
  const std::string line = "\n1 4\n";
  return text.replace(text.find(line), line.size(), "\n1 " + value + "\n");
}

struct NonFiniteFileCase
{
  const char* name;
  std::function<std::string()> text;
  // The box's text, PATH standing for the file's path.
  const char* warning;
};

void PrintTo(const NonFiniteFileCase& c, std::ostream* out)
{
  *out << c.name;
}

using NonFiniteFieldWindowTest =
    WindowTest<TestWindow, ::testing::TestWithParam<NonFiniteFileCase>>;

// Through the window's open action: the warning box stands over the drawn model, every face is
// drawn (none is left out for a node without a value), a nan node takes the NaN colour and an
// infinite one the colour of its end of the scale, and the scalar bar spans the finite values.
TEST_P(NonFiniteFieldWindowTest, IsDrawnWithItsWarning)
{
  const NonFiniteFileCase& c = GetParam();
  // The same mesh drawn with a field of finite values only: the faces to expect.
  ASSERT_NO_THROW(window->loadFemData(KORVAN_TEST_DATA "/gmsh/tet_fields.msh", GmshFileType));
  vtkMapper* mapper = window->GetScene()->GetFemView()->GetMainView()->GetMapper();
  mapper->Update();
  const vtkIdType faces = mapper->GetInput()->GetNumberOfCells();
  ASSERT_GT(faces, 0);

  const QString path = scratch.filePath(QString(c.name) + ".msh");
  WriteText(path, c.text());
  CapturedVtkOutput output;
  BoxSeen box;
  const QString shot = QString("NonFiniteField_%1").arg(c.name);
  EXPECT_EQ(RunAction(window.get(), "Load FEM",
                      {ChooseFile(path, GmshFileType),
                       ReadBox(&box, {shot + "_box.png", shot + "_window.png", window.get()})}),
            0);
  EXPECT_EQ(box.title, "Model loaded with warnings");
  std::string warning = c.warning;
  warning.replace(warning.find("PATH"), 4, QFile::encodeName(path).toStdString());
  EXPECT_EQ(box.text.toStdString(), warning);

  const CFEMProject1* project = window->GetModel()->GetProject();
  ASSERT_NE(project, nullptr);
  ASSERT_FALSE(project->nodeData.empty());
  double low = INFINITY;
  double high = -INFINITY;
  for (const std::vector<double>& row : project->nodeData[0]->values)
  {
    ASSERT_EQ(row.size(), 1u);
    if (std::isfinite(row[0]))
    {
      low = std::min(low, row[0]);
      high = std::max(high, row[0]);
    }
  }

  cVtkFemViewObject* view = window->GetScene()->GetFemView();
  ASSERT_NE(view, nullptr);
  cScalarField* field = view->GetScalarField();
  ASSERT_NE(field, nullptr);
  vtkLookupTable* table = field->GetLookupTable();
  EXPECT_EQ(field->GetScalarBarActor()->GetLookupTable(), table);
  if (low <= high)
  {
    EXPECT_EQ(table->GetRange()[0], low);
    EXPECT_EQ(table->GetRange()[1], high);
    EXPECT_GT(field->GetScalarBarActor()->GetNumberOfLabels(), 0);
  }
  else
  {
    // Nothing to scale: a bar of no labels over a range VTK takes.
    EXPECT_TRUE(std::isfinite(table->GetRange()[0]) && std::isfinite(table->GetRange()[1]));
    EXPECT_EQ(field->GetScalarBarActor()->GetNumberOfLabels(), 0);
  }

  mapper = view->GetMainView()->GetMapper();
  mapper->Update();
  EXPECT_EQ(mapper->GetInput()->GetNumberOfCells(), faces);
  vtkDataArray* scalars = mapper->GetInput()->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  vtkUnsignedCharArray* colours = mapper->MapScalars(1.0);
  ASSERT_NE(colours, nullptr);
  ASSERT_EQ(colours->GetNumberOfTuples(), scalars->GetNumberOfTuples());
  double nan[4];
  table->GetNanColor(nan);
  const int grey = static_cast<int>(std::lround(255 * nan[0]));
  auto entry = [&](vtkIdType i)
  {
    const unsigned char* rgba = table->GetPointer(i);
    return std::vector<int>{rgba[0], rgba[1], rgba[2]};
  };
  int notFinite = 0;
  for (vtkIdType point = 0; point < scalars->GetNumberOfTuples(); ++point)
  {
    const double value = scalars->GetTuple1(point);
    unsigned char rgba[4];
    colours->GetTypedTuple(point, rgba);
    const std::vector<int> colour{rgba[0], rgba[1], rgba[2]};
    if (std::isnan(value))
    {
      EXPECT_EQ(colour, (std::vector<int>{grey, grey, grey})) << "point " << point;
    }
    else if (std::isinf(value))
    {
      EXPECT_EQ(colour, entry(value < 0 ? 0 : table->GetNumberOfColors() - 1)) << point;
    }
    notFinite += std::isfinite(value) ? 0 : 1;
  }
  EXPECT_GT(notFinite, 0);

  // The main view is half transparent: each face with a value that is not finite lies in the
  // bands whole, opaque, where the bands leave no hole for the inside to show through.
  vtkDataSet* surface = mapper->GetInput();
  vtkNew<vtkIdList> corners;
  vtkIdType facesNotFinite = 0;
  for (vtkIdType face = 0; face < surface->GetNumberOfCells(); ++face)
  {
    surface->GetCellPoints(face, corners);
    bool finite = true;
    for (vtkIdType k = 0; k < corners->GetNumberOfIds(); ++k)
    {
      finite = finite && std::isfinite(scalars->GetTuple1(corners->GetId(k)));
    }
    facesNotFinite += finite ? 0 : 1;
  }
  vtkBandedPolyDataContourFilter* bandFilter = field->GetSurfaceContours()->GetBandFilter();
  bandFilter->Update();
  vtkDataArray* bandScalars = bandFilter->GetOutput()->GetCellData()->GetScalars();
  ASSERT_NE(bandScalars, nullptr);
  vtkIdType wholeFaces = 0;
  for (vtkIdType band = 0; band < bandScalars->GetNumberOfTuples(); ++band)
  {
    wholeFaces += std::isfinite(bandScalars->GetTuple1(band)) ? 0 : 1;
  }
  EXPECT_GT(facesNotFinite, 0);
  EXPECT_EQ(wholeFaces, facesNotFinite);
  EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.05);
  EXPECT_EQ(output.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NonFiniteFieldWindowTest,
    testing::Values(
        // As gmsh writes a view undefined at a quarter of its nodes.
        NonFiniteFileCase{"gmsh_nan_view", [] { return ReadData("tet_nan.msh"); },
                          "Warning: 12 values of the field 'temperature' are not finite, the first "
                          "('nan') at line 205 of PATH: they are drawn as no value"},
        NonFiniteFileCase{"nan", [] { return FieldsWithFirstValue("nan"); },
                          "Warning: 1 value of the field 'temperature' is not finite ('nan') at "
                          "line 204 of PATH: it is drawn as no value"},
        NonFiniteFileCase{"minus_inf", [] { return FieldsWithFirstValue("-inf"); },
                          "Warning: 1 value of the field 'temperature' is not finite ('-inf') at "
                          "line 204 of PATH: it is drawn in the colour of the end of the scale it "
                          "lies beyond"},
        NonFiniteFileCase{"beyond_a_double", [] { return FieldsWithFirstValue("1e400"); },
                          "Warning: 1 value of the field 'temperature' is not finite ('1e400') at "
                          "line 204 of PATH: it is drawn in the colour of the end of the scale it "
                          "lies beyond"},
        NonFiniteFileCase{"all_nan",
                          [] { return Mesh() + NodeView(1, 45, [](unsigned) { return "nan"; }); },
                          "Warning: 45 values of the field 'view' are not finite, the first "
                          "('nan') at line 164 of PATH: they are drawn as no value"}),
    [](const testing::TestParamInfo<NonFiniteFileCase>& info) { return info.param.name; });

} // namespace

// The cube of the first-day examples, opened and solved through the window: its displacements,
// a thousandth of its size, are drawn as arrows the user sees, and the scene-object list says
// by what factor they are lengthened. Hiding their row takes them out of the picture, showing
// it again brings the same picture back. The pictures are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "gui/cKorvanVtkWindow.h"
#include "gui/cVTKRendererControl.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QStatusBar>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);
const QString ArrowsName = QStringLiteral("Displacement vector Arrows");

class SolvedArrowsWindowTest : public WindowTest<TestWindow>
{
protected:
  QListWidget* SceneObjects() const
  {
    return window->GetRendererControl()->findChild<QListWidget*>();
  }

  // The rows of the scene-object list that stand for the arrows.
  QList<QListWidgetItem*> ArrowRows() const
  {
    QList<QListWidgetItem*> rows;
    QListWidget* list = SceneObjects();
    for (int row = 0; list != nullptr && row < list->count(); ++row)
    {
      if (list->item(row)->text().startsWith(ArrowsName))
        rows << list->item(row);
    }
    return rows;
  }

  QImage View(const QString& file)
  {
    window->UpdateModelView();
    QApplication::processEvents();
    const QImage view = window->GetVtkWidget()->grab().toImage();
    view.save(file);
    return view;
  }
};

TEST_F(SolvedArrowsWindowTest, SolvedCubeShowsItsArrowsAndTheirFactor)
{
  {
    CoutCapture quiet;
    ASSERT_EQ(
        RunAction(window.get(), "Load FEM", {ChooseFile(DataDir + "/native/cube_uniaxial.txt", 0)}),
        0);
    ASSERT_EQ(RunAction(window.get(), "Solve FEM", {}), 0);
  }
  window->grab().save("SolvedCubeArrows_window.png");

  // The top corners move by about 0.00106: 0.1 sqrt(3) / 0.00106 is 163, said in two digits.
  const QList<QListWidgetItem*> rows = ArrowRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.front()->text().toStdString(), "Displacement vector Arrows x 160");
  ASSERT_EQ(rows.front()->checkState(), Qt::Checked);
  // The row is cut off in the narrow list; the status line under the picture says it whole.
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
            "Solved: the displacement arrows are drawn 160 times their length, to be seen");

  // The camera as the solve leaves it, looking down the load onto the top face, and turned so
  // that the arrows are seen from the side. Each view refresh rebuilds the list: its rows are
  // looked up again after one.
  struct Turn
  {
    const char* name;
    double azimuth;
    double elevation;
    double least;
  };
  const Turn turns[] = {{"front", 0.0, 0.0, 0.0003}, {"turned", 35.0, 25.0, 0.002}};
  vtkCamera* camera = window->GetScene()->GetRenderer()->GetActiveCamera();
  for (const Turn& turn : turns)
  {
    SCOPED_TRACE(turn.name);
    camera->Azimuth(turn.azimuth);
    camera->Elevation(turn.elevation);
    camera->OrthogonalizeViewUp();
    const QString shots = QStringLiteral("SolvedCubeArrows_") + turn.name;
    const QImage shown = View(shots + "_shown.png");
    ASSERT_EQ(ArrowRows().size(), 1);
    ArrowRows().front()->setCheckState(Qt::Unchecked);
    const QImage hidden = View(shots + "_hidden.png");
    const double share = ChangedShare(shown, hidden);
    RecordProperty(std::string("arrow_share_") + turn.name, QString::number(share).toStdString());
    EXPECT_GT(share, turn.least) << "the arrows take a visible part of the picture";

    ASSERT_EQ(ArrowRows().size(), 1);
    EXPECT_EQ(ArrowRows().front()->checkState(), Qt::Unchecked);
    ArrowRows().front()->setCheckState(Qt::Checked);
    EXPECT_EQ(ChangedShare(shown, View(shots + "_shown_again.png")), 0.0);
  }
}

} // namespace

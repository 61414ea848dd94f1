/*
 * Tests the scene-object control: a list of named actors with visibility check boxes, the embedded
 * properties panel, Reset Camera, the depth-peeling switch and the occlusion-ratio box. The
 * fixture builds a main window around a VTK OpenGL widget and a scene with a fixed background, so
 * rendered pixels can be told apart from it. The fixture docks the control and wires SceneChanged
 * to render, refresh the list and count the refreshes, as the application does. Tests check widget
 * state, renderer and camera state, and pixels read back from the render window, including rows
 * whose actors were freed and molecules that were loaded again.
 */
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkWeakPointer.h>
#include <vtkWindowToImageFilter.h>

#include <gtest/gtest.h>

#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/CVTKScene.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkPropertySnapshot.h"
#include "gui/cVTKPropertiesControl.h"
#include "gui/cVTKRendererControl.h"
#include "import/baseMolecularModel.h"

namespace
{
// The background (0.5, 0.7, 0.8), allowing for how the driver rounds 0.7 * 255.
bool IsBackground(const std::array<int, 3>& pixel)
{
  // 0.5·255 = 127.5, 0.7·255 = 178.5 and 0.8·255 = 204; allowing one unit either way accepts both
  // roundings of the halves.
  const std::array<int, 3> background = {128, 179, 204};
  for (int i = 0; i < 3; ++i)
  {
    if (std::abs(pixel[i] - background[i]) > 1)
    {
      return false;
    }
  }
  return true;
}

// A main window with the VTK widget in the middle and the panel in a dock, refreshed on
// SceneChanged the way the application window does it.
class RendererControlFixture : public ::testing::Test
{
protected:
  // A virtual function so that a derived fixture can choose the scene type before SetUp uses it.
  virtual std::unique_ptr<CVTKScene> MakeScene() { return std::make_unique<CVTKScene>(); }

  void SetUp() override
  {
    Window = std::make_unique<QMainWindow>();
    View = new QVTKOpenGLNativeWidget(Window.get());
    View->setRenderWindow(vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New());
    Window->setCentralWidget(View);
    Window->resize(640, 480);
    Scene = MakeScene();
    // The scene gets the render window before the window is shown, so the first exposure already
    // draws the scene.
    Scene->SetRenderWindow(View->renderWindow());
    Scene->GetRenderer()->SetBackground(0.5, 0.7, 0.8);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }

  // Control goes first: it is a child of the dock, and Qt would delete it again along with the
  // window. The scene goes last, after the actors and widgets that use it.
  void TearDown() override
  {
    Control.reset();
    Window.reset();
    Actors.clear();
    Scene.reset();
  }

  // A sphere of radius 1 at (x, 0, 0); registered under the name unless it is null.
  vtkActor* AddSphere(const char* name, double x, bool visible = true)
  {
    // The vtkNew handles go out of scope here, but the actor keeps the mapper alive and the
    // pipeline connection keeps the source alive.
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(x, 0.0, 0.0);
    sphere->SetRadius(1.0);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    return AddActor(name, mapper, visible);
  }

  vtkActor* AddActor(const char* name, vtkMapper* mapper, bool visible = true)
  {
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->SetVisibility(visible ? 1 : 0);
    // A null name puts the actor in the renderer without registering it, so it never gets a row.
    if (name)
    {
      AddProp(Scene.get(), actor, name);
    }
    else
    {
      Scene->GetRenderer()->AddActor(actor);
    }
    // The fixture's reference keeps each actor alive until TearDown; a test that wants one freed
    // pops it from here.
    Actors.push_back(actor);
    return actor;
  }

  void MakeControl()
  {
    auto* dock = new QDockWidget(QStringLiteral("Scene objects"), Window.get());
    Control = std::make_unique<cVTKRendererControl>(Scene.get());
    dock->setWidget(Control.get());
    Window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    // RefreshList runs inside the announcement, which lets the tests check how the list behaves
    // when rebuilt from within its own signal.
    QObject::connect(Control.get(), &cVTKRendererControl::SceneChanged,
                     [this]
                     {
                       View->renderWindow()->Render();
                       View->update();
                       Control->RefreshList();
                       ++Refreshes;
                     });
    // The spy is connected after the refresh handler, so both see every SceneChanged.
    Spy = std::make_unique<QSignalSpy>(Control.get(), &cVTKRendererControl::SceneChanged);
  }

  QListWidget* List() const { return Control->findChild<QListWidget*>(); }
  cVTKPropertiesControl* Panel() const { return Control->findChild<cVTKPropertiesControl*>(); }
  QPushButton* ResetButton() const { return FindButton(Control.get(), "Reset Camera"); }
  QCheckBox* DepthPeelingBox() const
  {
    // FindDirectChildrenOnly skips the check box and spin boxes inside the panel and finds the
    // control's own widgets.
    return Control->findChild<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
  }
  QDoubleSpinBox* OcclusionBox() const
  {
    return Control->findChild<QDoubleSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
  }

  static QPushButton* FindButton(QWidget* parent, const char* text)
  {
    for (QPushButton* button : parent->findChildren<QPushButton*>())
    {
      if (button->text() == QString(text))
      {
        return button;
      }
    }
    return nullptr;
  }

  template <class W> W* PanelAt(int row, int column) const
  {
    auto* grid = qobject_cast<QGridLayout*>(Panel()->layout());
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? qobject_cast<W*>(item->widget()) : nullptr;
  }

  QListWidgetItem* Row(const char* text) const
  {
    const auto found = List()->findItems(QString(text), Qt::MatchExactly);
    // Null unless exactly one row has this exact text.
    return found.size() == 1 ? found.front() : nullptr;
  }

  // Renders, then reads the back buffer so the frame just drawn is the one sampled. fx and fy are
  // fractions of width and height, with y counted from the bottom. On 640 × 480, (0.5, 0.5) gives
  // pixel (319, 239).
  std::array<int, 3> PixelAt(double fx, double fy)
  {
    vtkRenderWindow* window = View->renderWindow();
    window->Render();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->ReadFrontBufferOff();
    grab->Update();
    vtkImageData* image = grab->GetOutput();
    int dims[3];
    image->GetDimensions(dims);
    const int x = static_cast<int>(fx * (dims[0] - 1));
    const int y = static_cast<int>(fy * (dims[1] - 1));
    // Assumes unsigned char RGB scalars, which the filter gives by default.
    const auto* p = static_cast<const unsigned char*>(image->GetScalarPointer(x, y, 0));
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<QMainWindow> Window;
  QVTKOpenGLNativeWidget* View = nullptr;
  std::unique_ptr<CVTKScene> Scene;
  std::vector<vtkSmartPointer<vtkActor>> Actors;
  std::unique_ptr<cVTKRendererControl> Control;
  std::unique_ptr<QSignalSpy> Spy;
  int Refreshes = 0;
};

TEST_F(RendererControlFixture, ConstructionStacksListPanelAndSwitches)
{
  // The switches start off and at 0 whatever the renderer holds.
  Scene->SetDepthPeeling(true);
  Scene->GetRenderer()->SetOcclusionRatio(0.3);
  MakeControl();

  auto* layout = qobject_cast<QVBoxLayout*>(Control->layout());
  ASSERT_NE(layout, nullptr);
  // Five items: list, panel, reset button, depth-peeling box and a nested row holding the
  // occlusion label and box.
  ASSERT_EQ(layout->count(), 5);
  EXPECT_EQ(layout->itemAt(0)->widget(), List());
  EXPECT_EQ(layout->itemAt(1)->widget(), Panel());
  EXPECT_EQ(layout->itemAt(2)->widget(), ResetButton());
  EXPECT_EQ(layout->itemAt(3)->widget(), DepthPeelingBox());
  auto* occlusionRow = qobject_cast<QHBoxLayout*>(layout->itemAt(4)->layout());
  ASSERT_NE(occlusionRow, nullptr);
  ASSERT_EQ(occlusionRow->count(), 2);
  auto* label = qobject_cast<QLabel*>(occlusionRow->itemAt(0)->widget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString("Occlusion ratio"));
  EXPECT_EQ(occlusionRow->itemAt(1)->widget(), OcclusionBox());

  ASSERT_NE(Panel(), nullptr);
  // The panel is framed as a sunken styled panel, two pixels wide.
  EXPECT_EQ(Panel()->frameShape(), QFrame::StyledPanel);
  EXPECT_EQ(Panel()->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(Panel()->lineWidth(), 2);
  ASSERT_NE(ResetButton(), nullptr);
  ASSERT_NE(DepthPeelingBox(), nullptr);
  EXPECT_EQ(DepthPeelingBox()->text(), QString("Use depth peeling"));
  EXPECT_FALSE(DepthPeelingBox()->isChecked());
  ASSERT_NE(OcclusionBox(), nullptr);
  // The occlusion box stays disabled until depth peeling is checked.
  EXPECT_FALSE(OcclusionBox()->isEnabled());
  EXPECT_DOUBLE_EQ(OcclusionBox()->minimum(), 0.0);
  EXPECT_DOUBLE_EQ(OcclusionBox()->maximum(), 99.99);
  EXPECT_EQ(OcclusionBox()->decimals(), 2);
  EXPECT_DOUBLE_EQ(OcclusionBox()->singleStep(), 0.05);
  EXPECT_DOUBLE_EQ(OcclusionBox()->value(), 0.0);
  EXPECT_EQ(Spy->count(), 0);
}

struct ActorSpec
{
  const char* Name; // null: not registered at all
  bool Visible;
};

// Rows lists the expected text and check state of each row, in order.
struct ListCase
{
  const char* Label;
  std::vector<ActorSpec> Actors;
  std::vector<std::pair<std::string, Qt::CheckState>> Rows;
};

class RendererControlListTest : public RendererControlFixture,
                                public ::testing::WithParamInterface<ListCase>
{
};

// Actors are added with the same centre, so only names and visibility differ; a visible actor
// gives a checked row.
TEST_P(RendererControlListTest, ListsNamedActorsInRendererOrder)
{
  for (const ActorSpec& spec : GetParam().Actors)
  {
    AddSphere(spec.Name, 0.0, spec.Visible);
  }
  MakeControl();
  const auto& rows = GetParam().Rows;
  ASSERT_EQ(List()->count(), static_cast<int>(rows.size()));
  for (int i = 0; i < List()->count(); ++i)
  {
    EXPECT_EQ(List()->item(i)->text().toStdString(), rows[i].first);
    EXPECT_EQ(List()->item(i)->checkState(), rows[i].second) << rows[i].first;
  }
  // Filling the rows announces nothing.
  EXPECT_EQ(Spy->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RendererControlListTest,
    ::testing::Values(
        ListCase{"NoActors", {}, {}},
        ListCase{"OnlyUnnamedActors", {{"", true}, {nullptr, true}}, {}},
        ListCase{"NamedAndUnnamed",
                 {{"Alpha", true}, {"", true}, {nullptr, false}, {"Beta", false}, {"Gamma", true}},
                 {{"Alpha", Qt::Checked}, {"Beta", Qt::Unchecked}, {"Gamma", Qt::Checked}}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.Label); });

// The camera is framed on "Sphere", so the middle pixel belongs to it while it is visible.
TEST_F(RendererControlFixture, CheckBoxesHideAndShowActorsAndKeepTheRows)
{
  vtkActor* sphere = AddSphere("Sphere", 0.0);
  AddSphere("Other", 10.0);
  Scene->GetRenderer()->ResetCamera(sphere->GetBounds());
  MakeControl();
  QListWidgetItem* row = Row("Sphere");
  ASSERT_NE(row, nullptr);
  List()->setCurrentItem(row);
  EXPECT_FALSE(IsBackground(PixelAt(0.5, 0.5)));

  // Unchecking hides the actor and announces once, and the refresh handler runs once.
  row->setCheckState(Qt::Unchecked);
  EXPECT_EQ(sphere->GetVisibility(), 0);
  EXPECT_EQ(Spy->count(), 1);
  EXPECT_EQ(Refreshes, 1);
  // The refresh inside the announcement left the rows alone.
  ASSERT_EQ(List()->count(), 2);
  // The refresh inside the announcement kept the very same item objects, so row stays valid and
  // stays current.
  EXPECT_EQ(List()->item(0), row);
  EXPECT_EQ(List()->currentItem(), row);
  EXPECT_TRUE(IsBackground(PixelAt(0.5, 0.5)));

  // PartiallyChecked counts as visible and is announced; moving on to Checked changes nothing, so
  // it is not announced again.
  row->setCheckState(Qt::PartiallyChecked);
  EXPECT_EQ(sphere->GetVisibility(), 1);
  EXPECT_EQ(Spy->count(), 2);
  row->setCheckState(Qt::Checked);
  EXPECT_EQ(sphere->GetVisibility(), 1);
  EXPECT_EQ(Spy->count(), 2);
  EXPECT_FALSE(IsBackground(PixelAt(0.5, 0.5)));

  // After the announcement the list rebuilds again on the next refresh.
  Control->RefreshList();
  ASSERT_EQ(List()->count(), 2);
  EXPECT_EQ(List()->item(0)->checkState(), Qt::Checked);
}

// A view object that leaves the scene takes its actor with it before the window refreshes the
// list; the row left behind must not reach the freed actor.
TEST_F(RendererControlFixture, RowWhoseActorIsGoneDoesNothing)
{
  AddSphere("Other", 10.0);
  // A weak pointer, so the test can confirm the actor is really freed once its references are
  // dropped.
  vtkWeakPointer<vtkActor> gone = AddSphere("Sphere", 0.0);
  MakeControl();
  QListWidgetItem* row = Row("Sphere");
  ASSERT_NE(row, nullptr);
  RemoveProp(Scene.get(), gone, "Sphere");
  // The renderer's actor collection keeps what it last listed until it is listed again.
  Scene->GetRenderer()->GetActors();
  // Drops the fixture's last reference, which frees the actor.
  Actors.pop_back();
  ASSERT_EQ(gone, nullptr);
  double position[3];
  // The camera position is recorded, so the test can show later that Reset Camera did not move it.
  Scene->GetRenderer()->GetActiveCamera()->GetPosition(position);

  // Unchecking, selecting and resetting on the stale row announce nothing, bind no property and
  // leave the camera in place.
  row->setCheckState(Qt::Unchecked);
  List()->setCurrentItem(row);
  ResetButton()->click();

  EXPECT_EQ(Spy->count(), 0);
  EXPECT_EQ(Panel()->GetProperty(), nullptr);
  double after[3];
  Scene->GetRenderer()->GetActiveCamera()->GetPosition(after);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(after[i], position[i]);
  }
  // A rebuild outside an announcement drops the row of the freed actor.
  Control->RefreshList();
  ASSERT_EQ(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), QString("Other"));
}

// Frames tells whether Reset Camera is expected to move the camera.
struct ResetCase
{
  const char* Label;
  const char* Current; // null: no current row
  bool Frames;
};

class RendererControlResetTest : public RendererControlFixture,
                                 public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(RendererControlResetTest, ResetCameraFramesTheCurrentActorAlone)
{
  const ResetCase& c = GetParam();
  AddSphere("Near", 0.0);
  AddSphere("Far", 10.0);
  // Three actors that have nothing to frame: a mapper with no input, a mapper with empty polydata,
  // and no mapper at all.
  AddActor("Empty", vtkNew<vtkPolyDataMapper>());
  vtkNew<vtkPolyDataMapper> emptyMapper;
  vtkNew<vtkPolyData> emptyData;
  emptyMapper->SetInputData(emptyData);
  AddActor("No points", emptyMapper);
  AddActor("No mapper", nullptr);
  vtkRenderer* renderer = Scene->GetRenderer();
  vtkCamera* camera = renderer->GetActiveCamera();
  // An off-centre camera, so any reframing shows in the focal point.
  camera->SetPosition(1.0, 2.0, 30.0);
  camera->SetFocalPoint(1.0, 2.0, 3.0);
  MakeControl();
  if (c.Current)
  {
    QListWidgetItem* row = Row(c.Current);
    ASSERT_NE(row, nullptr);
    List()->setCurrentItem(row);
  }
  else
  {
    List()->setCurrentItem(nullptr);
  }
  // An unchanged MTime proves the camera was not even written to, not merely left at equal values.
  const vtkMTimeType before = camera->GetMTime();

  ResetButton()->click();

  double focal[3];
  camera->GetFocalPoint(focal);
  if (!c.Frames)
  {
    EXPECT_EQ(Spy->count(), 0);
    EXPECT_EQ(camera->GetMTime(), before);
    EXPECT_DOUBLE_EQ(focal[0], 1.0);
    EXPECT_DOUBLE_EQ(focal[1], 2.0);
    EXPECT_DOUBLE_EQ(focal[2], 3.0);
    return;
  }
  EXPECT_EQ(Spy->count(), 1);
  // Framing "Far" alone puts the focal point at its centre, (10, 0, 0), and not at the centre of
  // all the spheres.
  EXPECT_NEAR(focal[0], 10.0, 1e-9);
  EXPECT_NEAR(focal[1], 0.0, 1e-9);
  EXPECT_NEAR(focal[2], 0.0, 1e-9);
  // The far sphere now fills the middle of the view.
  EXPECT_FALSE(IsBackground(PixelAt(0.5, 0.5)));
  // The announcement rebuilt the list: same rows, no current one.
  EXPECT_EQ(List()->count(), 5);
  EXPECT_EQ(List()->currentItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, RendererControlResetTest,
                         ::testing::Values(ResetCase{"NoCurrentRow", nullptr, false},
                                           ResetCase{"FarSphere", "Far", true},
                                           ResetCase{"ActorWithoutInput", "Empty", false},
                                           ResetCase{"ActorWithEmptyData", "No points", false},
                                           ResetCase{"ActorWithoutMapper", "No mapper", false}),
                         [](const ::testing::TestParamInfo<ResetCase>& info)
                         { return std::string(info.param.Label); });

TEST_F(RendererControlFixture, DepthPeelingSwitchesTheRendererAndTheOcclusionBox)
{
  vtkActor* glass = AddSphere("Glass", 0.0);
  // Half opacity makes the sphere translucent; VTK peels depth only when translucent geometry is
  // drawn, so the flag below can turn true.
  glass->GetProperty()->SetOpacity(0.5);
  Scene->GetRenderer()->ResetCamera();
  MakeControl();
  vtkRenderer* renderer = Scene->GetRenderer();

  DepthPeelingBox()->setChecked(true);
  EXPECT_TRUE(OcclusionBox()->isEnabled());
  EXPECT_EQ(renderer->GetUseDepthPeeling(), 1);
  EXPECT_EQ(Spy->count(), 1);
  View->renderWindow()->Render();
  EXPECT_TRUE(renderer->GetLastRenderingUsedDepthPeeling());

  DepthPeelingBox()->setChecked(false);
  EXPECT_FALSE(OcclusionBox()->isEnabled());
  EXPECT_EQ(renderer->GetUseDepthPeeling(), 0);
  EXPECT_EQ(Spy->count(), 2);
  View->renderWindow()->Render();
  EXPECT_FALSE(renderer->GetLastRenderingUsedDepthPeeling());
}

// Each value entered is announced once, even when the renderer's ratio does not change.
TEST_F(RendererControlFixture, OcclusionRatioGoesToTheRendererAtOnce)
{
  MakeControl();
  DepthPeelingBox()->setChecked(true);
  const int announced = Spy->count();
  vtkRenderer* renderer = Scene->GetRenderer();

  const struct
  {
    double Entered;
    double Shown;
    double Kept;
  } cases[] = {{0.05, 0.05, 0.05}, {0.3, 0.3, 0.3},     {0.5, 0.5, 0.5},
               {2.0, 2.0, 0.5},    {150.0, 99.99, 0.5}, {0.123, 0.12, 0.12}};
  int expected = announced;
  for (const auto& c : cases)
  {
    OcclusionBox()->setValue(c.Entered);
    ++expected;
    EXPECT_DOUBLE_EQ(OcclusionBox()->value(), c.Shown) << c.Entered;
    EXPECT_DOUBLE_EQ(renderer->GetOcclusionRatio(), c.Kept) << c.Entered;
    EXPECT_EQ(Spy->count(), expected) << c.Entered;
  }

  OcclusionBox()->setValue(0.0);
  // One step of 0.05 from 0, then three more give 0.2; the last check uses a tolerance because the
  // steps add up in floating point.
  OcclusionBox()->stepBy(1);
  EXPECT_DOUBLE_EQ(OcclusionBox()->value(), 0.05);
  EXPECT_DOUBLE_EQ(renderer->GetOcclusionRatio(), 0.05);
  OcclusionBox()->stepBy(3);
  EXPECT_NEAR(renderer->GetOcclusionRatio(), 0.2, 1e-12);
}

TEST_F(RendererControlFixture, CurrentRowHandsItsPropertyToThePanel)
{
  vtkActor* actor = AddSphere("Shaded", 0.0);
  vtkProperty* property = actor->GetProperty();
  property->SetLineWidth(2.5);
  property->SetPointSize(4.0);
  property->SetOpacity(0.75);
  property->SetRepresentation(1);
  property->SetInterpolation(2);
  property->SetEdgeVisibility(1);
  property->SetColor(0.2, 0.4, 0.6);
  property->SetEdgeColor(1.0, 0.0, 0.0);
  MakeControl();
  // With no current row, the panel has no property.
  EXPECT_EQ(Panel()->GetProperty(), nullptr);

  List()->setCurrentItem(Row("Shaded"));

  EXPECT_EQ(Panel()->GetProperty(), property);
  // The panel's widgets show the chosen actor's settings, Apply stays disabled, and binding the
  // property announces nothing.
  EXPECT_EQ(PanelAt<QDoubleSpinBox>(1, 1)->text(), QString("2.50"));
  EXPECT_EQ(PanelAt<QDoubleSpinBox>(2, 1)->text(), QString("4.00"));
  EXPECT_EQ(PanelAt<QDoubleSpinBox>(3, 1)->text(), QString("0.75"));
  EXPECT_EQ(PanelAt<QComboBox>(4, 1)->currentText(), QString("Wireframe"));
  EXPECT_EQ(PanelAt<QComboBox>(5, 1)->currentText(), QString("Phong"));
  EXPECT_EQ(PanelAt<QCheckBox>(6, 0)->checkState(), Qt::Checked);
  const QColor color = PanelAt<QPushButton>(0, 0)->palette().color(QPalette::Button);
  EXPECT_NEAR(color.blueF(), 0.6, 1e-4);
  EXPECT_NEAR(color.greenF(), 0.4, 1e-4);
  const QColor edge = PanelAt<QPushButton>(6, 1)->palette().color(QPalette::Button);
  EXPECT_NEAR(edge.redF(), 1.0, 1e-4);
  EXPECT_NEAR(edge.greenF(), 0.0, 1e-4);
  EXPECT_FALSE(PanelAt<QPushButton>(7, 0)->isEnabled());
  EXPECT_EQ(Spy->count(), 0);
}

// Both actors keep default properties, so changing rows leaves the pending 7.0 in place, and Apply
// writes it to the second actor only.
TEST_F(RendererControlFixture, RowWithEqualSettingsKeepsUnappliedEdits)
{
  vtkActor* first = AddSphere("First", 0.0);
  vtkActor* second = AddSphere("Second", 5.0);
  MakeControl();
  List()->setCurrentItem(Row("First"));
  QDoubleSpinBox* lineWidth = PanelAt<QDoubleSpinBox>(1, 1);
  QPushButton* apply = PanelAt<QPushButton>(7, 0);
  lineWidth->setValue(7.0);
  ASSERT_TRUE(apply->isEnabled());

  List()->setCurrentItem(Row("Second"));
  EXPECT_EQ(Panel()->GetProperty(), second->GetProperty());
  EXPECT_EQ(lineWidth->value(), 7.0);
  EXPECT_TRUE(apply->isEnabled());

  apply->click();
  EXPECT_EQ(second->GetProperty()->GetLineWidth(), 7.0f);
  // The first actor keeps the vtkProperty default line width of 1.0.
  EXPECT_EQ(first->GetProperty()->GetLineWidth(), 1.0f);
  // The applied change is announced, the list is rebuilt, and the panel keeps its property.
  EXPECT_EQ(Spy->count(), 1);
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(List()->count(), 2);
  EXPECT_EQ(Panel()->GetProperty(), second->GetProperty());
  EXPECT_FALSE(apply->isEnabled());
}

class MoleculeReloadFixture : public RendererControlFixture
{
protected:
  std::unique_ptr<CVTKScene> MakeScene() override
  {
    // The molecule scene replaces the plain scene for every test in this fixture.
    return std::make_unique<new_version::CVTKFemProjScene>();
  }

  new_version::CVTKFemProjScene* FemScene() const
  {
    return static_cast<new_version::CVTKFemProjScene*>(Scene.get());
  }

  // Members, so that they outlive the scene that draws them.
  GLW::baseMolecularModel FirstModel;
  GLW::baseMolecularModel SecondModel;
};

TEST_F(MoleculeReloadFixture, SecondMoleculeLoadLeavesThePanelWithoutProperty)
{
  // Two atoms, then one, so the second load holds different data.
  FirstModel.atoms = {{0.0, 0.0}, {3.0, 1.0}};
  SecondModel.atoms = {{1.0, 1.0}};
  MakeControl();
  FemScene()->LoadMolecules(&FirstModel);
  Control->RefreshList();
  QListWidgetItem* row = Row("Molecule Set");
  ASSERT_NE(row, nullptr);
  List()->setCurrentItem(row);
  ASSERT_NE(Panel()->GetProperty(), nullptr);
  vtkWeakPointer<vtkProperty> firstProperty = Panel()->GetProperty();

  // Loading again frees the first molecule property, which the weak pointer shows, and the panel
  // drops it without being told.
  FemScene()->LoadMolecules(&SecondModel);
  Control->RefreshList();
  ASSERT_EQ(firstProperty, nullptr);
  EXPECT_EQ(Panel()->GetProperty(), nullptr);

  vtkProperty* secondProperty = FemScene()->GetMoleculeView()->GetActor()->GetProperty();
  const float pointSize = secondProperty->GetPointSize();
  QSignalSpy applied(Panel(), &cVTKPropertiesControl::dataChanged);
  // Unbound, the panel ignores Apply: no signal, Apply stays enabled and the new molecules keep
  // their point size.
  PanelAt<QDoubleSpinBox>(2, 1)->setValue(9.0);
  PanelAt<QPushButton>(7, 0)->click();
  EXPECT_EQ(applied.count(), 0);
  EXPECT_EQ(Spy->count(), 0);
  EXPECT_TRUE(PanelAt<QPushButton>(7, 0)->isEnabled());
  EXPECT_EQ(secondProperty->GetPointSize(), pointSize);

  // Making the new molecules current hands their property over.
  List()->setCurrentItem(Row("Molecule Set"));
  EXPECT_EQ(Panel()->GetProperty(), secondProperty);
}
} // namespace

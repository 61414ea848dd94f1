/*
 * Drives a property-editing panel through its own widgets, found by grid cell, and checks how
 * edits travel from the widgets into the panel's snapshot and onto a bound vtkProperty. The
 * unbound fixture checks the layout and defaults. The bound fixture gives the panel an actor's
 * property, reads that property into the snapshot, refreshes the controls and shows the panel.
 * Edits wait for Apply unless Auto Apply is checked, and each write that reaches the property
 * emits dataChanged once. Colour dialogs are answered by ModalDriver handlers so no test blocks on
 * them, and deleting the actor leaves the panel unbound.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include "Vtk/cVtkPropertySnapshot.h"
#include "gui/cVTKPropertiesControl.h"
#include "tests/gui/ModalDriver.h"

namespace
{
using Rgb = std::array<double, 3>;

// Clicks the button and reports whether a modal widget opened (the driver rejects it at once).
bool ClickOpensModal(QPushButton* button)
{
  const ModalDriver driver({});
  button->click();
  // Waiting lets a modal that opens later through the event loop be counted before the driver is
  // asked.
  QTest::qWait(300);
  return driver.Unexpected() > 0;
}

// Hands a colour dialog to the action, which closes it; any other modal widget fails the test
// and is rejected, so the test cannot hang on it.
ModalDriver::Handler OnColorDialog(std::function<void(QColorDialog*)> action)
{
  // The action is captured by value, so the handler stays usable after the argument that built it
  // is gone.
  return [action](QWidget* modal)
  {
    if (auto* dialog = qobject_cast<QColorDialog*>(modal))
    {
      action(dialog);
      return;
    }
    // ADD_FAILURE is non-fatal, so the handler goes on and still closes the unexpected modal.
    ADD_FAILURE() << "not a colour dialog: " << modal->metaObject()->className();
    // Only a QDialog can be rejected here; any other modal widget is only reported.
    if (auto* other = qobject_cast<QDialog*>(modal))
    {
      other->reject();
    }
  };
}

// The tolerance of 1e-4 is far below one 8-bit step (1/255 ≈ 0.0039), so a visibly different shade
// fails.
void ExpectColorNear(const QColor& actual, const QColor& expected)
{
  EXPECT_NEAR(actual.redF(), expected.redF(), 1e-4);
  EXPECT_NEAR(actual.greenF(), expected.greenF(), 1e-4);
  EXPECT_NEAR(actual.blueF(), expected.blueF(), 1e-4);
}

// Reads exactly three doubles from actual; the tolerance is left to the caller, since some colours
// pass through 8-bit storage and some do not.
void ExpectRgbNear(const double* actual, const Rgb& expected, double tolerance)
{
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
  }
}

// fromRgbF expects each component in [0, 1]; the start colours all lie in that range.
QColor ToQColor(const Rgb& rgb)
{
  return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}

// A panel laid out as the user sees it, with helpers that find its widgets by grid cell.
class PanelFixture : public ::testing::Test
{
public:
  // Each test gets a fresh panel, destroyed with the fixture, so no state carries from one test to
  // the next.
  void SetUp() override { Panel = std::make_unique<cVTKPropertiesControl>(); }

  // Returns null when the layout is not a grid, when the cell is empty, or when the widget in that
  // cell is not a W.
  template <class W> W* At(int row, int column) const
  {
    auto* grid = qobject_cast<QGridLayout*>(Panel->layout());
    if (!grid)
    {
      return nullptr;
    }
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? qobject_cast<W*>(item->widget()) : nullptr;
  }

  // Row 0 holds only the colour button, rows 1 to 5 have a label in column 0 and an editor in
  // column 1, and rows 6 and 7 pair two widgets each.
  QPushButton* ColorButton() const { return At<QPushButton>(0, 0); }
  QDoubleSpinBox* LineWidthBox() const { return At<QDoubleSpinBox>(1, 1); }
  QDoubleSpinBox* PointSizeBox() const { return At<QDoubleSpinBox>(2, 1); }
  QDoubleSpinBox* OpacityBox() const { return At<QDoubleSpinBox>(3, 1); }
  QComboBox* RepresentationCombo() const { return At<QComboBox>(4, 1); }
  QComboBox* InterpolationCombo() const { return At<QComboBox>(5, 1); }
  QCheckBox* EdgesBox() const { return At<QCheckBox>(6, 0); }
  QPushButton* EdgeColorButton() const { return At<QPushButton>(6, 1); }
  QPushButton* ApplyButton() const { return At<QPushButton>(7, 0); }
  QCheckBox* AutoApplyBox() const { return At<QCheckBox>(7, 1); }

  std::unique_ptr<cVTKPropertiesControl> Panel;
};

// A panel editing the property of an actor, as the scene-object panel hands it over.
class BoundPanelFixture : public PanelFixture
{
protected:
  // With these components 0.2, 0.4 and 0.6 map to whole 8-bit values (51, 102, 153), while 0.9 and
  // 0.1 fall halfway between two (229.5, 25.5).
  static constexpr Rgb StartColor = {0.2, 0.4, 0.6};
  static constexpr Rgb StartEdgeColor = {0.9, 0.1, 0.1};

  // The order matters: UpdateControls shows the snapshot, not the property, so without ReadFrom
  // the widgets would show the zeroed snapshot.
  void SetUp() override
  {
    PanelFixture::SetUp();
    Actor = vtkSmartPointer<vtkActor>::New();
    Property = Actor->GetProperty();
    Property->SetLineWidth(1.5);
    Property->SetPointSize(2.0);
    Property->SetOpacity(0.8);
    // Representation 2 and interpolation 1 appear as the combo items at those indexes, "Surface"
    // and "Goraud".
    Property->SetRepresentation(2);
    Property->SetInterpolation(1);
    Property->SetEdgeVisibility(0);
    Property->SetColor(StartColor[0], StartColor[1], StartColor[2]);
    Property->SetEdgeColor(StartEdgeColor[0], StartEdgeColor[1], StartEdgeColor[2]);
    Panel->SetProperty(Property);
    Panel->GetSnapshot()->ReadFrom(Property);
    Panel->UpdateControls();
    Panel->show();
    // The colour grab and the dialog tests need a real, exposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel.get()));
  }

  vtkSmartPointer<vtkActor> Actor;
  // Owned by Actor and no longer valid once Actor is reset; the tests that do so watch it through
  // a vtkWeakPointer.
  vtkProperty* Property = nullptr;
};

TEST_F(PanelFixture, ConstructionLaysOutTheGridWithSpinBoxDefaults)
{
  const struct
  {
    int Row;
    const char* Text;
  } labels[] = {{1, "Line Width"},
                {2, "Point Size"},
                {3, "Opacity"},
                {4, "Representation"},
                {5, "Interpolation"}};
  for (const auto& label : labels)
  {
    auto* widget = At<QLabel>(label.Row, 0);
    ASSERT_NE(widget, nullptr) << label.Text;
    EXPECT_EQ(widget->text().toStdString(), label.Text);
  }

  ASSERT_NE(ColorButton(), nullptr);
  EXPECT_EQ(ColorButton()->text(), QString("Color"));
  // The colour button stands alone in row 0.
  EXPECT_EQ(At<QWidget>(0, 1), nullptr);
  ASSERT_NE(EdgeColorButton(), nullptr);
  EXPECT_EQ(EdgeColorButton()->text(), QString("Edge Color"));
  ASSERT_NE(ApplyButton(), nullptr);
  EXPECT_EQ(ApplyButton()->text(), QString("Apply"));
  // Apply starts disabled, because nothing has been edited yet.
  EXPECT_FALSE(ApplyButton()->isEnabled());
  EXPECT_TRUE(ColorButton()->isEnabled());
  EXPECT_TRUE(EdgeColorButton()->isEnabled());

  const struct
  {
    QCheckBox* Box;
    const char* Text;
  } boxes[] = {{EdgesBox(), "Show Edges"}, {AutoApplyBox(), "Auto Apply"}};
  for (const auto& box : boxes)
  {
    ASSERT_NE(box.Box, nullptr) << box.Text;
    EXPECT_EQ(box.Box->text().toStdString(), box.Text);
    EXPECT_FALSE(box.Box->isTristate());
    EXPECT_EQ(box.Box->checkState(), Qt::Unchecked);
  }

  const struct
  {
    QDoubleSpinBox* Box;
    double Step;
  } spins[] = {{LineWidthBox(), 1.0}, {PointSizeBox(), 1.0}, {OpacityBox(), 0.05}};
  for (const auto& spin : spins)
  {
    ASSERT_NE(spin.Box, nullptr);
    EXPECT_DOUBLE_EQ(spin.Box->minimum(), 0.0);
    // The spin boxes accept up to 99.99, so an opacity above 1 can be typed in; it is limited only
    // when written to the property.
    EXPECT_DOUBLE_EQ(spin.Box->maximum(), 99.99);
    EXPECT_EQ(spin.Box->decimals(), 2);
    EXPECT_DOUBLE_EQ(spin.Box->value(), 0.0);
    EXPECT_DOUBLE_EQ(spin.Box->singleStep(), spin.Step);
  }

  const struct
  {
    QComboBox* Combo;
    const char* Name;
    const char* Items[3];
  } combos[] = {{RepresentationCombo(), "Representstion", {"Points", "Wireframe", "Surface"}},
                {InterpolationCombo(), "Interpolation", {"Flat", "Goraud", "Phong"}}};
  for (const auto& combo : combos)
  {
    ASSERT_NE(combo.Combo, nullptr) << combo.Name;
    // The object names are compared exactly as the panel sets them.
    EXPECT_EQ(combo.Combo->objectName().toStdString(), combo.Name);
    ASSERT_EQ(combo.Combo->count(), 3);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(combo.Combo->itemText(i).toStdString(), combo.Items[i]);
    }
  }

  EXPECT_EQ(Panel->GetProperty(), nullptr);
  const cVtkPropertySnapshot* snapshot = Panel->GetSnapshot();
  ASSERT_NE(snapshot, nullptr);
  // Before any property is read, the snapshot is all zeros.
  EXPECT_EQ(snapshot->LineWidth, 0.0);
  EXPECT_EQ(snapshot->Opacity, 0.0);
  EXPECT_EQ(snapshot->Color, (Rgb{0.0, 0.0, 0.0}));
  EXPECT_EQ(snapshot->EdgeColor, (Rgb{0.0, 0.0, 0.0}));
}

// An edit enables Apply even with no property, but Apply then writes and emits nothing and stays
// enabled, and the colour buttons open no dialog.
TEST_F(PanelFixture, WithoutPropertyChangesEnableApplyButApplyAndColorsDoNothing)
{
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  LineWidthBox()->setValue(2.0);
  EXPECT_TRUE(ApplyButton()->isEnabled());

  ApplyButton()->click();
  EXPECT_EQ(applied.count(), 0);
  EXPECT_TRUE(ApplyButton()->isEnabled());
  // With no bound property, the snapshot keeps its zeroed values after Apply.
  EXPECT_EQ(Panel->GetSnapshot()->LineWidth, 0.0);

  EXPECT_FALSE(ClickOpensModal(ColorButton()));
  EXPECT_FALSE(ClickOpensModal(EdgeColorButton()));
  EXPECT_EQ(Panel->GetSnapshot()->Color, (Rgb{0.0, 0.0, 0.0}));
}

TEST_F(BoundPanelFixture, UpdateControlsShowsTheSnapshot)
{
  // The boxes show two decimals, so a line width of 1.5 reads "1.50".
  EXPECT_EQ(LineWidthBox()->text(), QString("1.50"));
  EXPECT_EQ(PointSizeBox()->text(), QString("2.00"));
  EXPECT_EQ(OpacityBox()->text(), QString("0.80"));
  EXPECT_EQ(RepresentationCombo()->currentText(), QString("Surface"));
  EXPECT_EQ(InterpolationCombo()->currentText(), QString("Goraud"));
  EXPECT_EQ(EdgesBox()->checkState(), Qt::Unchecked);
  ExpectColorNear(ColorButton()->palette().color(QPalette::Button), ToQColor(StartColor));
  ExpectColorNear(EdgeColorButton()->palette().color(QPalette::Button), ToQColor(StartEdgeColor));
  EXPECT_FALSE(ApplyButton()->isEnabled());

  // Changes made on the property reach the widgets only after they are read into the snapshot and
  // UpdateControls runs again.
  Property->SetRepresentation(0);
  Property->SetInterpolation(2);
  Property->SetEdgeVisibility(1);
  Property->SetOpacity(0.25);
  ASSERT_NE(Panel->GetSnapshot()->ReadFrom(Property), 0);
  Panel->UpdateControls();
  EXPECT_EQ(RepresentationCombo()->currentText(), QString("Points"));
  EXPECT_EQ(InterpolationCombo()->currentText(), QString("Phong"));
  EXPECT_EQ(EdgesBox()->checkState(), Qt::Checked);
  EXPECT_EQ(OpacityBox()->text(), QString("0.25"));
}

// The shaded face keeps the hue: (0.2, 0.4, 0.6) has hue 210 and (0.9, 0.1, 0.1) has hue 0.
TEST_F(BoundPanelFixture, ButtonsShowTheirColours)
{
  const struct
  {
    QPushButton* Button;
    Rgb Color;
  } buttons[] = {{ColorButton(), StartColor}, {EdgeColorButton(), StartEdgeColor}};
  for (const auto& button : buttons)
  {
    // A pixel one eighth of the way across, at mid-height, lies on the face and away from the
    // centred text.
    const QImage image = button.Button->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The style shades the face, so the face keeps the colour's hue rather than its value.
    const QColor face = image.pixelColor(image.width() / 8, image.height() / 2);
    const QColor wanted = ToQColor(button.Color);
    // Requiring some saturation first matters, because hsvHue returns -1 for a grey.
    EXPECT_GT(face.hsvSaturation(), 60) << button.Button->text().toStdString();
    // The distance wraps around the hue circle: hues 358 and 2 give 356, and min(356, 4) = 4
    // passes.
    const int hueDifference = std::abs(face.hsvHue() - wanted.hsvHue()) % 360;
    EXPECT_LE(std::min(hueDifference, 360 - hueDifference), 6)
        << button.Button->text().toStdString();
  }
}

// A refresh from the snapshot changes the widgets without counting as an edit, even with Auto
// Apply checked.
TEST_F(BoundPanelFixture, UpdateControlsNeitherAppliesNorEnablesApply)
{
  AutoApplyBox()->setChecked(true);
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  Panel->GetSnapshot()->LineWidth = 4.0;
  Panel->GetSnapshot()->Representation = 1;
  Panel->UpdateControls();

  EXPECT_EQ(LineWidthBox()->value(), 4.0);
  EXPECT_EQ(RepresentationCombo()->currentIndex(), 1);
  EXPECT_EQ(applied.count(), 0);
  EXPECT_FALSE(ApplyButton()->isEnabled());
  // Line width is stored as a float; 1.5 is exact in float, so equality holds.
  EXPECT_EQ(Property->GetLineWidth(), 1.5f);
  EXPECT_EQ(Property->GetRepresentation(), 2);

  // The refresh ended, so the next edit is applied again.
  LineWidthBox()->setValue(5.0);
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(Property->GetLineWidth(), 5.0f);
}

// Edit changes one widget through the fixture, Read returns the matching property value as a
// double, Before is the value set in SetUp, and After is the value expected once the edit is
// applied.
struct EditCase
{
  const char* Name;
  std::function<void(BoundPanelFixture*)> Edit;
  std::function<double(vtkProperty*)> Read;
  double Before;
  double After;
};

class PanelEditTest : public BoundPanelFixture, public ::testing::WithParamInterface<EditCase>
{
};

// An edit stays pending, leaving the property at Before and emitting nothing, until Apply writes
// it once and disables Apply again.
TEST_P(PanelEditTest, EditWaitsForApplyThenWritesTheProperty)
{
  const EditCase& edit = GetParam();
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  ASSERT_DOUBLE_EQ(edit.Read(Property), edit.Before);

  edit.Edit(this);
  EXPECT_TRUE(ApplyButton()->isEnabled());
  EXPECT_EQ(applied.count(), 0);
  EXPECT_DOUBLE_EQ(edit.Read(Property), edit.Before);

  ApplyButton()->click();
  EXPECT_EQ(applied.count(), 1);
  EXPECT_FALSE(ApplyButton()->isEnabled());
  // Line width and point size go through float, so the check uses a tolerance instead of equality.
  EXPECT_NEAR(edit.Read(Property), edit.After, 1e-6);
}

// Checking Auto Apply by itself emits nothing; the edit after it is written at once, and Apply
// never becomes enabled.
TEST_P(PanelEditTest, EditWithAutoApplyWritesThePropertyAtOnce)
{
  const EditCase& edit = GetParam();
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  AutoApplyBox()->setChecked(true);
  EXPECT_EQ(applied.count(), 0);
  EXPECT_FALSE(ApplyButton()->isEnabled());

  edit.Edit(this);
  EXPECT_EQ(applied.count(), 1);
  EXPECT_FALSE(ApplyButton()->isEnabled());
  EXPECT_NEAR(edit.Read(Property), edit.After, 1e-6);
}

// stepBy moves by singleStep: line width 1.5 + 1.0 = 2.5 and opacity 0.8 - 0.05 = 0.75. Opacity
// 1.5 passes the box but reads back as 1.0 from the property. Combo items map to indexes: Points
// 0, Wireframe 1, Surface 2 and Flat 0, Goraud 1, Phong 2.
INSTANTIATE_TEST_SUITE_P(
    Widgets, PanelEditTest,
    ::testing::Values(
        EditCase{"LineWidth", [](BoundPanelFixture* f) { f->LineWidthBox()->setValue(3.25); },
                 [](vtkProperty* p) { return double(p->GetLineWidth()); }, 1.5, 3.25},
        EditCase{"LineWidthStep", [](BoundPanelFixture* f) { f->LineWidthBox()->stepBy(1); },
                 [](vtkProperty* p) { return double(p->GetLineWidth()); }, 1.5, 2.5},
        EditCase{"PointSize", [](BoundPanelFixture* f) { f->PointSizeBox()->setValue(5.0); },
                 [](vtkProperty* p) { return double(p->GetPointSize()); }, 2.0, 5.0},
        EditCase{"OpacityStep", [](BoundPanelFixture* f) { f->OpacityBox()->stepBy(-1); },
                 [](vtkProperty* p) { return p->GetOpacity(); }, 0.8, 0.75},
        EditCase{"OpacityAboveOneClamps",
                 [](BoundPanelFixture* f) { f->OpacityBox()->setValue(1.5); },
                 [](vtkProperty* p) { return p->GetOpacity(); }, 0.8, 1.0},
        EditCase{"Wireframe",
                 [](BoundPanelFixture* f)
                 { f->RepresentationCombo()->setCurrentText("Wireframe"); },
                 [](vtkProperty* p) { return double(p->GetRepresentation()); }, 2.0, 1.0},
        EditCase{"Points",
                 [](BoundPanelFixture* f) { f->RepresentationCombo()->setCurrentText("Points"); },
                 [](vtkProperty* p) { return double(p->GetRepresentation()); }, 2.0, 0.0},
        EditCase{"Phong",
                 [](BoundPanelFixture* f) { f->InterpolationCombo()->setCurrentText("Phong"); },
                 [](vtkProperty* p) { return double(p->GetInterpolation()); }, 1.0, 2.0},
        EditCase{"Flat",
                 [](BoundPanelFixture* f) { f->InterpolationCombo()->setCurrentText("Flat"); },
                 [](vtkProperty* p) { return double(p->GetInterpolation()); }, 1.0, 0.0},
        EditCase{"ShowEdges", [](BoundPanelFixture* f) { f->EdgesBox()->setChecked(true); },
                 [](vtkProperty* p) { return double(p->GetEdgeVisibility()); }, 0.0, 1.0}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.Name); });

// Apply writes the whole snapshot, so settings changed on the property after the last read go back
// to the values read in SetUp, the vtkProperty defaults 0.0 and 0.
TEST_F(BoundPanelFixture, ApplyWritesHiddenSettingsAsLastRead)
{
  Property->SetAmbient(0.3);
  Property->SetBackfaceCulling(1);
  LineWidthBox()->setValue(2.0);
  ApplyButton()->click();
  EXPECT_EQ(Property->GetLineWidth(), 2.0f);
  EXPECT_EQ(Property->GetAmbient(), 0.0);
  EXPECT_EQ(Property->GetBackfaceCulling(), 0);
}

// Each step adds 1.0, giving 1.5 → 2.5 → 3.5 → 4.5 with one signal per step; once Auto Apply is
// unchecked, 5.5 stays pending and the property keeps 4.5.
TEST_F(BoundPanelFixture, AutoApplyWritesEveryStepOfASpinBox)
{
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  AutoApplyBox()->setChecked(true);
  const float expected[] = {2.5f, 3.5f, 4.5f};
  for (int step = 0; step < 3; ++step)
  {
    LineWidthBox()->stepBy(1);
    EXPECT_EQ(Property->GetLineWidth(), expected[step]) << "step " << step;
    EXPECT_EQ(applied.count(), step + 1);
    EXPECT_FALSE(ApplyButton()->isEnabled());
  }
  AutoApplyBox()->setChecked(false);
  LineWidthBox()->stepBy(1);
  EXPECT_EQ(Property->GetLineWidth(), 4.5f);
  EXPECT_TRUE(ApplyButton()->isEnabled());
}

// EdgeButton picks the button under test, Accept picks accept or reject on the dialog, and
// AutoApply sets the checkbox before the click.
struct ColorCase
{
  const char* Name;
  bool EdgeButton;
  bool Accept;
  bool AutoApply;
};

class PanelColorTest : public BoundPanelFixture, public ::testing::WithParamInterface<ColorCase>
{
};

TEST_P(PanelColorTest, ColorDialogChoiceReachesSnapshotButtonAndProperty)
{
  const ColorCase& c = GetParam();
  QPushButton* button = c.EdgeButton ? EdgeColorButton() : ColorButton();
  // A copy of the fixture's starting colour for the button under test.
  const Rgb start = c.EdgeButton ? StartEdgeColor : StartColor;
  auto snapshotColor = [&]
  { return c.EdgeButton ? Panel->GetSnapshot()->EdgeColor : Panel->GetSnapshot()->Color; };
  auto propertyColor = [&]
  {
    return c.EdgeButton ? ColorOf(Property, &vtkProperty::GetEdgeColor)
                        : ColorOf(Property, &vtkProperty::GetDiffuseColor);
  };
  const Rgb snapshotBefore = snapshotColor();
  // Setting Auto Apply before the spy exists keeps that toggle out of the count.
  AutoApplyBox()->setChecked(c.AutoApply);
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);

  // The dialog keeps 8-bit components: the colour it hands back is what it holds.
  QColor chosen;
  QColor offered;
  bool dialogSeen = false;
  const ModalDriver::Handler answer = OnColorDialog(
      [&](QColorDialog* dialog)
      {
        dialogSeen = true;
        // The dialog opens at the button's current colour.
        offered = dialog->currentColor();
        // The dialog is opened without a parent widget.
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        dialog->setCurrentColor(chosen);
        if (c.Accept)
        {
          dialog->accept();
        }
        else
        {
          dialog->reject();
        }
      });
  // click() returns only after the handler has closed the dialog, so the checks below see its
  // outcome.
  const ModalDriver driver({answer});
  button->click();

  ASSERT_TRUE(dialogSeen);
  // The dialog stores 8-bit components, so 0.9 (229.5) comes back as 229 or 230, at most half a
  // step off; the 1e-9 absorbs floating rounding.
  EXPECT_NEAR(offered.redF(), start[0], 0.5 / 255.0 + 1e-9);
  EXPECT_NEAR(offered.greenF(), start[1], 0.5 / 255.0 + 1e-9);
  EXPECT_NEAR(offered.blueF(), start[2], 0.5 / 255.0 + 1e-9);
  // Cancelling leaves the snapshot, the button face, Apply and the property as they were.
  if (!c.Accept)
  {
    EXPECT_EQ(snapshotColor(), snapshotBefore);
    ExpectColorNear(button->palette().color(QPalette::Button), ToQColor(start));
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_EQ(applied.count(), 0);
    ExpectRgbNear(propertyColor().data(), start, 1e-12);
    return;
  }

  // The accepted colour reaches the snapshot exactly as the dialog's components, and the button
  // shows it before any apply.
  EXPECT_EQ(snapshotColor(), (Rgb{chosen.redF(), chosen.greenF(), chosen.blueF()}));
  ExpectColorNear(button->palette().color(QPalette::Button), chosen);
  const Rgb chosenRgb = {chosen.redF(), chosen.greenF(), chosen.blueF()};
  if (c.AutoApply)
  {
    EXPECT_EQ(applied.count(), 1);
    EXPECT_FALSE(ApplyButton()->isEnabled());
  }
  else
  {
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(ApplyButton()->isEnabled());
    ExpectRgbNear(propertyColor().data(), start, 1e-12);
    ApplyButton()->click();
    EXPECT_EQ(applied.count(), 1);
  }
  ExpectRgbNear(propertyColor().data(), chosenRgb, 1e-12);
  // The main colour goes through vtkProperty's colour setter, which also sets the ambient and
  // specular colours; the edge colour touches none of them.
  if (!c.EdgeButton)
  {
    ExpectRgbNear(ColorOf(Property, &vtkProperty::GetAmbientColor).data(), chosenRgb, 1e-12);
    ExpectRgbNear(ColorOf(Property, &vtkProperty::GetSpecularColor).data(), chosenRgb, 1e-12);
  }
}

// The edge-cancel case runs with Auto Apply on, so even then a cancelled dialog emits nothing.
INSTANTIATE_TEST_SUITE_P(Buttons, PanelColorTest,
                         ::testing::Values(ColorCase{"ColorAccepted", false, true, false},
                                           ColorCase{"ColorAcceptedAutoApply", false, true, true},
                                           ColorCase{"ColorCancelled", false, false, false},
                                           ColorCase{"EdgeColorAccepted", true, true, false},
                                           ColorCase{"EdgeColorAcceptedAutoApply", true, true,
                                                     true},
                                           ColorCase{"EdgeColorCancelled", true, false, true}),
                         [](const ::testing::TestParamInfo<ColorCase>& info)
                         { return std::string(info.param.Name); });

// The panel holds the property weakly: once the actor is freed it reports no property, ignores
// Apply, opens no colour dialog and keeps the last snapshot.
TEST_F(BoundPanelFixture, PropertyOfDeletedActorIsDroppedAndIgnored)
{
  vtkWeakPointer<vtkProperty> watch = Property;
  Actor = nullptr;
  ASSERT_EQ(watch, nullptr);
  EXPECT_EQ(Panel->GetProperty(), nullptr);

  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  PointSizeBox()->setValue(6.0);
  EXPECT_TRUE(ApplyButton()->isEnabled());
  ApplyButton()->click();
  EXPECT_EQ(applied.count(), 0);
  EXPECT_TRUE(ApplyButton()->isEnabled());
  EXPECT_FALSE(ClickOpensModal(ColorButton()));
  EXPECT_EQ(Panel->GetSnapshot()->Color, StartColor);
}

// The actor is freed while the dialog is open, so the accepted yellow is dropped: no snapshot
// change, no signal and no new button colour.
TEST_F(BoundPanelFixture, ColourChosenAfterTheActorWentIsIgnored)
{
  QSignalSpy applied(Panel.get(), &cVTKPropertiesControl::dataChanged);
  AutoApplyBox()->setChecked(true);
  bool dialogSeen = false;
  const ModalDriver::Handler answer = OnColorDialog(
      [&](QColorDialog* dialog)
      {
        dialogSeen = true;
        Actor = nullptr;
        dialog->setCurrentColor(Qt::yellow);
        dialog->accept();
      });
  const ModalDriver driver({answer});
  ColorButton()->click();

  ASSERT_TRUE(dialogSeen);
  EXPECT_EQ(Panel->GetProperty(), nullptr);
  EXPECT_EQ(Panel->GetSnapshot()->Color, StartColor);
  EXPECT_EQ(applied.count(), 0);
  ExpectColorNear(ColorButton()->palette().color(QPalette::Button), ToQColor(StartColor));
}
} // namespace

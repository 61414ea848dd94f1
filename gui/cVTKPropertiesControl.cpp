/*
 * Edits one vtkProperty through a cVtkPropertySnapshot that sits between the widgets and the
 * property. Every widget edit reaches the parameterless DataChanged, which either applies at once
 * (Auto Apply) or enables Apply. Apply copies every widget into the snapshot, writes the snapshot
 * to the property and emits dataChanged. Colours take another way: SetColor writes the chosen
 * colour straight into the snapshot, since no widget holds it. UpdateControls goes from snapshot
 * to widgets under the updating flag, so the signals it causes apply nothing.
 */
#include "gui/cVTKPropertiesControl.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScopedValueRollback>

#include <vtkProperty.h>

namespace
{
// Snapshot colours are three components from 0 to 1, as fromRgbF takes them; (0.5, 0.5, 0.5) gives
// mid grey.
QColor ToQColor(const cVtkPropertySnapshot::Rgb& rgb)
{
  return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}

cVtkPropertySnapshot::Rgb FromQColor(const QColor& color)
{
  return {color.redF(), color.greenF(), color.blueF()};
}

// Shows a colour on the button through its palette's Button role, with the background fill turned
// on.
void PaintButton(QPushButton* button, const QColor& color)
{
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, color);
  button->setPalette(palette);
  button->setAutoFillBackground(true);
}
} // namespace

cVTKPropertiesControl::cVTKPropertiesControl(QWidget* parent)
    : QFrame(parent), snapshot(std::make_unique<cVtkPropertySnapshot>())
{
  auto* grid = new QGridLayout(this);

  auto* lineWidthLabel = new QLabel(QStringLiteral("Line Width"), this);
  auto* pointSizeLabel = new QLabel(QStringLiteral("Point Size"), this);
  auto* opacityLabel = new QLabel(QStringLiteral("Opacity"), this);
  auto* representationLabel = new QLabel(QStringLiteral("Representation"), this);
  auto* interpolationLabel = new QLabel(QStringLiteral("Interpolation"), this);

  lineWidthBox = new QDoubleSpinBox(this);
  pointSizeBox = new QDoubleSpinBox(this);
  opacityBox = new QDoubleSpinBox(this);
  opacityBox->setSingleStep(0.05);

  representationCombo = new QComboBox(this);
  representationCombo->setObjectName(QStringLiteral("Representstion"));
  representationCombo->addItem(QStringLiteral("Points"));
  representationCombo->addItem(QStringLiteral("Wireframe"));
  representationCombo->addItem(QStringLiteral("Surface"));

  interpolationCombo = new QComboBox(this);
  interpolationCombo->setObjectName(QStringLiteral("Interpolation"));
  interpolationCombo->addItem(QStringLiteral("Flat"));
  interpolationCombo->addItem(QStringLiteral("Goraud"));
  interpolationCombo->addItem(QStringLiteral("Phong"));

  edgesBox = new QCheckBox(tr("Show Edges"), this);
  edgesBox->setTristate(false);
  autoApplyBox = new QCheckBox(tr("Auto Apply"), this);
  autoApplyBox->setTristate(false);

  colorButton = new QPushButton(QStringLiteral("Color"), this);
  edgeColorButton = new QPushButton(QStringLiteral("Edge Color"), this);
  applyButton = new QPushButton(QStringLiteral("Apply"), this);
  // Nothing is pending until a widget changes.
  applyButton->setEnabled(false);

  grid->addWidget(colorButton, 0, 0);
  grid->addWidget(lineWidthLabel, 1, 0);
  grid->addWidget(lineWidthBox, 1, 1);
  grid->addWidget(pointSizeLabel, 2, 0);
  grid->addWidget(pointSizeBox, 2, 1);
  grid->addWidget(opacityLabel, 3, 0);
  grid->addWidget(opacityBox, 3, 1);
  grid->addWidget(representationLabel, 4, 0);
  grid->addWidget(representationCombo, 4, 1);
  grid->addWidget(interpolationLabel, 5, 0);
  grid->addWidget(interpolationCombo, 5, 1);
  grid->addWidget(edgesBox, 6, 0);
  grid->addWidget(edgeColorButton, 6, 1);
  grid->addWidget(applyButton, 7, 0);
  grid->addWidget(autoApplyBox, 7, 1);

  // DataChanged and the spin box and combo signals are overloaded, so qOverload picks each one.
  const auto spinChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
  const auto onDouble = qOverload<double>(&cVTKPropertiesControl::DataChanged);
  const auto onInt = qOverload<int>(&cVTKPropertiesControl::DataChanged);
  connect(lineWidthBox, spinChanged, this, onDouble);
  connect(pointSizeBox, spinChanged, this, onDouble);
  connect(opacityBox, spinChanged, this, onDouble);
  connect(representationCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, onInt);
  connect(interpolationCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, onInt);
  connect(edgesBox, &QCheckBox::stateChanged, this, onInt);
  connect(applyButton, &QPushButton::clicked, this, &cVTKPropertiesControl::Apply);
  // Both colour buttons share SetColor, which tells them apart by sender().
  connect(colorButton, &QPushButton::clicked, this, &cVTKPropertiesControl::SetColor);
  connect(edgeColorButton, &QPushButton::clicked, this, &cVTKPropertiesControl::SetColor);
}

cVTKPropertiesControl::~cVTKPropertiesControl() = default;

void cVTKPropertiesControl::SetProperty(vtkProperty* property)
{
  editedProperty = property;
}

vtkProperty* cVTKPropertiesControl::GetProperty() const
{
  return editedProperty;
}

cVtkPropertySnapshot* cVTKPropertiesControl::GetSnapshot() const
{
  return snapshot.get();
}

void cVTKPropertiesControl::DataChanged()
{
  // While UpdateControls fills the widgets, their signals arrive here and are dropped, so showing
  // a snapshot neither applies it nor enables Apply.
  if (updating)
  {
    return;
  }
  if (autoApplyBox->isChecked())
  {
    applyButton->setEnabled(false);
    Apply();
  }
  else
  {
    applyButton->setEnabled(true);
  }
}

void cVTKPropertiesControl::DataChanged(double)
{
  DataChanged();
}

void cVTKPropertiesControl::DataChanged(int)
{
  DataChanged();
}

void cVTKPropertiesControl::DataChanged(bool)
{
  DataChanged();
}

void cVTKPropertiesControl::Apply()
{
  // Without a property nothing is read or written; the widgets keep the edit.
  if (!editedProperty)
  {
    return;
  }
  // Every widget is read, not only the one that changed. The colours are not read here, because
  // SetColor already put them in the snapshot. Combo indexes are stored as they stand, so
  // reordering the items changes what each index means to the snapshot.
  snapshot->LineWidth = lineWidthBox->value();
  snapshot->PointSize = pointSizeBox->value();
  snapshot->Opacity = opacityBox->value();
  snapshot->Representation = representationCombo->currentIndex();
  snapshot->Interpolation = interpolationCombo->currentIndex();
  snapshot->EdgeVisibility = edgesBox->checkState() != Qt::Unchecked;
  snapshot->WriteTo(editedProperty);
  // Emitted after the write, so a listener such as the renderer control, which passes it on as
  // SceneChanged, renders the new values.
  emit dataChanged();
  applyButton->setEnabled(false);
}

void cVTKPropertiesControl::SetColor()
{
  if (!editedProperty)
  {
    return;
  }
  // Null when the slot is not called by a signal; then neither button matches, and the slot leaves
  // without a dialog.
  QPushButton* button = qobject_cast<QPushButton*>(sender());
  cVtkPropertySnapshot::Rgb* target = nullptr;
  if (button == colorButton)
  {
    target = &snapshot->Color;
  }
  else if (button == edgeColorButton)
  {
    target = &snapshot->EdgeColor;
  }
  else
  {
    return;
  }

  // Starts at the snapshot's colour, which may hold a choice not yet applied.
  QColorDialog dialog(ToQColor(*target), nullptr);
  if (dialog.exec() != QDialog::Accepted)
  {
    return;
  }
  // The actor may be deleted while the dialog is open, and its property with it.
  if (!editedProperty)
  {
    return;
  }
  const QColor chosen = dialog.currentColor();
  *target = FromQColor(chosen);
  // Same path as a widget edit: the colour is applied at once, or Apply is enabled.
  DataChanged();
  // Painted even when the write is only pending, so the button shows the snapshot rather than the
  // property.
  PaintButton(button, chosen);
}

void cVTKPropertiesControl::UpdateControls()
{
  // Restored however this leaves, so nested refreshes keep the flag.
  const QScopedValueRollback<bool> restoreUpdating(updating, true);
  lineWidthBox->setValue(snapshot->LineWidth);
  pointSizeBox->setValue(snapshot->PointSize);
  opacityBox->setValue(snapshot->Opacity);
  representationCombo->setCurrentIndex(snapshot->Representation);
  interpolationCombo->setCurrentIndex(snapshot->Interpolation);
  edgesBox->setChecked(snapshot->EdgeVisibility);
  PaintButton(colorButton, ToQColor(snapshot->Color));
  PaintButton(edgeColorButton, ToQColor(snapshot->EdgeColor));
  // The widgets now equal the snapshot, so nothing is pending.
  applyButton->setEnabled(false);
}

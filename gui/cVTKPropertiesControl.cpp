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
QColor ToQColor(const cVtkPropertySnapshot::Rgb& rgb)
{
  return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
}

cVtkPropertySnapshot::Rgb FromQColor(const QColor& color)
{
  return {color.redF(), color.greenF(), color.blueF()};
}

void PaintButton(QPushButton* button, const QColor& color)
{
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, color);
  button->setPalette(palette);
  button->setAutoFillBackground(true);
}
} // namespace

cVTKPropertiesControl::cVTKPropertiesControl(QWidget* parent)
    : QFrame(parent), Snapshot(std::make_unique<cVtkPropertySnapshot>())
{
  auto* grid = new QGridLayout(this);

  auto* lineWidthLabel = new QLabel(QStringLiteral("Line Width"), this);
  auto* pointSizeLabel = new QLabel(QStringLiteral("Point Size"), this);
  auto* opacityLabel = new QLabel(QStringLiteral("Opacity"), this);
  auto* representationLabel = new QLabel(QStringLiteral("Representation"), this);
  auto* interpolationLabel = new QLabel(QStringLiteral("Interpolation"), this);

  LineWidthBox = new QDoubleSpinBox(this);
  PointSizeBox = new QDoubleSpinBox(this);
  OpacityBox = new QDoubleSpinBox(this);
  OpacityBox->setSingleStep(0.05);

  RepresentationCombo = new QComboBox(this);
  RepresentationCombo->setObjectName(QStringLiteral("Representstion"));
  RepresentationCombo->addItem(QStringLiteral("Points"));
  RepresentationCombo->addItem(QStringLiteral("Wireframe"));
  RepresentationCombo->addItem(QStringLiteral("Surface"));

  InterpolationCombo = new QComboBox(this);
  InterpolationCombo->setObjectName(QStringLiteral("Interpolation"));
  InterpolationCombo->addItem(QStringLiteral("Flat"));
  InterpolationCombo->addItem(QStringLiteral("Goraud"));
  InterpolationCombo->addItem(QStringLiteral("Phong"));

  EdgesBox = new QCheckBox(tr("Show Edges"), this);
  EdgesBox->setTristate(false);
  AutoApplyBox = new QCheckBox(tr("Auto Apply"), this);
  AutoApplyBox->setTristate(false);

  ColorButton = new QPushButton(QStringLiteral("Color"), this);
  EdgeColorButton = new QPushButton(QStringLiteral("Edge Color"), this);
  ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
  ApplyButton->setEnabled(false);

  grid->addWidget(ColorButton, 0, 0);
  grid->addWidget(lineWidthLabel, 1, 0);
  grid->addWidget(LineWidthBox, 1, 1);
  grid->addWidget(pointSizeLabel, 2, 0);
  grid->addWidget(PointSizeBox, 2, 1);
  grid->addWidget(opacityLabel, 3, 0);
  grid->addWidget(OpacityBox, 3, 1);
  grid->addWidget(representationLabel, 4, 0);
  grid->addWidget(RepresentationCombo, 4, 1);
  grid->addWidget(interpolationLabel, 5, 0);
  grid->addWidget(InterpolationCombo, 5, 1);
  grid->addWidget(EdgesBox, 6, 0);
  grid->addWidget(EdgeColorButton, 6, 1);
  grid->addWidget(ApplyButton, 7, 0);
  grid->addWidget(AutoApplyBox, 7, 1);

  const auto spinChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
  const auto onDouble = qOverload<double>(&cVTKPropertiesControl::DataChanged);
  const auto onInt = qOverload<int>(&cVTKPropertiesControl::DataChanged);
  connect(LineWidthBox, spinChanged, this, onDouble);
  connect(PointSizeBox, spinChanged, this, onDouble);
  connect(OpacityBox, spinChanged, this, onDouble);
  connect(RepresentationCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, onInt);
  connect(InterpolationCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, onInt);
  connect(EdgesBox, &QCheckBox::stateChanged, this, onInt);
  connect(ApplyButton, &QPushButton::clicked, this, &cVTKPropertiesControl::Apply);
  connect(ColorButton, &QPushButton::clicked, this, &cVTKPropertiesControl::SetColor);
  connect(EdgeColorButton, &QPushButton::clicked, this, &cVTKPropertiesControl::SetColor);
}

cVTKPropertiesControl::~cVTKPropertiesControl() = default;

void cVTKPropertiesControl::SetProperty(vtkProperty* property)
{
  Property = property;
}

vtkProperty* cVTKPropertiesControl::GetProperty() const
{
  return Property;
}

cVtkPropertySnapshot* cVTKPropertiesControl::GetSnapshot() const
{
  return Snapshot.get();
}

void cVTKPropertiesControl::DataChanged()
{
  if (Updating)
  {
    return;
  }
  if (AutoApplyBox->isChecked())
  {
    ApplyButton->setEnabled(false);
    Apply();
  }
  else
  {
    ApplyButton->setEnabled(true);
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
  if (!Property)
  {
    return;
  }
  Snapshot->LineWidth = LineWidthBox->value();
  Snapshot->PointSize = PointSizeBox->value();
  Snapshot->Opacity = OpacityBox->value();
  Snapshot->Representation = RepresentationCombo->currentIndex();
  Snapshot->Interpolation = InterpolationCombo->currentIndex();
  Snapshot->EdgeVisibility = EdgesBox->checkState() != Qt::Unchecked;
  Snapshot->WriteTo(Property);
  emit dataChanged();
  ApplyButton->setEnabled(false);
}

void cVTKPropertiesControl::SetColor()
{
  if (!Property)
  {
    return;
  }
  QPushButton* button = qobject_cast<QPushButton*>(sender());
  cVtkPropertySnapshot::Rgb* target = nullptr;
  if (button == ColorButton)
  {
    target = &Snapshot->Color;
  }
  else if (button == EdgeColorButton)
  {
    target = &Snapshot->EdgeColor;
  }
  else
  {
    return;
  }

  QColorDialog dialog(ToQColor(*target), nullptr);
  if (dialog.exec() != QDialog::Accepted)
  {
    return;
  }
  // The actor may be deleted while the dialog is open, and its property with it.
  if (!Property)
  {
    return;
  }
  const QColor chosen = dialog.currentColor();
  *target = FromQColor(chosen);
  DataChanged();
  PaintButton(button, chosen);
}

void cVTKPropertiesControl::UpdateControls()
{
  // Restored however this leaves, so nested refreshes keep the flag.
  const QScopedValueRollback<bool> updating(Updating, true);
  LineWidthBox->setValue(Snapshot->LineWidth);
  PointSizeBox->setValue(Snapshot->PointSize);
  OpacityBox->setValue(Snapshot->Opacity);
  RepresentationCombo->setCurrentIndex(Snapshot->Representation);
  InterpolationCombo->setCurrentIndex(Snapshot->Interpolation);
  EdgesBox->setChecked(Snapshot->EdgeVisibility);
  PaintButton(ColorButton, ToQColor(Snapshot->Color));
  PaintButton(EdgeColorButton, ToQColor(Snapshot->EdgeColor));
  ApplyButton->setEnabled(false);
}

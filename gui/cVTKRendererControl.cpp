#include "gui/cVTKRendererControl.h"

#include <string>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkMath.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/cVtkPropertySnapshot.h"
#include "gui/cVTKPropertiesControl.h"

cVTKRendererControl::cVTKRendererControl(CVTKScene* scene, QWidget* parent)
    : QWidget(parent), Scene(scene)
{
  List = new QListWidget(this);

  PropertiesControl = new cVTKPropertiesControl(this);
  PropertiesControl->setFrameShape(QFrame::StyledPanel);
  PropertiesControl->setLineWidth(2);
  PropertiesControl->setFrameShadow(QFrame::Sunken);

  ResetButton = new QPushButton(QStringLiteral("Reset Camera"), this);

  DepthPeelingBox = new QCheckBox(QStringLiteral("Use depth peeling"), this);
  DepthPeelingBox->setChecked(false);

  auto* occlusionLabel = new QLabel(QStringLiteral("Occlusion ratio"), this);
  OcclusionBox = new QDoubleSpinBox(this);
  OcclusionBox->setSingleStep(0.05);
  OcclusionBox->setEnabled(false);

  auto* occlusionLayout = new QHBoxLayout();
  occlusionLayout->addWidget(occlusionLabel);
  occlusionLayout->addWidget(OcclusionBox);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List);
  layout->addWidget(PropertiesControl);
  layout->addWidget(ResetButton);
  layout->addWidget(DepthPeelingBox);
  layout->addLayout(occlusionLayout);

  connect(List, &QListWidget::itemChanged, this, &cVTKRendererControl::ItemChanged);
  connect(List, &QListWidget::currentItemChanged, this, &cVTKRendererControl::CurrentItemChanged);
  connect(PropertiesControl, &cVTKPropertiesControl::dataChanged, this,
          &cVTKRendererControl::Notify);
  connect(ResetButton, &QPushButton::clicked, this, &cVTKRendererControl::ResetCamera);
  connect(DepthPeelingBox, &QCheckBox::stateChanged, this,
          &cVTKRendererControl::DepthPeelingChanged);
  connect(OcclusionBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &cVTKRendererControl::OcclusionRatioChanged);

  RefreshList();
}

cVTKRendererControl::~cVTKRendererControl() = default;

void cVTKRendererControl::RefreshList()
{
  if (!RefreshEnabled)
  {
    return;
  }
  List->clear();
  RowActors.clear();

  vtkActorCollection* actors = Scene->GetRenderer()->GetActors();
  vtkCollectionSimpleIterator it;
  actors->InitTraversal(it);
  while (vtkActor* actor = actors->GetNextActor(it))
  {
    const std::string* name = Scene->GetObjectName(actor);
    if (!name || name->empty())
    {
      continue;
    }
    auto* row = new QListWidgetItem(QString::fromLocal8Bit(name->c_str()), List);
    RowActors[row] = actor;
    row->setCheckState(actor->GetVisibility() ? Qt::Checked : Qt::Unchecked);
  }
}

vtkActor* cVTKRendererControl::RowActor(QListWidgetItem* row) const
{
  const auto found = RowActors.find(row);
  return found == RowActors.end() ? nullptr : found->second.Get();
}

void cVTKRendererControl::ItemChanged(QListWidgetItem* item)
{
  vtkActor* actor = RowActor(item);
  if (actor == nullptr)
  {
    return;
  }
  const bool visible = actor->GetVisibility() != 0;
  bool changed = false;
  if (item->checkState() == Qt::Unchecked)
  {
    if (visible)
    {
      actor->SetVisibility(0);
      changed = true;
    }
  }
  else if (!visible)
  {
    actor->SetVisibility(1);
    changed = true;
  }

  const QScopedValueRollback<bool> noRefresh(RefreshEnabled, false);
  if (changed)
  {
    emit SceneChanged();
  }
}

void cVTKRendererControl::CurrentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
  vtkActor* actor = RowActor(current);
  if (actor == nullptr)
  {
    return;
  }
  vtkProperty* property = actor->GetProperty();
  PropertiesControl->SetProperty(property);
  if (property && PropertiesControl->GetSnapshot()->ReadFrom(property) != 0)
  {
    PropertiesControl->UpdateControls();
  }
}

void cVTKRendererControl::Notify()
{
  emit SceneChanged();
}

void cVTKRendererControl::ResetCamera()
{
  vtkActor* actor = RowActor(List->currentItem());
  if (actor == nullptr)
  {
    return;
  }
  // An actor without data has no bounds to frame; resetting on them would lose the camera.
  double* bounds = actor->GetBounds();
  if (!bounds || !vtkMath::AreBoundsInitialized(bounds))
  {
    return;
  }
  Scene->GetRenderer()->ResetCamera(bounds);
  emit SceneChanged();
}

void cVTKRendererControl::DepthPeelingChanged(int)
{
  const bool on = DepthPeelingBox->isChecked();
  OcclusionBox->setEnabled(on);
  Scene->SetDepthPeeling(on);
  Scene->GetRenderer()->Modified();
  emit SceneChanged();
}

void cVTKRendererControl::OcclusionRatioChanged(double)
{
  Scene->GetRenderer()->SetOcclusionRatio(OcclusionBox->value());
  Scene->GetRenderer()->Modified();
  emit SceneChanged();
}

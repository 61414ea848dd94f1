/*
 * Keeps a list of the scene renderer's named actors and sends every edit back as SceneChanged.
 * rowActors ties each row to its actor, and RefreshList rebuilds the rows and the map together.
 * Check boxes switch visibility, and the current row's property goes to the embedded
 * cVTKPropertiesControl, whose dataChanged comes back through Notify. Camera reset, depth peeling
 * and occlusion ratio act on the scene and its renderer directly.
 */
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
    : QWidget(parent), scene(scene)
{
  list = new QListWidget(this);

  propertiesControl = new cVTKPropertiesControl(this);
  propertiesControl->setFrameShape(QFrame::StyledPanel);
  propertiesControl->setLineWidth(2);
  propertiesControl->setFrameShadow(QFrame::Sunken);

  resetButton = new QPushButton(QStringLiteral("Reset Camera"), this);

  depthPeelingBox = new QCheckBox(QStringLiteral("Use depth peeling"), this);
  depthPeelingBox->setChecked(false);

  auto* occlusionLabel = new QLabel(QStringLiteral("Occlusion ratio"), this);
  occlusionBox = new QDoubleSpinBox(this);
  occlusionBox->setSingleStep(0.05);
  // Enabled only while depth peeling is checked; DepthPeelingChanged switches it.
  occlusionBox->setEnabled(false);

  auto* occlusionLayout = new QHBoxLayout();
  occlusionLayout->addWidget(occlusionLabel);
  occlusionLayout->addWidget(occlusionBox);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list);
  layout->addWidget(propertiesControl);
  layout->addWidget(resetButton);
  layout->addWidget(depthPeelingBox);
  layout->addLayout(occlusionLayout);

  connect(list, &QListWidget::itemChanged, this, &cVTKRendererControl::ItemChanged);
  connect(list, &QListWidget::currentItemChanged, this, &cVTKRendererControl::CurrentItemChanged);
  connect(propertiesControl, &cVTKPropertiesControl::dataChanged, this,
          &cVTKRendererControl::Notify);
  connect(resetButton, &QPushButton::clicked, this, &cVTKRendererControl::ResetCamera);
  connect(depthPeelingBox, &QCheckBox::stateChanged, this,
          &cVTKRendererControl::DepthPeelingChanged);
  connect(occlusionBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &cVTKRendererControl::OcclusionRatioChanged);

  RefreshList();
}

cVTKRendererControl::~cVTKRendererControl() = default;

void cVTKRendererControl::RefreshList()
{
  if (!refreshEnabled)
  {
    return;
  }
  // List and map are cleared together, so no key is left pointing at a deleted item.
  list->clear();
  rowActors.clear();

  vtkActorCollection* actors = scene->GetRenderer()->GetActors();
  vtkCollectionSimpleIterator it;
  actors->InitTraversal(it);
  while (vtkActor* actor = actors->GetNextActor(it))
  {
    const std::string* name = scene->GetObjectName(actor);
    // Actors without a name get no row, so they can be neither hidden nor edited here.
    if (!name || name->empty())
    {
      continue;
    }
    auto* row = new QListWidgetItem(QString::fromLocal8Bit(name->c_str()), list);
    // The map entry is set before the check state, so any itemChanged that setting raises finds
    // the actor already matching and announces nothing.
    rowActors[row] = actor;
    row->setCheckState(actor->GetVisibility() ? Qt::Checked : Qt::Unchecked);
  }
}

vtkActor* cVTKRendererControl::RowActor(QListWidgetItem* row) const
{
  const auto found = rowActors.find(row);
  // Null for an unmapped row, a null row included, and once the weak pointer's actor is deleted.
  return found == rowActors.end() ? nullptr : found->second.Get();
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
  // A partial state counts as checked; a check that already matches the actor emits nothing.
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

  // Held until the slot returns, so a RefreshList called by a SceneChanged receiver returns early
  // instead of deleting the item being handled.
  const QScopedValueRollback<bool> noRefresh(refreshEnabled, false);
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
  propertiesControl->SetProperty(property);
  // The panel takes the property first; its widgets change only when the snapshot reads it,
  // otherwise they keep what they showed.
  if (property && propertiesControl->GetSnapshot()->ReadFrom(property) != 0)
  {
    propertiesControl->UpdateControls();
  }
}

void cVTKRendererControl::Notify()
{
  emit SceneChanged();
}

void cVTKRendererControl::ResetCamera()
{
  // Frames the current row's actor, not the whole scene.
  vtkActor* actor = RowActor(list->currentItem());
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
  scene->ResetCamera(bounds);
  emit SceneChanged();
}

void cVTKRendererControl::DepthPeelingChanged(int)
{
  const bool on = depthPeelingBox->isChecked();
  occlusionBox->setEnabled(on);
  scene->SetDepthPeeling(on);
  // Modified marks the renderer so the render that SceneChanged asks for takes the new setting.
  scene->GetRenderer()->Modified();
  emit SceneChanged();
}

void cVTKRendererControl::OcclusionRatioChanged(double)
{
  scene->GetRenderer()->SetOcclusionRatio(occlusionBox->value());
  scene->GetRenderer()->Modified();
  emit SceneChanged();
}

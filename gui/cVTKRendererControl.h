#pragma once

#include <map>

#include <QWidget>

#include <vtkWeakPointer.h>

class CVTKScene;
class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class cVTKPropertiesControl;
class vtkActor;

// Lists the renderer's named actors with a visibility check box each, hands the current row's
// property to the display-property panel below the list, and switches camera framing, depth
// peeling and the occlusion ratio. Every change to the scene is announced with SceneChanged.
class cVTKRendererControl : public QWidget
{
  Q_OBJECT

public:
  explicit cVTKRendererControl(CVTKScene* scene, QWidget* parent = nullptr);
  ~cVTKRendererControl() override;

  // Rebuilds the rows from the renderer's actors; does nothing while a visibility change is
  // being announced, so the row being handled survives the window's refresh.
  void RefreshList();

signals:
  void SceneChanged();

protected slots:
  void ItemChanged(QListWidgetItem* item);
  void CurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
  void Notify();
  void ResetCamera();
  void DepthPeelingChanged(int);
  void OcclusionRatioChanged(double);

private:
  // The row's actor; null for a row without one or whose actor is gone.
  vtkActor* RowActor(QListWidgetItem* row) const;

  CVTKScene* scene = nullptr;
  QListWidget* list = nullptr;
  cVTKPropertiesControl* propertiesControl = nullptr;
  QPushButton* resetButton = nullptr;
  QCheckBox* depthPeelingBox = nullptr;
  QDoubleSpinBox* occlusionBox = nullptr;
  // Neither side is owned: the rows belong to the list, the actors to the scene. An actor can
  // go before the next refresh (its view object left the scene); its row then does nothing.
  std::map<QListWidgetItem*, vtkWeakPointer<vtkActor>> rowActors;
  bool refreshEnabled = true;
};

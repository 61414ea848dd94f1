#pragma once

#include <memory>

#include <QFrame>

#include <vtkWeakPointer.h>

#include "Vtk/cVtkPropertySnapshot.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class vtkProperty;

// Edits the surface property of the current scene object through a snapshot: the widgets write
// into the snapshot, and "Apply" (or every change, with "Auto Apply") writes the snapshot into
// the property and announces it with dataChanged.
class cVTKPropertiesControl : public QFrame
{
  Q_OBJECT

public:
  explicit cVTKPropertiesControl(QWidget* parent = nullptr);
  ~cVTKPropertiesControl() override;

  // Shows the snapshot in the widgets without applying anything; disables "Apply".
  void UpdateControls();

  // The property is held weakly: when its actor is deleted the panel is left without one.
  void SetProperty(vtkProperty* property);
  vtkProperty* GetProperty() const;
  cVtkPropertySnapshot* GetSnapshot() const;

signals:
  void dataChanged();

public slots:
  void DataChanged();
  void DataChanged(double);
  void DataChanged(int);
  void DataChanged(bool);
  void Apply();
  void SetColor();

private:
  std::unique_ptr<cVtkPropertySnapshot> snapshot;
  vtkWeakPointer<vtkProperty> editedProperty;
  QDoubleSpinBox* lineWidthBox = nullptr;
  QDoubleSpinBox* pointSizeBox = nullptr;
  QDoubleSpinBox* opacityBox = nullptr;
  QComboBox* representationCombo = nullptr;
  QComboBox* interpolationCombo = nullptr;
  QCheckBox* edgesBox = nullptr;
  QPushButton* colorButton = nullptr;
  QPushButton* edgeColorButton = nullptr;
  QCheckBox* autoApplyBox = nullptr;
  QPushButton* applyButton = nullptr;
  bool updating = false;
};

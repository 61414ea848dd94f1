#pragma once

#include <QWidget>

class MaterialsVectorItem;
class QComboBox;
class QPushButton;
class QTableView;

// Shown below the project tree while a material row is current. Only the list of names is
// filled; the buttons, the type list and the table are not wired to anything yet.
class QtMaterialEditor : public QWidget
{
  Q_OBJECT

public:
  explicit QtMaterialEditor(QWidget* parent = nullptr);

  // Refills the names with the materials of the item, in the item's order.
  void SetMaterials(MaterialsVectorItem* item);

  QComboBox* GetNamesBox() const { return names; }
  QComboBox* GetTypesBox() const { return types; }
  QTableView* GetTableView() const { return table; }

private:
  QComboBox* names;
  QComboBox* types;
  QTableView* table;
  QPushButton* newButton;
  QPushButton* deleteButton;
  QPushButton* acceptButton;
};

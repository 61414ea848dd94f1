/*
 * Builds a form that stacks, under a vertical layout, a grid with the name box, New and Delete
 * side by side, Accept across both columns, the type box and a table across both columns.
 * SetMaterials fills only the name box, from the keys of the item's material map.
 */
#include "gui/QtMaterialEditor.h"

#include "fe/CMaterial.h"
#include "gui/VirtualTreeItem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QtMaterialEditor::QtMaterialEditor(QWidget* parent)
    : QWidget(parent), names(new QComboBox(this)), types(new QComboBox(this)),
      table(new QTableView(this)), newButton(new QPushButton(QStringLiteral("New"), this)),
      deleteButton(new QPushButton(QStringLiteral("Delete"), this)),
      acceptButton(new QPushButton(QStringLiteral("Accept"), this))
{
  auto* nameLabel = new QLabel(QStringLiteral("Name :"), this);
  auto* typeLabel = new QLabel(QStringLiteral("Type :"), this);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(names, 0, 1);
  grid->addWidget(newButton, 1, 0);
  grid->addWidget(deleteButton, 1, 1);
  grid->addWidget(acceptButton, 2, 0, 1, 2);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(types, 3, 1);
  grid->addWidget(table, 4, 0, 1, 2);
}

void QtMaterialEditor::SetMaterials(MaterialsVectorItem* item)
{
  // Clearing first keeps a second call from adding to the names of the item shown before; the map
  // gives its keys in sorted order, so the names come out sorted.
  names->clear();
  for (const auto& entry : *item->GetMaterials())
  {
    names->addItem(QIcon(), QString::fromStdString(entry.first));
  }
}

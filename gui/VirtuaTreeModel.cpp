#include "gui/VirtuaTreeModel.h"

#include "gui/VirtualTreeItem.h"

VirtuaTreeModel::VirtuaTreeModel(VirtualTreeItem* root) : root(root) {}

VirtuaTreeModel::~VirtuaTreeModel()
{
  delete root;
}

VirtualTreeItem* VirtuaTreeModel::ItemFromIndex(const QModelIndex& index) const
{
  if (index.isValid())
  {
    return static_cast<VirtualTreeItem*>(index.internalPointer());
  }
  return root;
}

QModelIndex VirtuaTreeModel::index(int row, int column, const QModelIndex& parent) const
{
  if (root == nullptr || row < 0 || column < 0)
  {
    return QModelIndex();
  }
  if (!parent.isValid())
  {
    return createIndex(row, column, root);
  }
  // Rows hang below the first column only, so that every child finds its parent again.
  if (parent.column() != 0)
  {
    return QModelIndex();
  }
  VirtualTreeItem* child = ItemFromIndex(parent)->Child(parent.row());
  if (child == nullptr)
  {
    return QModelIndex();
  }
  return createIndex(row, column, child);
}

QModelIndex VirtuaTreeModel::parent(const QModelIndex& child) const
{
  VirtualTreeItem* item = ItemFromIndex(child);
  if (item == nullptr || item->GetParent() == nullptr)
  {
    return QModelIndex();
  }
  return createIndex(item->GetRow(), 0, item->GetParent());
}

int VirtuaTreeModel::rowCount(const QModelIndex& parent) const
{
  if (!parent.isValid())
  {
    return root != nullptr ? root->RowCount() : 0;
  }
  if (parent.column() != 0)
  {
    return 0;
  }
  return ItemFromIndex(parent)->ChildRowCount(parent.row());
}

int VirtuaTreeModel::columnCount(const QModelIndex&) const
{
  return 2;
}

QVariant VirtuaTreeModel::data(const QModelIndex& index, int role) const
{
  VirtualTreeItem* item = ItemFromIndex(index);
  if (item == nullptr || role != Qt::DisplayRole)
  {
    return QVariant();
  }
  return item->Data(index.row(), index.column());
}

QVariant VirtuaTreeModel::headerData(int section, Qt::Orientation, int role) const
{
  // Only the display role carries a text: the header reads a text in the size-hint role as an
  // invalid size, and then draws itself 0 pixels high.
  if (role != Qt::DisplayRole)
  {
    return QVariant();
  }
  if (section == 0)
  {
    return QStringLiteral("Data");
  }
  if (section == 1)
  {
    return QStringLiteral("Summary");
  }
  return QString();
}

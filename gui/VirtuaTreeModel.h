#pragma once

#include <QAbstractItemModel>

class VirtualTreeItem;

// Read-only two-column model over a tree of items. An index's internal pointer is the PARENT
// item of its row, since plain rows have no item of their own; top-level indexes carry the root.
class VirtuaTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  // Takes the root over; null gives an empty model.
  explicit VirtuaTreeModel(VirtualTreeItem* root = nullptr);
  ~VirtuaTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The parent item of a valid index's row; the root for an invalid index.
  VirtualTreeItem* ItemFromIndex(const QModelIndex& index) const;

private:
  VirtualTreeItem* root;
};

#pragma once

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

class CFEMProject1;
class CFiniteElement;
class CMaterial;
class CNode;

// One row of the project tree that answers for the rows right below it. Rows below are either
// child items or plain rows computed from the project on request (nodes, elements, constants),
// which have no item object.
class VirtualTreeItem
{
public:
  // The row is the parent's row count at this moment: parents append each child right after
  // constructing it.
  VirtualTreeItem(VirtualTreeItem* parent, const std::string& name);
  VirtualTreeItem(const VirtualTreeItem&) = delete;
  VirtualTreeItem& operator=(const VirtualTreeItem&) = delete;

  virtual std::string ToString() const;
  // One cell of the child row `row`.
  virtual QString Data(int row, int column) const = 0;
  // A cell of this item's own row.
  virtual QString Summary(int column) const = 0;
  virtual int ChildRowCount(int row) const;
  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  // Null for plain rows.
  virtual VirtualTreeItem* Child(int row) const;
  virtual ~VirtualTreeItem();

  int GetRow() const { return row; }
  VirtualTreeItem* GetParent() const { return parent; }
  const std::string& GetName() const { return name; }

protected:
  int row;
  VirtualTreeItem* parent;
  std::string name;
};

// An item whose child rows are items it owns.
class TreeItem : public VirtualTreeItem
{
public:
  using VirtualTreeItem::VirtualTreeItem;
  ~TreeItem() override;

  std::string ToString() const override;
  QString Data(int row, int column) const override;
  int ChildRowCount(int row) const override;
  int RowCount() const override;
  VirtualTreeItem* Child(int row) const override;

protected:
  std::vector<VirtualTreeItem*> children;
};

// The invisible root: the project's nodes, elements and materials.
class RootFemProjItem : public TreeItem
{
public:
  explicit RootFemProjItem(CFEMProject1* project);

  QString Summary(int column) const override;
  int ColumnCount() const override;

private:
  CFEMProject1* project;
};

class NodesVectorItem : public VirtualTreeItem
{
public:
  NodesVectorItem(const std::vector<CNode*>* nodes, VirtualTreeItem* parent);

  QString Data(int row, int column) const override;
  QString Summary(int column) const override;
  int RowCount() const override;
  int ColumnCount() const override;

private:
  const std::vector<CNode*>* nodes;
};

class ElementsVectorItem : public VirtualTreeItem
{
public:
  ElementsVectorItem(const std::vector<CFiniteElement*>* elements, VirtualTreeItem* parent);

  QString Data(int row, int column) const override;
  QString Summary(int column) const override;
  int RowCount() const override;
  int ColumnCount() const override;

private:
  const std::vector<CFiniteElement*>* elements;
};

// One material: its named constants, or the rows of its elasticity matrix when it has none.
class MaterialItem : public VirtualTreeItem
{
public:
  MaterialItem(CMaterial* material, const std::string& name, VirtualTreeItem* parent);

  QString Data(int row, int column) const override;
  QString Summary(int column) const override;
  int RowCount() const override;
  int ColumnCount() const override;

  int GetKind() const { return kind; }
  const std::string& GetTypeName() const { return typeName; }
  const std::vector<std::pair<std::string, double>>& GetConstants() const { return constants; }

private:
  int kind;
  std::string typeName;
  // Taken when the tree is built.
  std::vector<std::pair<std::string, double>> constants;
  CMaterial* material;
  std::string materialName;
};

class MaterialsVectorItem : public TreeItem
{
public:
  MaterialsVectorItem(const std::map<std::string, CMaterial*>* materials, VirtualTreeItem* parent);

  QString Summary(int column) const override;
  int ColumnCount() const override;

  const std::map<std::string, CMaterial*>* GetMaterials() const { return materials; }

private:
  const std::map<std::string, CMaterial*>* materials;
};

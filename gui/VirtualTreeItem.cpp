/*
 * Implements the items behind the two-column project tree: a root that owns the nodes, elements
 * and materials items, TreeItem parents that own and delete their child items, and leaf items that
 * compute each plain row on request from the project's vectors and map. A parent answers for the
 * rows below it through Data, ChildRowCount and Child, indexed by row; an item's own row text
 * comes from its Summary. Items keep pointers into the project rather than copies of its nodes and
 * elements, so the project must outlive the tree; only a material's constants are read once, when
 * its item is built.
 */
#include "gui/VirtualTreeItem.h"

#include "fe/CFEMProject1.h"
#include "fe/CFiniteElement.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CMaterial.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"

#include <cstddef>
#include <sstream>

namespace
{

QString CountText(std::size_t count)
{
  QString text;
  text.setNum(static_cast<qulonglong>(count));
  return text;
}

QString ValueText(double value)
{
  QString text;
  // The 'g' format with 6 significant digits: 0.3 shows as 0.3, 210000000000 as 2.1e+11.
  text.setNum(value, 'g', 6);
  return text;
}

bool InRange(int row, std::size_t size)
{
  // The sign is checked before the cast to size_t; with size 3, row 2 is in range, and rows 3 and
  // -1 are not.
  return row >= 0 && static_cast<std::size_t>(row) < size;
}

} // namespace

VirtualTreeItem::VirtualTreeItem(VirtualTreeItem* parent, const std::string& name)
    : row(parent != nullptr ? parent->RowCount() : 0), parent(parent), name(name)
{
}

std::string VirtualTreeItem::ToString() const
{
  std::ostringstream out;
  out << "{Name = " << name << ", Parent = ";
  if (parent != nullptr)
  {
    out << parent->name;
  }
  else
  {
    // A root has no parent to name, so the null pointer itself is printed.
    out << static_cast<const void*>(parent);
  }
  out << ", row in parent = " << row << ", children count = " << RowCount()
      << ", this = " << static_cast<const void*>(this) << "}";
  return out.str();
}

int VirtualTreeItem::ChildRowCount(int) const
{
  return 0;
}

VirtualTreeItem* VirtualTreeItem::Child(int) const
{
  return nullptr;
}

VirtualTreeItem::~VirtualTreeItem() = default;

TreeItem::~TreeItem()
{
  // The constructors of the subclasses allocate every child with new; the virtual destructor lets
  // each child free its own subtree in turn.
  for (VirtualTreeItem* child : children)
  {
    delete child;
  }
}

std::string TreeItem::ToString() const
{
  return " Type : TreeItem ," + VirtualTreeItem::ToString();
}

QString TreeItem::Data(int row, int column) const
{
  // The cells of a child row are the child's own Summary, so a child's text comes from the child
  // and not from its parent.
  if (!InRange(row, children.size()))
  {
    return QString();
  }
  return children[row]->Summary(column);
}

int TreeItem::ChildRowCount(int row) const
{
  // The number of rows below one child row, e.g. 100 for the Nodes child of a project with 100
  // nodes.
  return InRange(row, children.size()) ? children[row]->RowCount() : 0;
}

int TreeItem::RowCount() const
{
  return static_cast<int>(children.size());
}

VirtualTreeItem* TreeItem::Child(int row) const
{
  return InRange(row, children.size()) ? children[row] : nullptr;
}

RootFemProjItem::RootFemProjItem(CFEMProject1* project)
    : TreeItem(nullptr, "KorvanProject"), project(project)
{
  // Each child takes children.size() as its row before it is pushed, so this order fixes Nodes at
  // row 0, Elements at row 1 and Materials at row 2.
  children.push_back(new NodesVectorItem(&project->nodes, this));
  children.push_back(new ElementsVectorItem(&project->elements, this));
  children.push_back(new MaterialsVectorItem(&project->materials, this));
}

QString RootFemProjItem::Summary(int column) const
{
  return column == 0 ? QString::fromStdString(project->title) : QString();
}

int RootFemProjItem::ColumnCount() const
{
  return 2;
}

NodesVectorItem::NodesVectorItem(const std::vector<CNode*>* nodes, VirtualTreeItem* parent)
    : VirtualTreeItem(parent, "Nodes"), nodes(nodes)
{
}

QString NodesVectorItem::Data(int row, int column) const
{
  if (!InRange(row, nodes->size()))
  {
    return QString();
  }
  const CNode* node = (*nodes)[row];
  if (column == 0)
  {
    QString text;
    text.setNum(node->number);
    return text;
  }
  if (column == 1)
  {
    std::ostringstream out;
    // The coordinates are read as a column matrix, giving text such as [0,1.5,2].
    out << "[" << node->coordinates(0, 0) << "," << node->coordinates(1, 0) << ","
        << node->coordinates(2, 0) << "]";
    return QString::fromStdString(out.str());
  }
  return QString();
}

QString NodesVectorItem::Summary(int column) const
{
  if (column == 0)
  {
    return QStringLiteral("Nodes");
  }
  return column == 1 ? CountText(nodes->size()) : QString();
}

int NodesVectorItem::RowCount() const
{
  return static_cast<int>(nodes->size());
}

int NodesVectorItem::ColumnCount() const
{
  return 4;
}

ElementsVectorItem::ElementsVectorItem(const std::vector<CFiniteElement*>* elements,
                                       VirtualTreeItem* parent)
    : VirtualTreeItem(parent, "Elements"), elements(elements)
{
}

QString ElementsVectorItem::Data(int row, int column) const
{
  if (!InRange(row, elements->size()))
  {
    return QString();
  }
  if (column == 0)
  {
    QString text;
    // Column 0 is the element's position in the vector, not a number stored in the element as a
    // node's is.
    text.setNum(row);
    return text;
  }
  if (column != 1)
  {
    return QString();
  }
  const CFiniteElement* element = (*elements)[row];
  std::ostringstream out;
  // An element that is not isoparametric gets no family name, so its text begins with " {"; the
  // node numbers follow in the element's order.
  if (const auto* isoparametric = dynamic_cast<const CFiniteElementIsoparametric*>(element))
  {
    out << CShapeFunctionsFactory::GetName(isoparametric->shapeFunctions);
  }
  out << " {";
  for (std::size_t i = 0; i < element->nodes.size(); ++i)
  {
    out << (i > 0 ? "," : "") << element->nodes[i]->number;
  }
  out << "}";
  return QString::fromStdString(out.str());
}

QString ElementsVectorItem::Summary(int column) const
{
  if (column == 0)
  {
    return QStringLiteral("Elements");
  }
  return column == 1 ? CountText(elements->size()) : QString();
}

int ElementsVectorItem::RowCount() const
{
  return static_cast<int>(elements->size());
}

int ElementsVectorItem::ColumnCount() const
{
  return 2;
}

MaterialItem::MaterialItem(CMaterial* material, const std::string& name, VirtualTreeItem* parent)
    : VirtualTreeItem(parent, name), kind(2), typeName("SolidAnizotropic"), material(material),
      materialName(name)
{
  std::vector<const char*> keys;
  // The dynamic casts pick kind 0 with two keys or kind 1 with nine keys; any other class keeps
  // kind 2 from the initializer and an empty key list.
  if (dynamic_cast<CMaterialSolidIsotropic*>(material) != nullptr)
  {
    kind = 0;
    typeName = "SolidIsotropic";
    keys = {"E", "nu"};
  }
  else if (dynamic_cast<CMaterialSolidOrthotropic*>(material) != nullptr)
  {
    kind = 1;
    typeName = "SolidOrthotropic";
    keys = {"Ex", "Ey", "Ez", "nuxy", "nuyz", "nuxz", "Gxy", "Gyz", "Gxz"};
  }
  // Any other class is shown by its elasticity matrix, as an anisotropic solid is.
  for (const char* key : keys)
  {
    double value = 0.0;
    // The loop stops at the first key the material does not give, so an isotropic material with E
    // but no nu shows a single row.
    if (!material->GetConstant(key, value))
    {
      break;
    }
    constants.emplace_back(key, value);
  }
}

QString MaterialItem::Data(int row, int column) const
{
  if (kind == 2)
  {
    const CDenseMatrix& D = material->D;
    // For kind 2 both the row and the column index the matrix, and a cell outside it is empty.
    if (!InRange(row, D.Rows()) || !InRange(column, D.Cols()))
    {
      return QString();
    }
    return ValueText(D(row, column));
  }
  if (!InRange(row, constants.size()))
  {
    return QString();
  }
  if (column == 0)
  {
    return QString::fromStdString(constants[row].first);
  }
  return column == 1 ? ValueText(constants[row].second) : QString();
}

QString MaterialItem::Summary(int column) const
{
  if (column == 0)
  {
    return QString::fromStdString(materialName);
  }
  return column == 1 ? QString::fromStdString(typeName) : QString();
}

int MaterialItem::RowCount() const
{
  // Must agree with Data: the matrix rows for kind 2, otherwise the constants taken at
  // construction.
  return kind == 2 ? static_cast<int>(material->D.Rows()) : static_cast<int>(constants.size());
}

int MaterialItem::ColumnCount() const
{
  return 2;
}

MaterialsVectorItem::MaterialsVectorItem(const std::map<std::string, CMaterial*>* materials,
                                         VirtualTreeItem* parent)
    : TreeItem(parent, "Materials"), materials(materials)
{
  // The map gives its entries in key order, so the materials sit sorted by name and each child's
  // row follows that order.
  for (const auto& entry : *materials)
  {
    children.push_back(new MaterialItem(entry.second, entry.first, this));
  }
}

QString MaterialsVectorItem::Summary(int column) const
{
  if (column == 0)
  {
    return QStringLiteral("Materials: ");
  }
  return column == 1 ? CountText(materials->size()) : QString();
}

int MaterialsVectorItem::ColumnCount() const
{
  return 2;
}

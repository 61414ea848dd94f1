#include "import/DataFieldBuilder.h"

#include "fe/CDataField.h"
#include "fe/CMemoryBudget.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace
{
std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b)
{
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return b != 0 && a > most / b ? most : a * b;
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b)
{
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return a > most - b ? most : a + b;
}
} // namespace

RepeatedDataEntity::RepeatedDataEntity(const char* kind, std::uint32_t number)
    : std::runtime_error("The " + std::string(kind) + " number " + std::to_string(number) +
                         " is given twice"),
      kind(kind), number(number)
{
}

DataFieldBuilder::DataFieldBuilder(std::vector<CDataField*>* nodeFields,
                                   std::vector<CDataField*>* elementFields,
                                   const CNumberMap* nodeMap, const CNumberMap* elementMap,
                                   const std::vector<CNode*>* nodes,
                                   const std::vector<CFiniteElement*>* elements)
    : nodeFields(nodeFields), elementFields(elementFields), nodeMap(nodeMap),
      elementMap(elementMap), nodes(nodes), elements(elements)
{
}

DataFieldBuilder::~DataFieldBuilder()
{
  DiscardOpenField();
}

void DataFieldBuilder::BeginNodeField()
{
  BeginField(nodeMap, nodes ? nodes->size() : 0);
}

void DataFieldBuilder::BeginElementField()
{
  BeginField(elementMap, elements ? elements->size() : 0);
}

void DataFieldBuilder::BeginField(const CNumberMap* map, std::size_t entities)
{
  DiscardOpenField();
  currentField = new CDataField(0, 0);
  currentMap = map;
  entityCount = entities;
}

void DataFieldBuilder::SetFieldName(const std::vector<std::string>& strings)
{
  if (strings.empty() || currentField == nullptr)
  {
    return;
  }
  name = strings.front();
  currentField->name = name;
}

void DataFieldBuilder::SetRealTags(const std::vector<double>&) {}

void DataFieldBuilder::SetFieldCounts(const std::vector<int>& integers)
{
  if (integers.size() < 3)
  {
    throw std::runtime_error("Too few integer tags in a data section. Given :" +
                             std::to_string(integers.size()) + " Expected : 3");
  }
  componentCount = static_cast<std::uint32_t>(integers[1]);
  if (currentField == nullptr)
  {
    return;
  }
  // The declared count (integers[2]) is what the section gives, not the size of the model: a
  // view on a region lists a few nodes numbered anywhere in the mesh, so rows follow the
  // project and lines land at their entities' rows. A file of many short sections over a large
  // mesh can so claim far more memory than its size suggests; the claim is what is checked.
  const std::uint64_t rowBytes = CDataField::RowBytes(componentCount);
  const std::uint64_t claim = SaturatingSum(claimedBytes, SaturatingProduct(entityCount, rowBytes));
  // One reading per load: the budget's sources are files, and a file may hold many sections.
  if (!budget)
  {
    budget = CMemoryBudget::Bytes();
  }
  if (claim > *budget)
  {
    throw std::runtime_error(
        "The data fields need more than the " + CMemoryBudget::Describe(*budget) +
        " of memory a load may take: field " + std::to_string(claimedFields + 1) + ", of " +
        std::to_string(entityCount) + " rows, brings them to " + CMemoryBudget::Describe(claim));
  }
  claimedBytes = claim;
  ++claimedFields;
  currentField->values.assign(entityCount, std::vector<double>());
  currentField->componentCount = static_cast<int>(componentCount);
}

void DataFieldBuilder::SetEntity(unsigned number)
{
  if (currentField == nullptr)
  {
    return;
  }
  const char* kind = currentMap == elementMap ? "element" : "node";
  int position = 0;
  // A number whose record failed half-way has a map entry but no entity behind it.
  if (!currentMap->Find(number, position) || position < 0 ||
      static_cast<std::size_t>(position) >= currentField->values.size())
  {
    throw std::runtime_error(std::string("Data line for an unknown ") + kind +
                             " number :" + std::to_string(number));
  }
  currentRow = static_cast<std::uint32_t>(position);
  currentNumber = number;
}

void DataFieldBuilder::SetValues(const std::vector<double>& values)
{
  if (currentField == nullptr || currentRow >= currentField->values.size())
  {
    return;
  }
  // A second line for one entity would take its row in silence and leave the entity it was
  // meant for without values. A line of no values leaves its row empty and cannot be told from
  // none, but then two lines change nothing either.
  std::vector<double>& row = currentField->values[currentRow];
  if (!row.empty())
  {
    throw RepeatedDataEntity(currentMap == elementMap ? "element" : "node", currentNumber);
  }
  row.assign(values.begin(), values.end());
}

void DataFieldBuilder::EndNodeField()
{
  EndField(nodeFields);
}

void DataFieldBuilder::EndElementField()
{
  EndField(elementFields);
}

void DataFieldBuilder::EndField(std::vector<CDataField*>* fields)
{
  if (currentField == nullptr)
  {
    return;
  }
  std::unique_ptr<CDataField> field(currentField);
  currentField = nullptr;
  name.clear();
  fields->push_back(field.get());
  field.release();
}

void DataFieldBuilder::DiscardOpenField()
{
  delete currentField;
  currentField = nullptr;
}

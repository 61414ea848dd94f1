#include "import/DataFieldBuilder.h"

#include "fe/CDataField.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace
{
// The shortest data line: an entity number without components, and its separator.
constexpr std::size_t ShortestDataLine = 2;
} // namespace

DataFieldBuilder::DataFieldBuilder(std::vector<CDataField*>* nodeFields,
                                   std::vector<CDataField*>* elementFields,
                                   const CNumberMap* nodeMap, const CNumberMap* elementMap)
    : nodeFields(nodeFields), elementFields(elementFields), nodeMap(nodeMap),
      elementMap(elementMap), rowBudget(std::numeric_limits<std::size_t>::max())
{
}

DataFieldBuilder::~DataFieldBuilder()
{
  DiscardOpenField();
}

void DataFieldBuilder::LimitToInput(std::size_t inputBytes)
{
  // Gmsh declares as many entities as a section has lines, and every line takes some bytes:
  // declared counts beyond that are cut, over all sections of the load together, so that
  // rows never claim memory out of proportion to the input.
  rowBudget = inputBytes / ShortestDataLine + 1;
}

void DataFieldBuilder::BeginNodeField()
{
  BeginField(nodeMap);
}

void DataFieldBuilder::BeginElementField()
{
  BeginField(elementMap);
}

void DataFieldBuilder::BeginField(const CNumberMap* map)
{
  DiscardOpenField();
  currentField = new CDataField(0, 0);
  currentMap = map;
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
  entityCount = static_cast<std::uint32_t>(integers[2]);
  if (currentField == nullptr)
  {
    return;
  }
  const std::size_t rows = std::min<std::size_t>(entityCount, rowBudget);
  rowBudget -= rows;
  currentField->values.assign(rows, std::vector<double>());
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
  if (!currentMap->Find(number, position))
  {
    throw std::runtime_error(std::string("Data line for an unknown ") + kind +
                             " number :" + std::to_string(number));
  }
  const auto row = static_cast<std::uint32_t>(position);
  const std::string where = std::string("Data line for ") + kind + " number " +
                            std::to_string(number) + " falls at row " + std::to_string(row);
  if (row >= entityCount)
  {
    throw std::runtime_error(where + ", beyond the entity count " + std::to_string(entityCount));
  }
  if (row >= currentField->values.size())
  {
    throw std::runtime_error(where + ", beyond the rows the file can hold");
  }
  currentRow = row;
}

void DataFieldBuilder::SetValues(const std::vector<double>& values)
{
  if (currentField == nullptr || currentRow >= currentField->values.size())
  {
    return;
  }
  currentField->values[currentRow].assign(values.begin(), values.end());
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

#pragma once

#include "fe/CNumberMap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDataField;

// Turns the node-data and element-data sections of a Gmsh file into data fields. Rows are
// indexed by project position: the file numbers of the data lines go through the node and
// element builders' number maps.
class DataFieldBuilder
{
public:
  // The field lists are the project's; the maps are the node and element builders'.
  DataFieldBuilder(std::vector<CDataField*>* nodeFields, std::vector<CDataField*>* elementFields,
                   const CNumberMap* nodeMap, const CNumberMap* elementMap);
  DataFieldBuilder(const DataFieldBuilder&) = delete;
  DataFieldBuilder& operator=(const DataFieldBuilder&) = delete;
  // Deletes a field whose section never closed.
  ~DataFieldBuilder();

  // Caps the rows that entity counts may create, over the whole load, at what an input of
  // this size can hold.
  void LimitToInput(std::size_t inputBytes);

  void BeginNodeField();
  void BeginElementField();
  void SetFieldName(const std::vector<std::string>& strings);
  void SetRealTags(const std::vector<double>& reals);
  // Throws std::runtime_error for fewer than three integers.
  void SetFieldCounts(const std::vector<int>& integers);
  // Throws std::runtime_error for a number that no record had or whose row lies at or beyond
  // the section's entity count.
  void SetEntity(unsigned number);
  void SetValues(const std::vector<double>& values);
  void EndNodeField();
  void EndElementField();
  // Deletes the current field, if any: its section did not close.
  void DiscardOpenField();

  // Values per data line of the current data body.
  unsigned GetComponentCount() const { return componentCount; }
  const CDataField* GetCurrentField() const { return currentField; }

private:
  void BeginField(const CNumberMap* map);
  void EndField(std::vector<CDataField*>* fields);

  std::vector<CDataField*>* nodeFields;
  std::vector<CDataField*>* elementFields;
  const CNumberMap* nodeMap;
  const CNumberMap* elementMap;
  CDataField* currentField = nullptr;
  const CNumberMap* currentMap = nullptr;
  std::uint32_t currentRow = 0;
  std::string name;
  std::uint32_t componentCount = 0;
  std::uint32_t entityCount = 0;
  std::size_t rowBudget;
};

#pragma once

#include "fe/CNumberMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class CDataField;
class CFiniteElement;
class CNode;

// A node or element given a second data line in one section; what() is the builder's own text.
// The reader finds the two lines, which the builder does not know.
class RepeatedDataEntity : public std::runtime_error
{
public:
  RepeatedDataEntity(const char* kind, std::uint32_t number);

  // "node" or "element".
  const char* GetKind() const { return kind; }
  std::uint32_t GetNumber() const { return number; }

private:
  const char* kind;
  std::uint32_t number;
};

// Turns the node-data and element-data sections of a Gmsh file into data fields. A node field
// has one row per node of the project and an element field one per element, in list order;
// the file numbers of the data lines go through the node and element builders' number maps.
class DataFieldBuilder
{
public:
  // The field and entity lists are the project's; the maps are the node and element builders'.
  DataFieldBuilder(std::vector<CDataField*>* nodeFields, std::vector<CDataField*>* elementFields,
                   const CNumberMap* nodeMap, const CNumberMap* elementMap,
                   const std::vector<CNode*>* nodes, const std::vector<CFiniteElement*>* elements);
  DataFieldBuilder(const DataFieldBuilder&) = delete;
  DataFieldBuilder& operator=(const DataFieldBuilder&) = delete;
  // Deletes a field whose section never closed.
  ~DataFieldBuilder();

  void BeginNodeField();
  void BeginElementField();
  void SetFieldName(const std::vector<std::string>& strings);
  void SetRealTags(const std::vector<double>& reals);
  // Gives the current field a row per entity of the project, whatever count the tags declare.
  // Throws std::runtime_error for fewer than three integers, or, before any row is made, when
  // the rows of all fields of the load would take more than CMemoryBudget::Bytes(), as read at
  // the load's first field; a row counts at what it takes when full (CDataField::RowBytes).
  void SetFieldCounts(const std::vector<int>& integers);
  // Throws std::runtime_error for a number that no record had.
  void SetEntity(unsigned number);
  // Throws RepeatedDataEntity when the entity's row already holds the values of an earlier line.
  void SetValues(const std::vector<double>& values);
  void EndNodeField();
  void EndElementField();
  // Deletes the current field, if any: its section did not close.
  void DiscardOpenField();

  // Values per data line of the current data body.
  unsigned GetComponentCount() const { return componentCount; }
  const CDataField* GetCurrentField() const { return currentField; }

private:
  void BeginField(const CNumberMap* map, std::size_t entities);
  void EndField(std::vector<CDataField*>* fields);

  std::vector<CDataField*>* nodeFields;
  std::vector<CDataField*>* elementFields;
  const CNumberMap* nodeMap;
  const CNumberMap* elementMap;
  const std::vector<CNode*>* nodes;
  const std::vector<CFiniteElement*>* elements;
  CDataField* currentField = nullptr;
  const CNumberMap* currentMap = nullptr;
  std::uint32_t currentRow = 0;
  // The file number of the entity of currentRow.
  std::uint32_t currentNumber = 0;
  std::string name;
  std::uint32_t componentCount = 0;
  // Rows of the current field: the entities of the project's list the section is about.
  std::size_t entityCount = 0;
  // What the rows of the fields begun so far take once every row holds its values.
  std::uint64_t claimedBytes = 0;
  std::size_t claimedFields = 0;
  // CMemoryBudget::Bytes() as the first field of the load found it.
  std::optional<std::uint64_t> budget;
};

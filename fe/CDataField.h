#pragma once

#include <string>
#include <vector>

// A named table of values read from a mesh file: one row per node or element, in the order of
// the project's list, each row holding that entity's components.
class CDataField
{
public:
  // An empty name, entityCount empty rows and the component count.
  CDataField(int entityCount, int componentCount);

  std::string name;
  std::vector<std::vector<double>> values;
  int componentCount;
};

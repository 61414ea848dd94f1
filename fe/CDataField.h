#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A named table of values read from a mesh file: one row per node or element, in the order of
// the project's list, each row holding that entity's components.
class CDataField
{
public:
  // An empty name, entityCount empty rows and the component count.
  CDataField(int entityCount, int componentCount);

  // What one row of `components` values takes on the heap: its vector in the table and the
  // block its values get from the system allocator, which adds an 8-byte header to a request and
  // rounds the whole up to 16 bytes, 32 at least. A scalar row so takes 56 bytes, not 32.
  static std::uint64_t RowBytes(std::uint64_t components);

  std::string name;
  std::vector<std::vector<double>> values;
  int componentCount;
};

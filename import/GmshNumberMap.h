#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

// Gmsh file number to position in a project list. Files number their records 1, 2, 3, ... in
// order, so while every number is the first one plus its position the map stores nothing per
// record; the first number out of that pattern moves it to an ordered map.
class GmshNumberMap
{
public:
  // The entry for the number becomes the position; an existing entry is overwritten.
  void Set(std::uint32_t number, int position);
  // False when no record had the number. Inline: elements look up every node through it.
  bool Find(std::uint32_t number, int& position) const
  {
    if (ordered)
    {
      return FindEntry(number, position);
    }
    if (number < runStart || number - runStart >= runLength)
    {
      return false;
    }
    position = static_cast<int>(number - runStart);
    return true;
  }
  std::size_t Size() const { return ordered ? entries.size() : runLength; }

private:
  bool FindEntry(std::uint32_t number, int& position) const;
  void MoveRunToEntries();

  // While `ordered` is false the entries are runStart + i -> i for i below runLength.
  bool ordered = false;
  std::uint32_t runStart = 0;
  std::size_t runLength = 0;
  std::map<std::uint32_t, int> entries;
};

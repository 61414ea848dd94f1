#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Node or element number -> position in a project list, for the readers that number their
// records and for the FE source that translates element nodes. Files number 1, 2, 3, ... in
// order, so while every number is the first one plus its position nothing is stored per
// record; dense numbers out of that pattern go to a flat table, and the first number far beyond
// the table's reach moves everything to an ordered map. Positions are never negative; Find may
// be called from several threads at once.
class CNumberMap
{
public:
  // The entry for the number becomes the position; an existing entry is overwritten.
  void Set(std::uint32_t number, int position);
  // False when no record had the number. Inline: elements look up every node through it.
  bool Find(std::uint32_t number, int& position) const
  {
    switch (mode)
    {
    case Mode::Run:
      if (number < runStart || number - runStart >= runLength)
      {
        return false;
      }
      position = static_cast<int>(number - runStart);
      return true;
    case Mode::Table:
      if (number >= table.size() || table[number] < 0)
      {
        return false;
      }
      position = table[number];
      return true;
    case Mode::Ordered:
      break;
    }
    return FindEntry(number, position);
  }
  std::size_t Size() const;

private:
  enum class Mode
  {
    Run,
    Table,
    Ordered
  };

  // Whether a table that holds the number and entryCount entries stays within about twice
  // their count, as the numbers of a mesh with a few gaps do.
  static bool TableReaches(std::uint64_t number, std::size_t entryCount);
  bool FindEntry(std::uint32_t number, int& position) const;
  void MoveRunToTable();
  void MoveToEntries();

  Mode mode = Mode::Run;
  // In the run, the entries are runStart + i -> i for i below runLength.
  std::uint32_t runStart = 0;
  std::size_t runLength = 0;
  // In the table, table[number] is the position, -1 where no record had the number.
  std::vector<int> table;
  std::size_t tableEntries = 0;
  std::map<std::uint32_t, int> entries;
};

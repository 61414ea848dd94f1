/*
 * Maps 32-bit numbers to positions in one of three forms that are only ever left forwards: a run
 * of consecutive numbers holding positions 0, 1, 2 in order, a table indexed by number with -1 for
 * gaps, and an ordered map. Set keeps the current form while the new pair fits it and otherwise
 * converts the stored pairs into the next form before storing; Size counts entries in whichever
 * form is current.
 */
#include "fe/CNumberMap.h"

void CNumberMap::Set(std::uint32_t number, int position)
{
  if (mode == Mode::Run)
  {
    // A run can only start with position 0.
    if (runLength == 0 && position == 0)
    {
      runStart = number;
      runLength = 1;
      return;
    }
    // The run grows only by the pair next in both position and number, so a run starting at 100 of
    // length 3 accepts (103, 3); the 64-bit sum cannot wrap.
    if (static_cast<std::size_t>(position) == runLength &&
        std::uint64_t(number) == std::uint64_t(runStart) + runLength)
    {
      ++runLength;
      return;
    }
    MoveRunToTable();
  }
  if (mode == Mode::Table)
  {
    // The table may grow while the number stays below twice the entry count, this one included,
    // plus 1024: with 10 entries stored, numbers below 1046 fit.
    if (TableReaches(number, tableEntries + 1))
    {
      if (number >= table.size())
      {
        table.resize(std::size_t(number) + 1, -1);
      }
      // A number already present is overwritten without being counted again.
      tableEntries += table[number] < 0 ? 1 : 0;
      table[number] = position;
      return;
    }
    MoveToEntries();
  }
  // Numbers above the largest key are appended with the end hint, the usual case for ascending
  // input.
  if (entries.empty() || number > entries.rbegin()->first)
  {
    entries.emplace_hint(entries.end(), number, position);
  }
  else
  {
    entries[number] = position;
  }
}

std::size_t CNumberMap::Size() const
{
  switch (mode)
  {
  case Mode::Run:
    return runLength;
  case Mode::Table:
    return tableEntries;
  case Mode::Ordered:
    break;
  }
  return entries.size();
}

bool CNumberMap::TableReaches(std::uint64_t number, std::size_t entryCount)
{
  return number < 2 * std::uint64_t(entryCount) + 1024;
}

bool CNumberMap::FindEntry(std::uint32_t number, int& position) const
{
  const auto entry = entries.find(number);
  if (entry == entries.end())
  {
    return false;
  }
  position = entry->second;
  return true;
}

void CNumberMap::MoveRunToTable()
{
  const std::uint64_t end = std::uint64_t(runStart) + runLength;
  // A run whose last number is too large for a table of its length goes straight to the map:
  // starting at 5000 with length 3, 5002 is not below 1030.
  if (runLength > 0 && !TableReaches(end - 1, runLength))
  {
    MoveToEntries();
    return;
  }
  // The table's length is the run's end, so every slot below runStart stays -1.
  table.assign(static_cast<std::size_t>(end), -1);
  for (std::size_t i = 0; i < runLength; ++i)
  {
    table[runStart + i] = static_cast<int>(i);
  }
  tableEntries = runLength;
  mode = Mode::Table;
}

void CNumberMap::MoveToEntries()
{
  if (mode == Mode::Run)
  {
    for (std::size_t i = 0; i < runLength; ++i)
    {
      entries.emplace_hint(entries.end(), static_cast<std::uint32_t>(runStart + i),
                           static_cast<int>(i));
    }
  }
  else
  {
    for (std::size_t number = 0; number < table.size(); ++number)
    {
      if (table[number] >= 0)
      {
        entries.emplace_hint(entries.end(), static_cast<std::uint32_t>(number), table[number]);
      }
    }
    // Assigning an empty vector releases the table's storage, which clear would keep.
    table = std::vector<int>();
    tableEntries = 0;
  }
  mode = Mode::Ordered;
}

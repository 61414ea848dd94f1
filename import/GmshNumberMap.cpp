/*
 * Set keeps the run form while each call gives the next position and the next number. The first
 * call that does not moves the run into the map.
 */
#include "import/GmshNumberMap.h"

void GmshNumberMap::Set(std::uint32_t number, int position)
{
  if (!ordered)
  {
    if (runLength == 0 && position == 0)
    {
      runStart = number;
      runLength = 1;
      return;
    }
    // Summed in 64 bits so that a run ending at 4294967295 cannot wrap to 0. Set(5,0), Set(6,1),
    // Set(9,2) ends as the map {5:0, 6:1, 9:2}.
    if (static_cast<std::size_t>(position) == runLength &&
        std::uint64_t(number) == std::uint64_t(runStart) + runLength)
    {
      ++runLength;
      return;
    }
    MoveRunToEntries();
  }
  if (entries.empty() || number > entries.rbegin()->first)
  {
    entries.emplace_hint(entries.end(), number, position);
  }
  else
  {
    entries[number] = position;
  }
}

bool GmshNumberMap::FindEntry(std::uint32_t number, int& position) const
{
  const auto entry = entries.find(number);
  if (entry == entries.end())
  {
    return false;
  }
  position = entry->second;
  return true;
}

void GmshNumberMap::MoveRunToEntries()
{
  for (std::size_t i = 0; i < runLength; ++i)
  {
    entries.emplace_hint(entries.end(), static_cast<std::uint32_t>(runStart + i),
                         static_cast<int>(i));
  }
  ordered = true;
}

#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One run of picked positions, first to last inclusive.
struct CIndexRange
{
  std::size_t first;
  std::size_t last;
};

// What an index list picks from a source of a given size: the whole source ("all") or the
// ranges in text order. Throws CFEException for an empty or malformed text and for an index
// outside the source, so the ranges never reach past its end.
struct CIndexSelection
{
  bool all = false;
  std::vector<CIndexRange> ranges;
};

CIndexSelection ParseIndexSelection(const std::string& text, std::size_t sourceSize);

// Picks entries of source by an index list: "all", 0-based indices and a-b ranges separated
// by commas. "all" replaces the result with the whole source; anything else is appended.
template <typename T>
void ParseIndexList(const std::string& text, const std::vector<T*>& source, std::vector<T*>& result)
{
  const CIndexSelection selection = ParseIndexSelection(text, source.size());
  if (selection.all)
  {
    result = source;
    return;
  }
  for (const CIndexRange& range : selection.ranges)
  {
    for (std::size_t i = range.first; i <= range.last; ++i)
    {
      result.push_back(source[i]);
    }
  }
}

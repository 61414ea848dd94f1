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
  // The text from where reading stopped without error (a word, a second comma, the -1 that
  // ends a list and what follows it) to the end; empty when the whole text was read.
  std::string unread;

  // Whether the text names no entry at all; "all" names the whole source, even an empty one.
  bool NamesNoEntry() const { return !all && ranges.empty(); }
};

CIndexSelection ParseIndexSelection(const std::string& text, std::size_t sourceSize);

// Picks entries of source by an index list: "all", 0-based indices and a-b ranges separated
// by commas. "all" replaces the result with the whole source; anything else is appended. The
// selection is returned so that a caller can tell a list read in part or picking nothing.
template <typename T>
CIndexSelection ParseIndexList(const std::string& text, const std::vector<T*>& source,
                               std::vector<T*>& result)
{
  CIndexSelection selection = ParseIndexSelection(text, source.size());
  if (selection.all)
  {
    result = source;
    return selection;
  }
  for (const CIndexRange& range : selection.ranges)
  {
    for (std::size_t i = range.first; i <= range.last; ++i)
    {
      result.push_back(source[i]);
    }
  }
  return selection;
}

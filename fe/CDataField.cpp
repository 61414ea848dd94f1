/*
 * Builds a field's table of empty rows and estimates what one row costs on the heap, by the
 * allocator model the header gives.
 */
#include "fe/CDataField.h"

#include <algorithm>

CDataField::CDataField(int entityCount, int componentCount)
    : values(entityCount), componentCount(componentCount)
{
}

std::uint64_t CDataField::RowBytes(std::uint64_t components)
{
  constexpr std::uint64_t RowHeader = sizeof(std::vector<double>);
  constexpr std::uint64_t BlockHeader = 8;
  constexpr std::uint64_t Alignment = 16;
  constexpr std::uint64_t SmallestBlock = 32;
  // Beyond this no block could be had; the sum below must not wrap.
  constexpr std::uint64_t MostComponents =
      (UINT64_MAX - RowHeader - 2 * Alignment) / sizeof(double);
  // An empty row's vector holds no block, so only the vector itself counts.
  if (components == 0)
    return RowHeader;
  if (components > MostComponents)
    return UINT64_MAX;
  // One component: (8 + 8 + 15) / 16 * 16 = 16, raised to the 32-byte minimum, plus the vector.
  const std::uint64_t block =
      (components * sizeof(double) + BlockHeader + Alignment - 1) / Alignment * Alignment;
  return RowHeader + std::max(block, SmallestBlock);
}

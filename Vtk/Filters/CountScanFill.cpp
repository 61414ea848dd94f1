/*
 * Builds the per-block counter table and turns its counts into write positions in place.
 */
#include "Vtk/Filters/CountScanFill.h"

// Negative item counts become 0 and block sizes below 1 become 1; 10 items in blocks of 4 give (10
// + 3) / 4 = 3 blocks, the last holding items 8 and 9.
CountScanFill::CountScanFill(vtkIdType itemCount, vtkIdType blockSize, int counters)
    : ItemCount(std::max<vtkIdType>(itemCount, 0)), BlockSize(std::max<vtkIdType>(blockSize, 1)),
      BlockCount((ItemCount + BlockSize - 1) / BlockSize), Counters(std::max(counters, 1)),
      Table(static_cast<std::size_t>(BlockCount * Counters), 0),
      Starts(static_cast<std::size_t>(Counters), 0), Totals(static_cast<std::size_t>(Counters), 0)
{
}

void CountScanFill::Scan(bool concatenated)
{
  vtkIdType next = 0;
  for (int k = 0; k < Counters; ++k)
  {
    if (!concatenated)
      next = 0;
    Starts[static_cast<std::size_t>(k)] = next;
    for (vtkIdType block = 0; block < BlockCount; ++block)
    {
      // Exclusive prefix sum: block counts 3, 0, 2 become starts 0, 3, 3, with a total of 5.
      vtkIdType& slot = Row(block)[k];
      const vtkIdType count = slot;
      slot = next;
      next += count;
    }
    Totals[static_cast<std::size_t>(k)] = next - Starts[static_cast<std::size_t>(k)];
  }
}

#pragma once

#include <algorithm>
#include <vector>

#include <vtkSMPTools.h>
#include <vtkType.h>

// The two threaded passes of a builder whose output places depend on what the items before
// produce. Items [0, itemCount) are cut into fixed blocks; each block counts what it will write
// into each of a few sequences (Count), a prefix sum over the blocks turns the counts into the
// places where each block starts writing (Scan), and each block writes from there (Fill). The
// blocks are the same in both passes, so the output keeps the item order whatever the threads.
class CountScanFill
{
public:
  // counters: the number of sequences the blocks write to (triangles and lines, ...).
  CountScanFill(vtkIdType itemCount, vtkIdType blockSize, int counters = 1);

  vtkIdType GetNumberOfBlocks() const { return BlockCount; }

  // count(first, last, counts): adds to counts[k] what items [first, last) will write to
  // sequence k. Blocks run in parallel, each with its own counts.
  template <typename Counter> void Count(Counter&& count);

  // Each sequence in a place of its own from 0 on, or, concatenated, sequence k right after
  // sequence k - 1 in one shared place (a counting sort by sequence).
  void Scan(bool concatenated = false);

  // After Scan: where sequence k starts (0 unless concatenated) and how many it holds.
  vtkIdType GetStart(int counter = 0) const { return Starts[static_cast<std::size_t>(counter)]; }
  vtkIdType GetTotal(int counter = 0) const { return Totals[static_cast<std::size_t>(counter)]; }

  // fill(first, last, next): next[k] is where items [first, last) write the first of their
  // entries of sequence k; fill may advance it as it writes. Blocks run in parallel.
  template <typename Filler> void Fill(Filler&& fill) const;

private:
  vtkIdType First(vtkIdType block) const { return block * BlockSize; }
  vtkIdType Last(vtkIdType block) const { return std::min(ItemCount, (block + 1) * BlockSize); }
  vtkIdType* Row(vtkIdType block) { return Table.data() + block * Counters; }
  const vtkIdType* Row(vtkIdType block) const { return Table.data() + block * Counters; }

  vtkIdType ItemCount;
  vtkIdType BlockSize;
  vtkIdType BlockCount;
  int Counters;
  // One row of counters per block: the counts, after Scan the places where the block starts.
  std::vector<vtkIdType> Table;
  std::vector<vtkIdType> Starts;
  std::vector<vtkIdType> Totals;
};

template <typename Counter> void CountScanFill::Count(Counter&& count)
{
  vtkSMPTools::For(0, BlockCount, 1,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType block = first; block < last; ++block)
                       count(First(block), Last(block), Row(block));
                   });
}

template <typename Filler> void CountScanFill::Fill(Filler&& fill) const
{
  vtkSMPTools::For(0, BlockCount, 1,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     std::vector<vtkIdType> next(static_cast<std::size_t>(Counters));
                     for (vtkIdType block = first; block < last; ++block)
                     {
                       std::copy(Row(block), Row(block) + Counters, next.begin());
                       fill(First(block), Last(block), next.data());
                     }
                   });
}

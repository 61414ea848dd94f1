#pragma once

#include <cstddef>
#include <cstdint>

// The one storage block of every CDenseMatrix: entries are bumped onto the end and the block
// compacts itself (moving live entries, in order, to a fresh block and rewriting their owners'
// data fields) when the end is reached. An entry is a 16-byte header (32-bit count, padding,
// owner pointer) followed by its doubles, so the values stay 8-byte aligned.
class CMatrixArena
{
public:
  static constexpr std::size_t ChunkSize = 10000000;
  static constexpr std::size_t HeaderSize = 16;
  // Largest count an entry header can hold.
  static constexpr std::size_t MaxCount = 2147483647;

  // Obtains the first chunk unless a block exists already.
  static void Initialize();
  // Stores a new entry of n doubles (not initialised) and writes its address into *owner.
  // Throws std::bad_alloc, keeping the old block, when a larger block cannot be obtained, and
  // std::length_error when n exceeds MaxCount.
  static void Allocate(double** owner, std::size_t n);
  // Marks the entry whose numbers start at p as released; null is ignored.
  static void Release(double* p);
  // Hands the entry whose numbers start at p to a new owner field (move construction).
  static void Rebind(double* p, double** owner);

  static std::size_t GetChunkCount();
  static std::size_t GetUsed();
  static std::size_t GetLive();
  static std::size_t GetCompactionCount();

private:
  static void Compact(std::size_t need);
};

#include "fe/CMatrixArena.h"

#include "fe/CHugePageAllocator.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace
{

struct EntryHeader
{
  std::int32_t count;
  std::int32_t padding;
  double** owner;
};
static_assert(sizeof(EntryHeader) == CMatrixArena::HeaderSize, "entry header must be 16 bytes");

// The block is never returned: matrices with static storage duration release into it after main.
char* block = nullptr;
std::size_t chunkCount = 0;
std::size_t used = 0;
std::size_t live = 0;
std::size_t compactionCount = 0;
// The block given up by the last compaction of the same size. Compacting into it again keeps the
// bump allocator on pages that are already mapped instead of faulting in a fresh block each time.
char* spare = nullptr;
std::size_t spareChunkCount = 0;

// Blocks sit on huge pages where the system has them: element integration streams through the
// whole block between compactions, and faulting it in 4 KB at a time dominated that work.
char* NewBlock(std::size_t chunks)
{
  return CHugePageAllocator<char>().allocate(CMatrixArena::ChunkSize * chunks);
}

void DeleteBlock(char* p)
{
  CHugePageAllocator<char>().deallocate(p, 0);
}

inline EntryHeader* HeaderOf(double* p)
{
  return reinterpret_cast<EntryHeader*>(reinterpret_cast<char*>(p) - CMatrixArena::HeaderSize);
}

inline std::size_t EntryBytes(std::size_t count)
{
  return CMatrixArena::HeaderSize + sizeof(double) * count;
}

} // namespace

void CMatrixArena::Initialize()
{
  if (block)
    return;
  block = NewBlock(1);
  chunkCount = 1;
  used = 0;
  live = 0;
}

void CMatrixArena::Allocate(double** owner, std::size_t n)
{
  if (n > MaxCount)
    throw std::length_error("CMatrixArena: entry of more than 2147483647 doubles");
  const std::size_t need = EntryBytes(n);
  // Before initialisation the capacity is 0, so the first request always takes the slow path:
  // static initialisers and tests may allocate before the program entry calls Initialize.
  if (ChunkSize * chunkCount - used < need)
  {
    if (!block)
      Initialize();
    if (ChunkSize * chunkCount - used < need)
      Compact(need);
  }
  EntryHeader* header = reinterpret_cast<EntryHeader*>(block + used);
  header->count = static_cast<std::int32_t>(n);
  header->padding = 0;
  header->owner = owner;
  *owner = reinterpret_cast<double*>(block + used + HeaderSize);
  used += need;
  live += need;
}

void CMatrixArena::Release(double* p)
{
  if (!p)
    return;
  EntryHeader* header = HeaderOf(p);
  header->owner = nullptr;
  live -= EntryBytes(static_cast<std::size_t>(header->count));
}

void CMatrixArena::Rebind(double* p, double** owner)
{
  if (p)
    HeaderOf(p)->owner = owner;
}

void CMatrixArena::Compact(std::size_t need)
{
  std::size_t newCount = chunkCount;
  if (live > ChunkSize * (chunkCount - 1))
    ++newCount;
  // A request larger than the free chunk left by the usual growth is served by growing further.
  if (ChunkSize * newCount - live < need)
    newCount = (live + need + ChunkSize - 1) / ChunkSize;

  // Obtained before anything changes, so a failure leaves the old block and every owner intact.
  char* fresh = spare && spareChunkCount == newCount ? spare : NewBlock(newCount);

  std::size_t to = 0;
  for (std::size_t from = 0; from < used;)
  {
    EntryHeader* header = reinterpret_cast<EntryHeader*>(block + from);
    const std::size_t bytes = EntryBytes(static_cast<std::size_t>(header->count));
    if (header->owner)
    {
      std::memcpy(fresh + to, block + from, bytes);
      *header->owner = reinterpret_cast<double*>(fresh + to + HeaderSize);
      to += bytes;
    }
    from += bytes;
  }

  if (fresh != spare)
    DeleteBlock(spare);
  spare = nullptr;
  if (chunkCount == newCount)
  {
    spare = block;
    spareChunkCount = chunkCount;
  }
  else
    DeleteBlock(block);
  block = fresh;
  chunkCount = newCount;
  used = to;
  ++compactionCount;
}

std::size_t CMatrixArena::GetChunkCount()
{
  return chunkCount;
}

std::size_t CMatrixArena::GetUsed()
{
  return used;
}

std::size_t CMatrixArena::GetLive()
{
  return live;
}

std::size_t CMatrixArena::GetCompactionCount()
{
  return compactionCount;
}

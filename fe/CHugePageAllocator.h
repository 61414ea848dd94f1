#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

// Allocator for the big arrays of the solver. Arrays of several megabytes are aligned to 2 MB and
// marked for transparent huge pages: filling hundreds of megabytes page by page otherwise costs
// more than the decomposition of a small model.
template <class T> class CHugePageAllocator
{
public:
  using value_type = T;
  static constexpr std::size_t HugePage = std::size_t(2) << 20;

  CHugePageAllocator() = default;
  template <class U> CHugePageAllocator(const CHugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n)
  {
    if (n > std::size_t(-1) / sizeof(T))
      throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    void* p = nullptr;
    if (bytes >= 2 * HugePage)
    {
      const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
      p = std::aligned_alloc(HugePage, rounded);
      if (p)
        madvise(p, rounded, MADV_HUGEPAGE);
    }
    else
      p = std::malloc(bytes ? bytes : 1);
    if (!p)
      throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t) noexcept { std::free(p); }

  template <class U> bool operator==(const CHugePageAllocator<U>&) const noexcept { return true; }
  template <class U> bool operator!=(const CHugePageAllocator<U>&) const noexcept { return false; }
};

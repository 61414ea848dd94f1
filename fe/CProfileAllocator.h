#pragma once

#include "fe/CHugePageAllocator.h"

#include <new>
#include <utility>

// Allocator of the skyline's values: the huge-page allocator, except that a value created
// without arguments is left uninitialised. The matrix zeroes its values itself, on all threads,
// so that the first touch of a fresh profile's pages is spread over them instead of running
// inside a single-threaded fill.
template <class T> class CProfileAllocator : public CHugePageAllocator<T>
{
public:
  template <class U> struct rebind
  {
    using other = CProfileAllocator<U>;
  };

  CProfileAllocator() = default;
  template <class U> CProfileAllocator(const CProfileAllocator<U>&) noexcept {}

  template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <class U, class... Args> void construct(U* p, Args&&... args)
  {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

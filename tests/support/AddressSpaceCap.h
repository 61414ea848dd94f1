#pragma once

#include <cstddef>

#include <sys/resource.h>

// Caps the address space a little above what the process uses while it lives, so that an
// allocation beyond the headroom fails. Run what it caps in a process of its own (a death
// test): any thread's allocation may fail meanwhile. The sanitizer's allocator ignores it.
class AddressSpaceCap
{
public:
  explicit AddressSpaceCap(std::size_t headroom);
  ~AddressSpaceCap();
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
  bool IsActive() const { return active; }

private:
  rlimit saved{};
  bool active = false;
};

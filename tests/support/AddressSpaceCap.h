#pragma once

#include <cstddef>

#include <sys/resource.h>

// Caps the address space a little above what the process uses while it lives, so that an
// allocation beyond the headroom fails. Run what it caps in a process of its own (a death
// test): any thread's allocation may fail meanwhile.
class AddressSpaceCap
{
public:
  // False in the AddressSanitizer build, whose allocator does not fail under the cap.
  static constexpr bool FailsAllocations()
  {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
  }

  explicit AddressSpaceCap(std::size_t headroom);
  ~AddressSpaceCap();
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
  bool IsActive() const
  {
    return active;
  }

private:
  rlimit saved{};
  bool active = false;
};

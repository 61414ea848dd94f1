// Atom-type file: any input gives a table of the records read before the first unreadable field.
#include "FuzzSupport.h"

#include "fe/CMolecularStructure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::PrepareReaderTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FuzzSupport::WriteFile("atoms.dat", std::string(reinterpret_cast<const char*>(data), size));
  CMolecularStructure structure("atoms.dat");
  // Numbers may abut their neighbours ("1H 1-1-1-1-1x"); the symbol and the name need a blank
  // after them, so a record takes 14 bytes at least.
  if (structure.types.size() * 14 > size + 1)
    std::abort();
  return 0;
}

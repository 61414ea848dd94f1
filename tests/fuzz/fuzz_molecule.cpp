// Molecule files: any input gives the atoms of the complete records before the first unreadable
// field, and never more atoms than the text can hold.
#include "FuzzSupport.h"

#include "import/baseMolecularModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  GLW::baseMolecularModel model;
  const bool atEnd = model.Read(in);
  // Three fields with a separator after each but maybe the last: 6 bytes a record at least.
  if (model.atoms.size() * 6 > size + 1)
    std::abort();
  if (atEnd != in.eof())
    std::abort();
  return 0;
}

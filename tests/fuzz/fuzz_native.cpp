// Native text format: every input must end in a std::exception or a project.
#include "FuzzSupport.h"

#include "fe/CFEMProject1.h"
#include "import/CFEMProjectCreator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::PrepareReaderTarget();
  // Two known symbols, so that atom groups both place atoms and miss.
  FuzzSupport::WriteFile("atoms.dat", "1 H 1 2 3 4 5 hydrogen\n6 C 1 2 3 4 5 carbon\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFEMProjectFileCreator());
  FuzzSupport::ReadAndDeleteProject(*creator, data, size);
  return 0;
}

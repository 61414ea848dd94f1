// Gmsh MSH 2 files: every input must end in a std::exception or a project.
#include "FuzzSupport.h"

#include "fe/CFEMProject1.h"
#include "import/cKorvanProjectBuilder_GMSH.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::PrepareReaderTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  FuzzSupport::ReadAndDeleteProject(*creator, data, size);
  return 0;
}

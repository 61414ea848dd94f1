// Patran neutral files: every input must end in a std::exception or a project.
#include "FuzzSupport.h"

#include "fe/CFEMProject1.h"
#include "import/cNTLDataReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::PrepareReaderTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  {
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    FuzzSupport::ReadAndDeleteProject(*reader, data, size);
  }
  // Unsupported packets are appended to this log for the whole run; drop it once the reader
  // has closed it, so that a long run does not fill the scratch folder.
  std::remove("UnsupportedPkg.log");
  return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

// Set-up shared by the fuzz targets.
namespace FuzzSupport
{

// Moves the process into a fresh directory under $TMPDIR (or /tmp), so that files the readers
// take from or write to the working directory ("atoms.dat", "UnsupportedPkg.log") stay there.
void EnterScratchDirectory();

// Sends std::cout and std::cerr nowhere: the readers' progress text would otherwise dominate a
// run. Sanitizer and libFuzzer reports are written to the file descriptors and still appear.
void SilenceStandardStreams();

void WriteFile(const std::string& name, const std::string& text);

// What a reader's target needs before its first input: the scratch directory, silent streams
// and the matrix arena.
void PrepareReaderTarget();

// A read may end in a project or a std::exception, nothing else. The project's elements use the
// reader's shape-function objects, so the project goes before the reader does.
template <typename Reader>
void ReadAndDeleteProject(Reader& reader, const std::uint8_t* data, std::size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try
  {
    reader.Read(in);
  }
  catch (const std::exception&)
  {
  }
  delete reader.GetProject();
}

} // namespace FuzzSupport

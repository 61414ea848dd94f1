#pragma once

#include <fstream>
#include <string>

// What an open may accept besides a regular file.
enum class InputKinds
{
  // The window's choice: anything else could block it or never end.
  RegularFiles,
  // A command-line tool's choice: a FIFO or a redirected standard input is read to its end,
  // as a file is. Devices and sockets are still refused.
  FilesAndPipes
};

// Opens fileName for reading, in text mode, before any reader sees it. A file that does not
// exist, is not of an accepted kind or cannot be read throws std::runtime_error
// "Cannot open FILE: REASON" with the system's reason, so that no reader mistakes it for an
// empty or malformed file.
std::ifstream OpenInputFile(const std::string& fileName,
                            InputKinds accepted = InputKinds::RegularFiles);

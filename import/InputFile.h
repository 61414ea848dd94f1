#pragma once

#include <fstream>
#include <string>

// Opens fileName for reading, in text mode, before any reader sees it. A file that does not
// exist, is not a regular file or cannot be read throws std::runtime_error
// "Cannot open FILE: REASON" with the system's reason, so that no reader mistakes it for an
// empty or malformed file.
std::ifstream OpenInputFile(const std::string& fileName);

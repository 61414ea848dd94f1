#pragma once

#include <string>

// The whole of a file, byte for byte; empty when it cannot be read.
std::string FileText(const std::string& path);

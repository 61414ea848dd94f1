#pragma once

#include <string>
#include <vector>

// The text split at its line ends, without them.
std::vector<std::string> Lines(const std::string& text);

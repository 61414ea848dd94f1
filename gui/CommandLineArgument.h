#pragma once

#include <string>

// The one command-line argument the program was started with; empty unless there was exactly
// one. Kept for later use: no file is opened from it.
extern std::string commandLineArgument;

void KeepCommandLineArgument(int argc, char** argv);

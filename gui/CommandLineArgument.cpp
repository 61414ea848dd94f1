/*
 * Keeps argv[1] in a global only when exactly one argument was given.
 */
#include "gui/CommandLineArgument.h"

std::string commandLineArgument;

void KeepCommandLineArgument(int argc, char** argv)
{
  commandLineArgument = argc == 2 ? std::string(argv[1]) : std::string();
}

#pragma once

#include "fe/CFEMProject1.h"

#include <memory>
#include <string>
#include <vector>

// What the native reader made of a text: the project it handed over (none after an error), what
// it wrote to standard output, its error and its warnings.
struct NativeRead
{
  std::unique_ptr<CFEMProject1> project;
  std::string output;
  std::string error;
  std::vector<std::string> warnings;
};

NativeRead ReadNative(const std::string& text);

// The text of tests/data/native/cube_uniaxial.txt.
std::string CubeFile();

// The text with one piece replaced; the piece must occur once.
std::string Replaced(std::string text, const std::string& piece, const std::string& replacement);

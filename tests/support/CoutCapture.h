#pragma once

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

// Swaps std::cout for a string buffer while it lives; the logger writes there too.
class CoutCapture
{
public:
  CoutCapture() : saved(std::cout.rdbuf(buffer.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(saved); }
  CoutCapture(const CoutCapture&) = delete;
  CoutCapture& operator=(const CoutCapture&) = delete;
  std::string Text() const { return buffer.str(); }

private:
  std::ostringstream buffer;
  std::streambuf* saved;
};

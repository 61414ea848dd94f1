#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

// Swaps std::cout for a string buffer while it lives; the logger writes there too.
class CoutCapture
{
public:
  CoutCapture();
  ~CoutCapture();
  CoutCapture(const CoutCapture&) = delete;
  CoutCapture& operator=(const CoutCapture&) = delete;
  std::string Text() const;

private:
  std::ostringstream buffer;
  std::streambuf* saved;
};

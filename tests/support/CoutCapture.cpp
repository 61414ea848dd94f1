/*
 * Points std::cout at the owned string buffer from construction until destruction, then restores
 * the saved buffer.
 */
#include "tests/support/CoutCapture.h"

#include <iostream>

// buffer is declared before saved, so it exists when its rdbuf is handed to std::cout.
CoutCapture::CoutCapture() : saved(std::cout.rdbuf(buffer.rdbuf())) {}

CoutCapture::~CoutCapture()
{
  std::cout.rdbuf(saved);
}

std::string CoutCapture::Text() const
{
  return buffer.str();
}

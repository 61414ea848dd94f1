#include "fe/CFEException.h"

CFEException::CFEException(const std::string& text) : message("FE exception:" + text) {}

const char* CFEException::what() const noexcept
{
  return message.c_str();
}

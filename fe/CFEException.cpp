/*
 * Builds the full message once as the prefix plus the text; Text() points into that same buffer,
 * past the prefix.
 */
#include "fe/CFEException.h"

namespace
{
const std::string Prefix = "FE exception:";
} // namespace

CFEException::CFEException(const std::string& text) : message(Prefix + text) {}

const char* CFEException::what() const noexcept
{
  return message.c_str();
}

const char* CFEException::Text() const noexcept
{
  return message.c_str() + Prefix.size();
}

#pragma once

#include <exception>
#include <string>

// The exception of the finite-element core: "FE exception:" directly followed by the text.
class CFEException : public std::exception
{
public:
  explicit CFEException(const std::string& text);
  const char* what() const noexcept override;

private:
  std::string message;
};

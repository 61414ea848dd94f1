#pragma once

#include <exception>
#include <string>

// The exception of the finite-element core: "FE exception:" directly followed by the text.
class CFEException : public std::exception
{
public:
  explicit CFEException(const std::string& text);
  const char* what() const noexcept override;
  // The thrower's text alone, without the "FE exception:" that what() begins with: for a box
  // that speaks to the user, or for a new exception that adds to the text.
  const char* Text() const noexcept;

private:
  std::string message;
};

#pragma once

#include <string>

// Ends a death test's child with `status`, removing first the scratch folder the child made for
// itself: std::exit runs no destructor of the test's objects, which would have removed it.
[[noreturn]] void ExitRemovingFolder(const std::string& folder, int status);

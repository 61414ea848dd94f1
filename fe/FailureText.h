#pragma once

#include <exception>
#include <string>

class MatrixOutOfMemory;

// The words the window's boxes and fesolve's standard error give to a failure, so that both
// say a fault the same way.

// What is said of an exception that ended what `failure` names ("The model 'a.txt' could not
// be opened"): the exception's own text, unless that is only the library's fixed text for its
// kind ("std::bad_alloc"), which tells the user nothing; then `failure` and what happened.
std::string FailureText(const std::exception& error, const std::string& failure);

// "The model FILE could not be opened: the memory ran out while allocating its stiffness
// matrix of N equations, which needs X", then "; " and `consequence` ("the model shown before
// stays") when one is given, and a full stop. The matrix is sized while the file is read,
// before any solve.
std::string OpenOutOfMemoryText(const std::string& fileName, const MatrixOutOfMemory& error,
                                const std::string& consequence = "");
// The same for memory that ran out elsewhere in the reader, where what it needed is not known.
std::string OpenOutOfMemoryText(const std::string& fileName, const std::string& consequence = "");

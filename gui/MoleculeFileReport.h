#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace GLW
{
struct ReadStop;
}

// What a molecule load says about its file: the refusal by size before reading, the message for
// a file without a readable atom, and the warning for a file read only in part.

// The atoms a molecule file of this many bytes is taken to hold before it is read.
std::uint64_t AtomsEstimatedFromFileSize(std::uint64_t bytes);

// Empty when the spheres of the atoms estimated from the size fit the budget; else "Cannot load
// FILE: a file of X holds some N atoms or more, whose spheres would need Y, more than the Z this
// machine allows for one load".
std::string MoleculeFileSizeRefusal(const std::string& fileName, std::uint64_t bytes,
                                    std::uint64_t budget);

// Why no atom could be read from the file, naming the file and the line where reading stopped.
std::string NoAtomsMessage(const std::string& fileName, const GLW::ReadStop& stop);

// Empty when reading reached the end of the file after a complete record; else a "Warning:"
// text naming the file, the line that stopped reading and the atoms read before it.
std::string PartialReadWarning(const std::string& fileName, const GLW::ReadStop& stop,
                               std::size_t atoms);

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace GLW
{
struct ReadStop;
struct RecordLayout;
} // namespace GLW

// What a molecule load says about its file: the atoms its size promises before it is read, the
// message for a file without a readable atom, and the warnings for a file read only in part or
// whose records do not stand one to a line.

// The atoms a molecule file of this many bytes is taken to hold before it is read.
std::uint64_t AtomsEstimatedFromFileSize(std::uint64_t bytes);

// Why no atom could be read from the file, naming the file and the line where reading stopped;
// for a file that begins as a model file, the hint of MoleculeReaderAdvice follows on a line of
// its own.
std::string NoAtomsMessage(const std::string& fileName, const GLW::ReadStop& stop);

// Empty when reading reached the end of the file after a complete record; else a "Warning:"
// text naming the file, the line that stopped reading and the atoms read before it.
std::string PartialReadWarning(const std::string& fileName, const GLW::ReadStop& stop,
                               std::size_t atoms);

// Empty when every record stood on a line of its own; else a "Warning:" text naming the file,
// the first record that did not (its line and its three fields) and how the records were read.
std::string RecordLayoutWarning(const std::string& fileName, const GLW::RecordLayout& layout);

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the sphere glyphs of a molecule load cost, and the texts that refuse a load.

// The sphere's resolution in both directions, as the molecule view draws it.
constexpr int MoleculeSphereResolution = 10;

// Memory that the spheres of this many atoms take once drawn: the glyph output, the mapper's
// buffers and the driver's copy of them, estimated before anything is built.
std::uint64_t MoleculeSpheresBytes(std::size_t atoms);

// "Cannot show N atoms: their spheres would need X, more than the Y this machine allows for one
// load".
std::string MoleculeSpheresRefusal(std::size_t atoms, std::uint64_t budget);
// The text for a build that ran out of memory although the estimate fitted the budget.
std::string MoleculeSpheresOutOfMemory(std::size_t atoms);
// The text for a build that VTK reported as failed.
std::string MoleculeSpheresFailed(std::size_t atoms);

#pragma once

#include <cstdint>
#include <string>

// Empty when the spheres of the atoms a molecule file's size promises fit the budget; else
// "Cannot load FILE: a file of X holds some N atoms or more, whose spheres would need Y, more
// than the Z this machine allows for one load".
std::string MoleculeFileSizeRefusal(const std::string& fileName, std::uint64_t bytes,
                                    std::uint64_t budget);

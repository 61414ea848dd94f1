#include "Vtk/VtkMolecule/MoleculeSpheres.h"

#include "fe/CMemoryBudget.h"

namespace
{
// Measured with bench/molecule_memory_bench at the resolution above: the resident growth of a
// load and its first render, per atom, rounded up.
constexpr std::uint64_t BytesPerAtom = 16 * 1024;

std::string AtomCount(std::size_t atoms)
{
  return "Cannot show " + std::to_string(atoms) + (atoms == 1 ? " atom: " : " atoms: ");
}
} // namespace

std::uint64_t MoleculeSpheresBytes(std::size_t atoms)
{
  return std::uint64_t(atoms) * BytesPerAtom;
}

std::string MoleculeSpheresRefusal(std::size_t atoms, std::uint64_t budget)
{
  return AtomCount(atoms) + "their spheres would need " +
         CMemoryBudget::Describe(MoleculeSpheresBytes(atoms)) + ", more than the " +
         CMemoryBudget::Describe(budget) + " this machine allows for one load";
}

std::string MoleculeSpheresOutOfMemory(std::size_t atoms)
{
  return AtomCount(atoms) + "the memory ran out while their spheres were built (they need about " +
         CMemoryBudget::Describe(MoleculeSpheresBytes(atoms)) + ")";
}

std::string MoleculeSpheresFailed(std::size_t atoms)
{
  return AtomCount(atoms) + "their spheres could not be built";
}

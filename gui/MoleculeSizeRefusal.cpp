/*
 * Refuses a molecule file by its size alone, before it is read, when the spheres for its estimated
 * atoms would need more than the budget.
 */
#include "gui/MoleculeSizeRefusal.h"

#include "Vtk/VtkMolecule/MoleculeSpheres.h"
#include "fe/CMemoryBudget.h"
#include "fe/MessageText.h"
#include "import/MoleculeFileReport.h"

std::string MoleculeFileSizeRefusal(const std::string& fileName, std::uint64_t bytes,
                                    std::uint64_t budget)
{
  const std::uint64_t atoms = AtomsEstimatedFromFileSize(bytes);
  // The estimate is cast to size_t for sizing the spheres; a total equal to the budget still
  // passes.
  const std::uint64_t spheres = MoleculeSpheresBytes(static_cast<std::size_t>(atoms));
  if (spheres <= budget)
  {
    return std::string();
  }
  return "Cannot load " + QuoteFileName(fileName) + ": a file of " +
         CMemoryBudget::Describe(bytes) + " holds some " + std::to_string(atoms) +
         " atoms or more, whose spheres would need " + CMemoryBudget::Describe(spheres) +
         ", more than the " + CMemoryBudget::Describe(budget) + " this machine allows for one load";
}

#include "import/CFEMProjectCreator.h"

#include "fe/CFEMProject1.h"
#include "fe/InputFile.h"

#include <fstream>

CFEMProject1* CFEMProjectCreator::GetProject()
{
  return nullptr;
}

CFEMProjectCreator::~CFEMProjectCreator() = default;

CFEMProjectFileCreator::CFEMProjectFileCreator() : project(new CFEMProject1)
{
  // Every reader makes its project here, so every load says why the atom types are missing.
  const std::string& refusal = project->molecularStructure.typeFileRefusal;
  if (!refusal.empty())
  {
    AddWarning("Warning: the atom-type file was not read (" + refusal +
               "), so no atom of a model has a type");
  }
}

CFEMProjectFileCreator::~CFEMProjectFileCreator() = default;

CFEMProject1* CFEMProjectFileCreator::GetProject()
{
  return project;
}

void CFEMProjectFileCreator::LoadFromFile(const std::string& name, InputKinds accepted)
{
  fileName = name;
  try
  {
    std::ifstream in = OpenInputFile(name, accepted);
    Read(in);
  }
  catch (...)
  {
    // Nobody takes over a project whose load failed; keeping it would leak a whole mesh.
    delete project;
    project = nullptr;
    throw;
  }
}

CFEMProjectFileCreator* CreateFEMProjectFileCreator()
{
  return new CFEMProjectFileCreator;
}

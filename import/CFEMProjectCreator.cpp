#include "import/CFEMProjectCreator.h"

#include "fe/CFEMProject1.h"
#include "import/InputFile.h"

#include <fstream>

CFEMProject1* CFEMProjectCreator::GetProject()
{
  return nullptr;
}

CFEMProjectCreator::~CFEMProjectCreator() = default;

CFEMProjectFileCreator::CFEMProjectFileCreator() : project(new CFEMProject1) {}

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

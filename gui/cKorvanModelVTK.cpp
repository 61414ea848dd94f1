#include "gui/cKorvanModelVTK.h"

#include "fe/CFEMProject1.h"
#include "fe/MessageText.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "import/baseMolecularModel.h"

#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

cKorvanModelVTK::cKorvanModelVTK() : project(nullptr), molecularModel(nullptr) {}

cKorvanModelVTK::~cKorvanModelVTK()
{
  delete project;
  delete molecularModel;
}

void cKorvanModelVTK::LoadProject(const char* fileName, int fileType)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(fileType));
  // A failed read leaves the creator holding nothing: it deletes the partly read project.
  creator->LoadFromFile(std::string(fileName));
  CFEMProject1* loaded = creator->GetProject();
  delete project;
  project = loaded;
  loadWarnings = creator->GetWarnings();
}

void cKorvanModelVTK::Solve()
{
  if (project != nullptr)
  {
    project->Solve();
  }
}

std::unique_ptr<GLW::baseMolecularModel> cKorvanModelVTK::LoadMolecules(const char* fileName)
{
  auto loaded = std::make_unique<GLW::baseMolecularModel>();
  std::ifstream in(fileName);
  try
  {
    loaded->Read(in);
  }
  catch (const std::bad_alloc&)
  {
    // The atoms read so far go first, so the message has room.
    const std::size_t atoms = loaded->atoms.size();
    loaded.reset();
    throw std::runtime_error("Cannot read " + QuoteFileName(fileName) +
                             ": the memory ran out after " + std::to_string(atoms) + " atoms");
  }
  std::unique_ptr<GLW::baseMolecularModel> previous(molecularModel);
  molecularModel = loaded.release();
  return previous;
}

void cKorvanModelVTK::RestoreMolecules(std::unique_ptr<GLW::baseMolecularModel> previous)
{
  delete molecularModel;
  molecularModel = previous.release();
}

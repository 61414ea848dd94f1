#include "gui/cKorvanModelVTK.h"

#include "fe/CFEMProject1.h"
#include "fe/CMemoryBudget.h"
#include "fe/FailureText.h"
#include "fe/InputFile.h"
#include "fe/MessageText.h"
#include "fe/SolveMemory.h"
#include "gui/MoleculeSizeRefusal.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "import/ModelFileLookAlike.h"
#include "import/MoleculeFileReport.h"
#include "import/baseMolecularModel.h"

#include <cstdint>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

namespace
{
// A load that fails changes nothing the window shows.
const char* const ModelShownBeforeStays = "the model shown before stays";
} // namespace

cKorvanModelVTK::cKorvanModelVTK() : project(nullptr), molecularModel(nullptr) {}

cKorvanModelVTK::~cKorvanModelVTK()
{
  delete project;
  delete molecularModel;
}

void cKorvanModelVTK::LoadProject(const char* fileName, int fileType, const ProjectCheck& check)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(fileType));
  // A failed read leaves the creator holding nothing: it deletes the partly read project.
  // What the read had taken goes before the message is made, so that it has room.
  try
  {
    LoadModelFile(*creator, std::string(fileName), fileType);
  }
  catch (const MatrixOutOfMemory& error)
  {
    creator.reset();
    throw std::runtime_error(OpenOutOfMemoryText(fileName, error, ModelShownBeforeStays));
  }
  catch (const std::bad_alloc&)
  {
    creator.reset();
    throw std::runtime_error(OpenOutOfMemoryText(fileName, ModelShownBeforeStays));
  }
  // Declared after the creator, so a refused project goes before what its reader keeps for it.
  std::unique_ptr<CFEMProject1> loaded(creator->GetProject());
  if (check && loaded)
  {
    check(*loaded, std::string(fileName), fileType);
  }
  delete project;
  project = loaded.release();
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
  std::ifstream in = OpenInputFile(fileName);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  const std::string refusal = MoleculeFileSizeRefusal(
      fileName, size > 0 ? static_cast<std::uint64_t>(size) : 0, CMemoryBudget::Bytes());
  if (!refusal.empty())
  {
    throw std::runtime_error(refusal);
  }

  auto loaded = std::make_unique<GLW::baseMolecularModel>();
  GLW::ReadStop stop;
  GLW::RecordLayout layout;
  try
  {
    loaded->Read(in, stop, layout);
  }
  catch (const std::bad_alloc&)
  {
    // The atoms read so far go first, so the message has room.
    const std::size_t atoms = loaded->atoms.size();
    loaded.reset();
    throw std::runtime_error("Cannot read " + QuoteFileName(fileName) +
                             ": the memory ran out after " + std::to_string(atoms) + " atoms");
  }
  if (loaded->atoms.empty())
  {
    throw std::runtime_error(NoAtomsMessage(fileName, stop));
  }
  moleculeWarnings.clear();
  for (std::string warning :
       {RecordLayoutWarning(fileName, layout),
        PartialReadWarning(fileName, stop, loaded->atoms.size()), MoleculeReaderAdvice(fileName)})
  {
    if (!warning.empty())
    {
      moleculeWarnings.push_back(std::move(warning));
    }
  }
  std::unique_ptr<GLW::baseMolecularModel> previous(molecularModel);
  molecularModel = loaded.release();
  return previous;
}

void cKorvanModelVTK::RestoreMolecules(std::unique_ptr<GLW::baseMolecularModel> previous)
{
  moleculeWarnings.clear();
  delete molecularModel;
  molecularModel = previous.release();
}

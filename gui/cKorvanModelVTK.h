#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFEMProject1;

namespace GLW
{
class baseMolecularModel;
}

// What the application has loaded: the current FE project and the current molecular model,
// both owned.
class cKorvanModelVTK
{
public:
  cKorvanModelVTK();
  cKorvanModelVTK(const cKorvanModelVTK&) = delete;
  cKorvanModelVTK& operator=(const cKorvanModelVTK&) = delete;
  virtual ~cKorvanModelVTK();

  // Looks at a project read from fileName (of the file type) before it becomes current, and
  // throws to refuse it.
  using ProjectCheck =
      std::function<void(const CFEMProject1& project, const std::string& fileName, int fileType)>;

  // File types: 1 Gmsh MSH 2, 2 Patran neutral, anything else the native text format. Throws
  // what the reader or the check throws, but memory that runs out while reading as a
  // std::runtime_error saying that the model could not be opened (and what its stiffness matrix
  // needs, when that is what ran out); the current project then stays current and untouched,
  // and the project read is deleted.
  void LoadProject(const char* fileName, int fileType, const ProjectCheck& check = nullptr);
  // The warnings of the last load that succeeded (what its reader dropped); empty when it read
  // the whole file.
  const std::vector<std::string>& GetLoadWarnings() const { return loadWarnings; }
  // Solves the current project; nothing without one. Throws what the solver throws.
  void Solve();
  // Reads a new molecular model and makes it current. The one it replaces is handed back, so
  // that whoever shows it can switch to the new one before the old one is deleted. Throws
  // std::runtime_error, and the current model stays, for a file that cannot be opened ("Cannot
  // open FILE: REASON", a FIFO or device among them, which is never opened), a file whose size
  // alone says its spheres pass the memory budget (refused before reading), a file without a
  // readable atom (naming the file and the line), and a read that runs out of memory (naming the
  // file and the atoms read). A file read only in part gives the atoms before the fault and a
  // warning.
  std::unique_ptr<GLW::baseMolecularModel> LoadMolecules(const char* fileName);
  // The warnings of the last molecule load that succeeded: empty when it read the whole file.
  const std::vector<std::string>& GetMoleculeWarnings() const { return moleculeWarnings; }
  // Makes the model that LoadMolecules handed back current again and deletes the one it read:
  // for a load the scene refused, which still shows the earlier model.
  void RestoreMolecules(std::unique_ptr<GLW::baseMolecularModel> previous);

  CFEMProject1* GetProject() const { return project; }
  GLW::baseMolecularModel* GetMolecularModel() const { return molecularModel; }

private:
  CFEMProject1* project;
  GLW::baseMolecularModel* molecularModel;
  std::vector<std::string> loadWarnings;
  std::vector<std::string> moleculeWarnings;
};

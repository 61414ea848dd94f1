#pragma once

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

  // File types: 1 Gmsh MSH 2, 2 Patran neutral, anything else the native text format. Throws
  // what the reader throws; the current project then stays current and untouched.
  void LoadProject(const char* fileName, int fileType);
  // The warnings of the last load that succeeded (what its reader dropped); empty when it read
  // the whole file.
  const std::vector<std::string>& GetLoadWarnings() const { return loadWarnings; }
  // Solves the current project; nothing without one. Throws what the solver throws.
  void Solve();
  // Reads a new molecular model and makes it current. The one it replaces is handed back, so
  // that whoever shows it can switch to the new one before the old one is deleted. A file that
  // cannot be read gives an empty model. When the memory runs out while reading, throws
  // std::runtime_error naming the file and the atoms read; the current model stays.
  std::unique_ptr<GLW::baseMolecularModel> LoadMolecules(const char* fileName);
  // Makes the model that LoadMolecules handed back current again and deletes the one it read:
  // for a load the scene refused, which still shows the earlier model.
  void RestoreMolecules(std::unique_ptr<GLW::baseMolecularModel> previous);

  CFEMProject1* GetProject() const { return project; }
  GLW::baseMolecularModel* GetMolecularModel() const { return molecularModel; }

private:
  CFEMProject1* project;
  GLW::baseMolecularModel* molecularModel;
  std::vector<std::string> loadWarnings;
};

#pragma once

#include "fe/InputFile.h"

#include <istream>
#include <string>
#include <utility>
#include <vector>

class CFEMProject1;

// Makes one new project and fills it from a text stream. A creator lives for one load and is
// deleted through this interface; deleting it never deletes the project it made.
class CFEMProjectCreator
{
public:
  CFEMProjectCreator() = default;
  CFEMProjectCreator(const CFEMProjectCreator&) = delete;
  CFEMProjectCreator& operator=(const CFEMProjectCreator&) = delete;

  // Whoever calls this takes the project over.
  virtual CFEMProject1* GetProject();
  virtual void Read(std::istream& in) = 0;
  virtual ~CFEMProjectCreator();

  // What the last load kept quiet about but dropped: each text begins "Warning:" and names what
  // was not read. The project is still handed over; the caller shows or prints them.
  const std::vector<std::string>& GetWarnings() const { return warnings; }

protected:
  void AddWarning(std::string text) { warnings.push_back(std::move(text)); }

private:
  std::vector<std::string> warnings;
};

// Creator of projects read from files; its own Read reads the program's native text format.
// The Patran and Gmsh creators derive from it and replace only the reading.
class CFEMProjectFileCreator : public CFEMProjectCreator
{
public:
  // Creates the new, empty project (which reads "atoms.dat").
  CFEMProjectFileCreator();
  ~CFEMProjectFileCreator() override;

  // Null after a load that failed.
  CFEMProject1* GetProject() override;
  // Reads the native format; every fault throws CFEException and leaves the project as far
  // as it was read. Progress text goes to standard output.
  void Read(std::istream& in) override;

  // Opens the file in text mode and reads it with the virtual Read. A file that cannot be
  // opened, or is not of an accepted kind, throws "Cannot open FILE: REASON" before any
  // reading. When Read throws, the partly read project is deleted (it is never handed over)
  // and the exception passed on.
  void LoadFromFile(const std::string& fileName, InputKinds accepted = InputKinds::RegularFiles);

  // The name LoadFromFile was given, so that a reader's messages can name the file; empty
  // for a stream read without a name.
  const std::string& GetFileName() const { return fileName; }

protected:
  CFEMProject1* project;

private:
  std::string fileName;
};

// The creator of the native format; the caller owns it.
CFEMProjectFileCreator* CreateFEMProjectFileCreator();

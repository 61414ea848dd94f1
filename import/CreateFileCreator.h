#pragma once

#include "fe/InputFile.h"

#include <string>

class CFEMProjectFileCreator;

// The model file types, as the open-file dialog numbers them.
enum ModelFileType : int
{
  NativeFileType = 0,
  GmshFileType = 1,
  PatranFileType = 2
};

// A new creator for the file type, owned by the caller; any number that is not a known type
// reads the native format.
CFEMProjectFileCreator* CreateFileCreator(int fileType);

// Loads the file with the creator made for fileType (CFEMProjectFileCreator::LoadFromFile). A
// refusal of a file that plainly begins as another type does is passed on as std::runtime_error,
// the reader's own text followed by a line that names the type it looks like and how to choose
// it; any other refusal is passed on as it was thrown.
void LoadModelFile(CFEMProjectFileCreator& creator, const std::string& fileName, int fileType,
                   InputKinds accepted = InputKinds::RegularFiles);

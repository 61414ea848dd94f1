#pragma once

class CFEMProjectFileCreator;

// The model file types, as the open-file dialog numbers them.
enum ModelFileType : int
{
  NativeFileType = 0,
  GmshFileType = 1,
  PatranFileType = 2
};

// A new creator for the file type, owned by the caller; any number that is not a known type
// reads the native format (a typed-in dialog entry carries no number and gives 0).
CFEMProjectFileCreator* CreateFileCreator(int fileType);

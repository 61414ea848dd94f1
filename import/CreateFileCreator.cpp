#include "import/CreateFileCreator.h"

#include "import/CFEMProjectCreator.h"
#include "import/cKorvanProjectBuilder_GMSH.h"
#include "import/cNTLDataReader.h"

CFEMProjectFileCreator* CreateFileCreator(int fileType)
{
  switch (fileType)
  {
  case GmshFileType:
    return CreateProjectBuilder_GMSH();
  case PatranFileType:
    return CreateNTLDataReader();
  default:
    return CreateFEMProjectFileCreator();
  }
}

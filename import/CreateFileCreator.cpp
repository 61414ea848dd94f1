/*
 * Makes the reader for a chosen model file type and loads a file with it. When the load fails, the
 * error gains a line of advice if the file looks like another type. The exception is passed on
 * unchanged when there is no advice.
 */
#include "import/CreateFileCreator.h"

#include "import/CFEMProjectCreator.h"
#include "import/ModelFileLookAlike.h"
#include "import/cKorvanProjectBuilder_GMSH.h"
#include "import/cNTLDataReader.h"

#include <exception>
#include <stdexcept>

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

void LoadModelFile(CFEMProjectFileCreator& creator, const std::string& fileName, int fileType,
                   InputKinds accepted)
{
  try
  {
    creator.LoadFromFile(fileName, accepted);
  }
  catch (const std::exception& refusal)
  {
    // The first line is looked at only now, so that a file of the chosen type is read once.
    const std::string advice = WrongReaderAdvice(fileName, fileType);
    if (advice.empty())
    {
      // A bare rethrow keeps the exception's own type, so callers can still catch what the reader
      // threw.
      throw;
    }
    std::string text = refusal.what();
    // Puts the advice on its own line: "bad header" becomes "bad header\n" followed by the advice,
    // and a text that already ends in a newline gets no second one.
    text += text.empty() || text.back() != '\n' ? "\n" : "";
    throw std::runtime_error(text + advice);
  }
}

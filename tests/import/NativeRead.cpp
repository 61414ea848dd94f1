#include "tests/import/NativeRead.h"

#include "fe/CFEException.h"
#include "import/CFEMProjectCreator.h"
#include "tests/support/CoutCapture.h"

#include <sstream>

NativeRead ReadNative(const std::string& text)
{
  NativeRead result;
  CoutCapture capture;
  std::istringstream in(text);
  CFEMProjectFileCreator creator;
  try
  {
    creator.Read(in);
  }
  catch (const CFEException& e)
  {
    result.error = e.what();
  }
  result.warnings = creator.GetWarnings();
  result.project.reset(creator.GetProject());
  result.output = capture.Text();
  return result;
}

/*
 * Helpers that the native-reader tests share. ReadNative hands a text to CFEMProjectFileCreator
 * through a stream and keeps its error, its warnings, the project it hands back and the standard
 * output the capture took. CubeFile loads the reference cube, and Replaced edits one piece of it.
 */
#include "tests/import/NativeRead.h"

#include "fe/CFEException.h"
#include "import/CFEMProjectCreator.h"
#include "tests/support/CoutCapture.h"

#include <gtest/gtest.h>

#include <fstream>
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

std::string CubeFile()
{
  std::ifstream in(KORVAN_TEST_DATA "/native/cube_uniaxial.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both expectations fail the calling test when the piece is absent or repeated; an absent piece
// leaves the text as it was.
std::string Replaced(std::string text, const std::string& piece, const std::string& replacement)
{
  const std::size_t at = text.find(piece);
  EXPECT_NE(at, std::string::npos) << piece;
  EXPECT_EQ(text.find(piece, at + 1), std::string::npos) << piece;
  return at == std::string::npos ? text : text.replace(at, piece.size(), replacement);
}

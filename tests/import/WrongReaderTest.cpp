#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "import/ModelFileLookAlike.h"
#include "import/MoleculeFileReport.h"
#include "import/baseMolecularModel.h"

#include "fe/CFEMProject1.h"
#include "tests/import/FinishesBeforeAlarm.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct TypedFile
{
  const char* name;
  int fileType;
  std::string path;
  // The advice a refusal of it by another reader ends with, after "was read as \"...\"".
  std::string lookAlike;
  std::string choice;
};

const TypedFile Files[] = {
    {"Native", NativeFileType, KORVAN_TEST_DATA "/native/cube_uniaxial.txt",
     "looks like a native Korvan file (its first line is 'title cube')",
     "choose \"Native Korvan format\" in the file-type box of the open dialog, or --format native "
     "for fesolve."},
    {"Gmsh", GmshFileType, KORVAN_TEST_DATA "/gmsh/hex_box.msh",
     "looks like a Gmsh mesh file (its first line is '$MeshFormat')",
     "choose \"Gmsh format\" in the file-type box of the open dialog, or --format gmsh for "
     "fesolve."},
    {"Patran", PatranFileType, KORVAN_TEST_DATA "/patran/block_e16.out",
     "looks like a Patran neutral file (its first line is '25       0       0       1       0    "
     "   0       0       0       0')",
     "choose \"Patran NTL format\" in the file-type box of the open dialog, or --format patran "
     "for fesolve."},
};

const char* const BoxNames[] = {"Native Korvan format", "Gmsh format", "Patran NTL format"};

// What the reader alone says of the file, without the advice.
std::string ReadersOwnRefusal(const std::string& path, int fileType)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(fileType));
  try
  {
    creator->LoadFromFile(path);
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  return std::string();
}

// Each reader given each file: its own type loads, the other two are refused with the reader's
// text followed by the type the file looks like and how to choose it.
TEST(WrongReader, RefusalNamesTheTypeTheFileLooksLike)
{
  // The readers' progress and status texts are not what is tested.
  std::ostringstream quiet;
  std::streambuf* const savedOut = std::cout.rdbuf(quiet.rdbuf());
  for (const TypedFile& file : Files)
  {
    for (const int readAs : {NativeFileType, GmshFileType, PatranFileType})
    {
      SCOPED_TRACE(std::string(file.name) + " read as " + BoxNames[readAs]);
      std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(readAs));
      if (readAs == file.fileType)
      {
        EXPECT_NO_THROW(LoadModelFile(*creator, file.path, readAs));
        EXPECT_NE(creator->GetProject(), nullptr);
        delete creator->GetProject();
        continue;
      }
      const std::string own = ReadersOwnRefusal(file.path, readAs);
      ASSERT_FALSE(own.empty());
      try
      {
        LoadModelFile(*creator, file.path, readAs);
        ADD_FAILURE() << "no exception";
      }
      catch (const std::runtime_error& e)
      {
        EXPECT_EQ(std::string(e.what()), own + (own.back() == '\n' ? "" : "\n") +
                                             "Hint: the file " + file.path + " " + file.lookAlike +
                                             ", but was read as \"" + BoxNames[readAs] +
                                             "\": " + file.choice);
      }
      EXPECT_EQ(creator->GetProject(), nullptr);
    }
  }
  std::cout.rdbuf(savedOut);
}

// A file refused by the reader of its own type, or one that looks like no type, keeps the
// reader's text alone.
TEST(WrongReader, OtherRefusalsAreLeftAsTheReaderGaveThem)
{
  std::string pattern = TemporaryName("korvan-wrong-reader");
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = pattern;
  struct Case
  {
    const char* name;
    const char* text;
    int readAs;
  };
  const Case cases[] = {
      {"native file with a fault further on", "title cube\nx atomtypes\n", NativeFileType},
      {"gmsh file with a fault further on", "$MeshFormat\n9 0 8\n$EndMeshFormat\n", GmshFileType},
      {"letters read as Patran", "hello\n", PatranFileType},
      {"a 25 among words read as native", "25 cubes\n", NativeFileType},
      {"empty file read as Gmsh", "", GmshFileType},
  };
  std::ostringstream quiet;
  std::streambuf* const savedOut = std::cout.rdbuf(quiet.rdbuf());
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::ofstream(path) << c.text;
    const std::string own = ReadersOwnRefusal(path, c.readAs);
    ASSERT_FALSE(own.empty());
    std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(c.readAs));
    try
    {
      LoadModelFile(*creator, path, c.readAs);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& e)
    {
      EXPECT_EQ(std::string(e.what()), own);
    }
  }
  std::cout.rdbuf(savedOut);
  std::remove(path.c_str());
}

// What a reader says of text fed through a FIFO at path, read the way fesolve reads a pipe;
// "loaded" for none. The writer leaves once the text is taken, so a second open of the FIFO
// would wait for good.
std::string RefusalThroughFifo(const std::string& path, const std::string& text, int readAs,
                               bool withAdvice)
{
  FifoWriter fifo(path, text);
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(readAs));
  try
  {
    if (withAdvice)
    {
      LoadModelFile(*creator, path, readAs, InputKinds::FilesAndPipes);
    }
    else
    {
      creator->LoadFromFile(path, InputKinds::FilesAndPipes);
    }
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  delete creator->GetProject();
  return "loaded";
}

// A model of one type fed to another type's reader through a FIFO: the refusal is the reader's
// own, since the first line cannot be read a second time for the hint, and looking for it
// must not wait on the FIFO. Under an alarm, a hint that opened the FIFO fails at once.
TEST(WrongReader, FifoGetsTheReadersOwnRefusalWithoutWaiting)
{
  ExpectFinishesBeforeAlarm(
      5,
      []
      {
        std::string folder = TemporaryName("korvan-wrong-fifo");
        if (mkdtemp(folder.data()) == nullptr)
        {
          return std::string("no scratch folder");
        }
        const std::string path = std::string(folder) + "/model";
        std::ostringstream quiet;
        std::streambuf* const savedOut = std::cout.rdbuf(quiet.rdbuf());
        std::string fault;
        for (const TypedFile& file : Files)
        {
          const std::string text = FileText(file.path);
          for (const int readAs : {NativeFileType, GmshFileType, PatranFileType})
          {
            if (readAs == file.fileType)
            {
              continue;
            }
            const std::string own = RefusalThroughFifo(path, text, readAs, false);
            const std::string given = RefusalThroughFifo(path, text, readAs, true);
            if (own == "loaded" || given != own)
            {
              fault += std::string(file.name) + " read as " + BoxNames[readAs] + ": '" + given +
                       "' where the reader alone says '" + own + "'\n";
            }
          }
        }
        std::cout.rdbuf(savedOut);
        // The molecule hint looks at the first line of a FIFO that no writer will ever open.
        if (mkfifo(path.c_str(), 0600) == 0)
        {
          const std::string advice = MoleculeReaderAdvice(path);
          fault += advice.empty() ? "" : "molecules: " + advice + "\n";
          std::remove(path.c_str());
        }
        rmdir(folder.c_str());
        return fault;
      });
}

// A model file loaded as molecules gives junk atoms or none: either way its refusal or its
// warnings end with the type it looks like and how to load it.
TEST(WrongReader, ModelFileReadAsMoleculesIsNamedWithItsType)
{
  for (const TypedFile& file : Files)
  {
    SCOPED_TRACE(file.name);
    const std::string hint = "Hint: the file " + file.path + " " + file.lookAlike +
                             ", but was read as molecules: load it with Load FEM and " +
                             file.choice;
    EXPECT_EQ(MoleculeReaderAdvice(file.path), hint);
    std::ifstream in(file.path);
    GLW::baseMolecularModel model;
    GLW::ReadStop stop;
    model.Read(in, stop);
    if (model.atoms.empty())
    {
      const std::string refusal = NoAtomsMessage(file.path, stop);
      EXPECT_EQ(refusal.substr(0, refusal.find('\n')),
                "No atom can be read from " + file.path +
                    ": at line 1, the index of the first record is not a whole number");
      EXPECT_EQ(refusal.substr(refusal.find('\n') + 1), hint);
    }
  }
}

// Molecule files, and files that begin like no model, get no hint, nor does a molecule record
// that happens to begin as a Patran header does.
TEST(WrongReader, MoleculeFilesGetNoModelHint)
{
  std::string pattern = TemporaryName("korvan-molecule-hint");
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string path = pattern;
  struct Case
  {
    const char* text;
    bool hint;
  };
  const Case cases[] = {
      {"1 0.5 0.25\n2 1.0 0.75\n", false},
      {"25 0 0\n26 1 0\n", false},
      {"\r\n25 0 0 \r\n26 1 0\r\n", false},
      {"25 0.5 0.25\n", false},
      {"H 0 0\n", false},
      {"", false},
      {"25 0 0 1\n", true},
      {"\n\n25       0       0       1       0       0       0       0       0\n", true},
      {"title molecules\n", true},
      {"$MeshFormat\n", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(MoleculeReaderAdvice(path).empty(), !c.hint);
    const std::string refusal = NoAtomsMessage(path, GLW::ReadStop{});
    EXPECT_EQ(refusal.find("\nHint: the file " + path + " looks like a ") != std::string::npos,
              c.hint);
  }
  std::remove(path.c_str());
}

TEST(WrongReader, FirstLinesThatPlainlyBeginAType)
{
  struct Case
  {
    const char* line;
    int type;
  };
  const Case cases[] = {
      {"$MeshFormat", GmshFileType},
      {"$MeshFormat 2.2 0 8", GmshFileType},
      {"title cube", NativeFileType},
      {"title", NativeFileType},
      {"25       0       0       1       0       0       0       0       0", PatranFileType},
      {"25 0 0 1 0 0 0 0 0", PatranFileType},
      {"25 0", PatranFileType},
      {"25", -1},
      {"25 0 x", -1},
      {"26 0 0 1 9 2 1 1 0", -1},
      {"titles cube", -1},
      {"$Nodes", -1},
      {"", -1},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(LookAlikeFileType(c.line), c.type) << c.line;
  }
}

} // namespace

// Meshes that gmsh wrote, each with one fault made on one line, opened through the window's own
// open action: a value that is no number in a data section, a node number given twice and a node
// given two data lines are refused with a box that names the file and the line, and no model is
// left half-read. The boxes, and the window behind them, are saved beside the test program.
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/CreateFileCreator.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/WindowTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The gmsh mesh with its line `line` (from 1) given by `edit`.
std::string EditedMesh(const char* name, std::size_t line,
                       const std::function<std::string(const std::string&)>& edit)
{
  std::ifstream file(std::string(KORVAN_TEST_DATA) + "/gmsh/" + name);
  std::string text;
  std::size_t number = 0;
  for (std::string read; std::getline(file, read);)
  {
    text += (++number == line ? edit(read) : read) + "\n";
  }
  EXPECT_GT(number, line) << name;
  return text;
}

class GmshFaultsWindowTest : public WindowTest<cKorvanVtkWindow>
{
protected:
  BoxSeen Open(const std::string& name, const std::string& text)
  {
    const QString path = scratch.filePath(QString::fromStdString(name));
    WriteText(path, text);
    BoxSeen box;
    const QString shot = QString::fromStdString("GmshFaults_" + name);
    EXPECT_EQ(RunAction(window.get(), "Load FEM",
                        {ChooseFile(path, GmshFileType),
                         ReadBox(&box, {shot + "_box.png", shot + "_window.png", window.get()})}),
              0);
    return box;
  }

  std::string PathOf(const char* name) const
  {
    return QFile::encodeName(scratch.filePath(QString::fromUtf8(name))).toStdString();
  }
};

// tet_fields.msh: line 204 is the first data line of its $NodeData "temperature", "1 4".
TEST_F(GmshFaultsWindowTest, CommaInNodeDataIsRefusedAtItsLineAndColumn)
{
  const BoxSeen box =
      Open("comma_value.msh", EditedMesh("tet_fields.msh", 204,
                                         [](const std::string&) { return std::string("1 1,5"); }));
  EXPECT_EQ(box.text.toStdString(),
            "parse error at file " + PathOf("comma_value.msh") +
                " line 204 column 3\n'1 1,5'\n   ^- here\na $NodeData line holds the node number "
                "and its 1 value; '1,5' is not a number");
  EXPECT_NE(box.title, "Model loaded with warnings");
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

// tet_fields.msh: the data line of node 2 on line 205 made another of node 1, on line 204.
TEST_F(GmshFaultsWindowTest, NodeGivenTwoDataLinesIsRefusedNamingBothLines)
{
  const BoxSeen box =
      Open("data_twice.msh", EditedMesh("tet_fields.msh", 205,
                                        [](const std::string&) { return std::string("1 3"); }));
  EXPECT_EQ(box.text.toStdString(),
            "The node number 1 is given twice in the $NodeData section at line 195 of " +
                PathOf("data_twice.msh") +
                ": on line 204 and on line 205. A data section gives each node one line of "
                "values; renumber one of the two, or delete the one that is not meant.");
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

// tet_box.msh: node 1 on line 6, node 2 on line 7; node 2 left out, 1 given twice.
TEST_F(GmshFaultsWindowTest, NodeNumberGivenTwiceIsRefusedNamingBothLines)
{
  const BoxSeen box =
      Open("node_twice.msh",
           EditedMesh("tet_box.msh", 7,
                      [](const std::string& line) { return "1" + line.substr(line.find(' ')); }));
  EXPECT_EQ(box.text.toStdString(),
            "The node number 1 is given twice in " + PathOf("node_twice.msh") +
                ": on line 6 and on line 7. A mesh gives each node a number of its own; renumber "
                "one of the two, or delete the one that is not meant.");
  EXPECT_NE(box.title, "Model loaded with warnings");
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

} // namespace

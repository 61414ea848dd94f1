// Files that fail or load only in part, opened through the main window's dialog as a user
// would: an error box stays small whatever the file holds, the previous model stays, and a file
// cut short is drawn as far as it was read with a box naming what is missing. Screenshots of
// the window and of each box go beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "fe/CFEMProject1.h"
#include "gui/MainWindow.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QVTKOpenGLNativeWidget.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int NativeTypeIndex = 0;
constexpr int PatranTypeIndex = 2;

std::string PatranHeader(int it, int id, int iv, int kc, int n1 = 0, int n2 = 0)
{
  std::ostringstream s;
  s << it << ' ' << id << ' ' << iv << ' ' << kc << ' ' << n1 << ' ' << n2 << " 0 0 0\n";
  return s.str();
}

// The unit cube as one hexahedron, announced with a second element the file never reaches.
std::string PatranCubeCutShort()
{
  std::string text = PatranHeader(25, 0, 0, 1) + "cube cut short\n" +
                     PatranHeader(26, 0, 0, 1, 8, 2) + "summary\n";
  const char* corners[8] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
  for (int id = 1; id <= 8; ++id)
  {
    text += PatranHeader(1, id, 0, 2) + corners[id - 1] + "\n1G 6 0 0 000000\n";
  }
  return text + PatranHeader(2, 1, 8, 2) + "8 0 0 0 0.0 0.0 0.0\n1 2 3 4 5 6 7 8\n";
}

class HostileFileWindowTest : public WindowTest<TestWindow>
{
protected:
  // Opens a file through "Load FEM"; the handlers answer the dialog and the boxes after it.
  int Open(std::vector<ModalDriver::Handler> handlers)
  {
    return RunAction(window.get(), "Load FEM", std::move(handlers));
  }

  // The box and the window behind it, saved under the name.
  BoxShots Shots(const QString& name) const
  {
    return {name + "_box.png", name + "_window.png", window.get()};
  }

  // Share of the VTK view drawn, once the model view is brought up to date.
  double DrawnShare()
  {
    window->UpdateModelView();
    QApplication::processEvents();
    return ::DrawnShare(window->GetVtkWidget());
  }
};

TEST_F(HostileFileWindowTest, TenMegabyteWordGivesAShortErrorAndKeepsTheModel)
{
  CoutCapture quiet;
  ASSERT_EQ(
      Open({ChooseFile(QString(KORVAN_TEST_DATA "/native/cube_uniaxial.txt"), NativeTypeIndex)}),
      0);
  const CFEMProject1* cube = window->GetModel()->GetProject();
  ASSERT_NE(cube, nullptr);

  const std::string word(10 << 20, 'w');
  const QString path = scratch.filePath("huge_word.txt");
  WriteText(path, "title huge\n0 atomtypes\n2 nodes\n0 0 0\n" + word + " 0 0\n");
  BoxSeen seen;
  ASSERT_EQ(
      Open({ChooseFile(path, NativeTypeIndex), ReadBox(&seen, Shots("HostileFile_huge_word"))}), 0);

  const QString expected = "FE exception:bad number :" + QString(80, 'w') +
                           "... (10485760 characters) in section :nodes at line 5 of the file " +
                           path;
  EXPECT_EQ(seen.text, expected);
  // Short but for the path, which is the user's own.
  EXPECT_LT(seen.text.size(), 200 + path.size());
  EXPECT_TRUE(seen.wrapped);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_TRUE(screen.contains(seen.frame)) << seen.frame.width() << "x" << seen.frame.height();
  EXPECT_LT(seen.frame.height(), 400);

  EXPECT_EQ(window->GetModel()->GetProject(), cube);
  EXPECT_EQ(window->GetScene()->GetFemView()->GetProject(), cube);
  EXPECT_GT(DrawnShare(), 0.05);
}

TEST_F(HostileFileWindowTest, PatranFileCutShortIsDrawnAndItsWarningShown)
{
  const QString path = scratch.filePath("cut_short.out");
  WriteText(path, PatranCubeCutShort());
  CoutCapture log;
  BoxSeen seen;
  ASSERT_EQ(Open({ChooseFile(path, PatranTypeIndex),
                  ReadBox(&seen, Shots("HostileFile_patran_cut_short"))}),
            0);

  EXPECT_EQ(seen.title, "Model loaded with warnings");
  EXPECT_EQ(seen.text, "Warning: read only 1 of 2 elements; the file ends before the rest");
  EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(seen.frame));
  EXPECT_NE(log.Text().find("- status of NTL : Read only 1  elements, but expected  2 \n"),
            std::string::npos)
      << log.Text();

  const CFEMProject1* project = window->GetModel()->GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->title, "cube cut short");
  EXPECT_EQ(project->nodes.size(), 8u);
  EXPECT_EQ(project->elements.size(), 1u);
  EXPECT_GT(DrawnShare(), 0.05);
  EXPECT_TRUE(window->grab().toImage().save("HostileFile_patran_cut_short_after.png"));
}

} // namespace

TEST(WrappableText, BreaksOnlyLongRunsWithoutSpaces)
{
  const QChar Break(0x200B);
  struct Case
  {
    QString text;
    QString wrappable;
  };
  const Case cases[] = {
      {"FE exception:bad number :x in section :nodes",
       "FE exception:bad number :x in section :nodes"},
      {QString(40, 'w'), QString(40, 'w')},
      {QString(41, 'w'), QString(40, 'w') + Break + "w"},
      {QString(81, 'w'), QString(40, 'w') + Break + QString(40, 'w') + Break + "w"},
      {QString(30, 'a') + " " + QString(30, 'b'), QString(30, 'a') + " " + QString(30, 'b')},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(WrappableText(c.text), c.wrappable) << c.text.toStdString();
  }
}

// The boxes make what they show printable themselves, whoever wrote the message: controls,
// bidi overrides and bytes that are not UTF-8 are shown escaped, the message's own line breaks
// stay, and a tag is shown as typed, not as rich text.
TEST(MessageBoxText, ShowsTheMessageInPrintableFormAsPlainText)
{
  struct Case
  {
    const char* name;
    std::string message;
    QString shown;
  };
  const Case cases[] = {
      {"terminal escape", "Cannot open a\x1b[2Jb.txt", "Cannot open a\\x1B[2Jb.txt"},
      {"bidi override", "Cannot open x\xe2\x80\xaetxt.exe", "Cannot open x\\u202Etxt.exe"},
      {"not UTF-8", "bad \xff byte", "bad \\xFF byte"},
      {"tab and carriage return", "a\tb\rc", "a\\x09b\\x0Dc"},
      {"line breaks kept, letters as they are", "first line\nsecond l\xc3\xadnea",
       QString::fromUtf8("first line\nsecond l\xc3\xadnea")},
      {"tag", "Cannot open <b>bold</b>.txt: No such file",
       "Cannot open <b>bold</b>.txt: No such file"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    BoxSeen error;
    {
      ModalDriver driver({ReadBox(&error)});
      showErrorMessage(c.message.c_str());
      EXPECT_EQ(driver.Unexpected(), 0);
    }
    EXPECT_EQ(error.text, c.shown);
    EXPECT_EQ(error.format, Qt::PlainText);

    QWidget parent;
    BoxSeen warning;
    {
      ModalDriver driver({ReadBox(&warning)});
      showWarningMessage(&parent, c.message);
      EXPECT_EQ(driver.Unexpected(), 0);
    }
    EXPECT_EQ(warning.title, "Model loaded with warnings");
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.text, c.shown);
    EXPECT_EQ(warning.format, Qt::PlainText);
  }
}

// What stands after the last section of a native file: one more record of that section, which
// its count left out, refuses the load; anything else is left unread with a warning naming its
// line; blank lines are nothing.
#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "import/CFEMProjectCreator.h"
#include "tests/import/NativeRead.h"
#include "tests/support/CoutCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string CubeWith(const std::string& piece, const std::string& replacement)
{
  return Replaced(CubeFile(), piece, replacement);
}

// Turns each newline into a carriage return and newline and copies every other character. The CRLF
// cases expect exactly the messages and line numbers of their LF twins, so a carriage return must
// count as no line and show in no quoted text.
std::string WithCRLF(const std::string& text)
{
  std::string crlf;
  for (char c : text)
  {
    crlf += c == '\n' ? "\r\n" : std::string(1, c);
  }
  return crlf;
}

// The last condition of the cube, on line 27 and its load on line 28 of the file.
const char* const LastCommand = "1 inplane z 1\nPz -0.25\n";

// One row of the table holds the whole file text, the exact error expected (empty when the load
// goes through) and the warnings in order. Here error comes before warnings, the other way round
// from SlipCase.
struct UnreadCase
{
  const char* name;
  std::string text;
  std::string error;
  std::vector<std::string> warnings;
};

// gtest prints a parameter through this overload, so a failing case shows its name rather than the
// whole file.
void PrintTo(const UnreadCase& c, std::ostream* out)
{
  *out << c.name;
}

class NativeUnreadText : public testing::TestWithParam<UnreadCase>
{
};

// Both checks are EXPECT, so one run reports a wrong error and a wrong warning list together. The
// warnings are compared as a whole vector, so their count and order matter too.
TEST_P(NativeUnreadText, RefusesOrWarnsAsTheRestReads)
{
  const UnreadCase& c = GetParam();
  const NativeRead load = ReadNative(c.text);
  EXPECT_EQ(load.error, c.error);
  EXPECT_EQ(load.warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativeUnreadText,
    testing::Values(
        UnreadCase{"AsItStands", CubeFile(), "", {}},
        UnreadCase{"BlankLinesAfter", CubeFile() + "\n \t\n\n", "", {}},
        UnreadCase{"BlankCRLFLinesAfter", WithCRLF(CubeFile() + "\n\n  \n"), "", {}},
        UnreadCase{"CommandCountOneTooLow",
                   CubeWith("4 ndof", "3 ndof"),
                   "FE exception:ndof section declares 3 commands, but one more begins at line "
                   "27 of the file: '1 inplane z 1'",
                   {}},
        UnreadCase{"CommandCountOneTooLowCRLF",
                   WithCRLF(CubeWith("4 ndof", "3 ndof")),
                   "FE exception:ndof section declares 3 commands, but one more begins at line "
                   "27 of the file: '1 inplane z 1'",
                   {}},
        UnreadCase{"CommandBrokenOverLines",
                   Replaced(CubeWith("4 ndof", "3 ndof"), "1 inplane z 1", "1\ninplane z 1"),
                   "FE exception:ndof section declares 3 commands, but one more begins at line "
                   "27 of the file: '1'",
                   {}},
        UnreadCase{"NoCommandsDeclared",
                   CubeWith("4 ndof\n1 inplane x 0\nux 0\n1 inplane y 0\nuy 0\n1 inplane z 0\nuz "
                            "0\n",
                            "0 ndof\n"),
                   "FE exception:ndof section declares 0 commands, but one more begins at line "
                   "21 of the file: '1 inplane z 1'",
                   {}},
        UnreadCase{"LoadLeftOutOfItsGroup",
                   CubeWith(LastCommand, "1 inplane z 1\nPz -0.25\nPx 0.5\n"),
                   "FE exception:ndof command at line 27 declares 1 DOF line, but one more stands "
                   "at line 29 of the file: 'Px 0.5'",
                   {}},
        UnreadCase{"DisplacementUxLeftOutOfItsGroup",
                   CubeWith(LastCommand, "1 inplane z 1\nPz -0.25\nux 0.5\n"),
                   "FE exception:ndof command at line 27 declares 1 DOF line, but one more stands "
                   "at line 29 of the file: 'ux 0.5'",
                   {}},
        UnreadCase{"DisplacementUyLeftOutOfItsGroup",
                   CubeWith(LastCommand, "1 inplane z 1\nPz -0.25\nuy 0.5\n"),
                   "FE exception:ndof command at line 27 declares 1 DOF line, but one more stands "
                   "at line 29 of the file: 'uy 0.5'",
                   {}},
        UnreadCase{"DisplacementUzLeftOutOfItsGroup",
                   CubeWith(LastCommand, "1 inplane z 1\nPz -0.25\nuz 0.5\n"),
                   "FE exception:ndof command at line 27 declares 1 DOF line, but one more stands "
                   "at line 29 of the file: 'uz 0.5'",
                   {}},
        UnreadCase{"NoteAfterTheLastSection",
                   CubeFile() + "\n\nend of the cube model\n",
                   "",
                   {"Warning: the file was read up to line 31; the rest (text beginning 'end of "
                    "the cube model') was not read"}},
        UnreadCase{"NoteAfterTheLastSectionCRLF",
                   WithCRLF(CubeFile() + "\n\nend of the cube model\n"),
                   "",
                   {"Warning: the file was read up to line 31; the rest (text beginning 'end of "
                    "the cube model') was not read"}},
        UnreadCase{"SecondModelAppended",
                   CubeFile() + CubeFile(),
                   "",
                   {"Warning: the file was read up to line 29; the rest (text beginning 'title "
                    "cube') was not read"}},
        UnreadCase{"LoneNumberAfter",
                   CubeFile() + "7",
                   "",
                   {"Warning: the file was read up to line 29; the rest (text beginning '7') was "
                    "not read"}},
        UnreadCase{"WordAfterTheLastValueOnItsLine",
                   CubeWith("Pz -0.25\n", "Pz -0.25 done\n"),
                   "",
                   {"Warning: the file was read up to line 28; the rest (text beginning 'done') "
                    "was not read"}},
        UnreadCase{"HostileRestIsQuotedShort",
                   CubeFile() + std::string(200, 'x') + "\x01",
                   "",
                   {"Warning: the file was read up to line 29; the rest (text beginning '" +
                    std::string(80, 'x') + "... (201 characters)') was not read"}}),
    [](const testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

// A warning leaves the model as it was read, so it is still solved.
TEST(NativeUnreadText, ModelWithANoteAfterItIsHandedOverAndSolved)
{
  // Not const, because Solve below changes the project. The trailing word 'end' gives the single
  // warning that the next checks expect.
  NativeRead load = ReadNative(CubeFile() + "end\n");
  ASSERT_EQ(load.error, "");
  // These checks are ASSERTs, so the test stops before Solve, and before using a null project, if
  // the reading went any other way.
  ASSERT_EQ(load.warnings.size(), 1u);
  ASSERT_NE(load.project, nullptr);
  CoutCapture quiet;
  // 'Pz -0.25' acts on the four nodes of the unit face z = 1 (24 DOFs at 3 per node make 8 nodes),
  // a total of -1, which is the stress 1 behind the expected -1e-3.
  load.project->Solve();
  // Stress 1 over E 1000 shortens the unit cube by 1e-3.
  EXPECT_NEAR(load.project->nodes[6]->FindDOF(2)->solution, -1e-3, 1e-12);
}

} // namespace

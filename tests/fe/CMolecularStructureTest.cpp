/*
 * Tests CMolecularStructure, which loads atom types from a named file in the working directory and
 * then adds atoms by symbol. Each fixture test runs in its own temporary directory, writes the
 * file there, and checks the symbol-keyed types map and the atoms list. A record is expected to be
 * eight whitespace-separated fields, in any line layout: id, symbol, five values and a name.
 * Reading stops at the first incomplete or malformed record and keeps the ones before it.
 */
#include "fe/CMolecularStructure.h"
#include "tests/support/Point.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Builds an expected record with fields in the same order as a file line.
CAtomType Type(std::uint32_t id, const std::string& symbol, std::array<double, 5> values,
               const std::string& name)
{
  CAtomType t;
  t.id = id;
  t.symbol = symbol;
  t.values = values;
  t.name = name;
  return t;
}

const CAtomType Hydrogen = Type(1, "H", {1.008, 0.37, 1.2, 2.2, -0.5}, "Hydrogen");
const CAtomType Carbon = Type(6, "C", {12.011, 0.77, 1.7, 2.55, 4e-3}, "Carbon");

// Runs each test in a fresh empty working directory, where the structure looks for its file.
class CMolecularStructureTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    saved = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "atomtypes-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string becomes the new directory's path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::current_path(dir);
  }

  void TearDown() override
  {
    // Leaves the directory before removing it.
    fs::current_path(saved);
    fs::remove_all(dir);
  }

  static void WriteFile(const fs::path& path, const std::string& text)
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // Every stored type, in table order, against the expected records.
  static void ExpectTable(const CMolecularStructure& s, const std::vector<CAtomType>& expected)
  {
    ASSERT_EQ(s.types.size(), expected.size());
    // The map is walked in its own order, so expected lists are sorted by symbol: Carbon before
    // Hydrogen.
    auto it = s.types.begin();
    for (const CAtomType& e : expected)
    {
      SCOPED_TRACE("symbol " + e.symbol);
      EXPECT_EQ(it->first, e.symbol);
      // Stops before dereferencing a null entry.
      ASSERT_NE(it->second, nullptr);
      EXPECT_EQ(it->second->symbol, e.symbol);
      EXPECT_EQ(it->second->id, e.id);
      EXPECT_EQ(it->second->name, e.name);
      for (int k = 0; k < 5; ++k)
        EXPECT_EQ(it->second->values[k], e.values[k]) << "value " << k;
      ++it;
    }
  }

  fs::path saved;
  fs::path dir;
};

struct FileCase
{
  const char* what;
  std::string text;
  std::vector<CAtomType> table;
};

const std::string HLine = "1 H 1.008 0.37 1.2 2.2 -0.5 Hydrogen";
const std::string CLine = "6 C 12.011 0.77 1.7 2.55 4e-3 Carbon";

TEST_F(CMolecularStructureTest, ReadsTheAtomTypeFileInAllItsForms)
{
  // Every layout case yields both types. A word in the id or a value slot ends reading at that
  // record, and a bad first record leaves the table empty. A final record cut short after six
  // fields or after the symbol is dropped.
  const FileCase cases[] = {
      {"two records on two lines", HLine + "\n" + CLine + "\n", {Carbon, Hydrogen}},
      {"sixteen fields on one line", HLine + " " + CLine, {Carbon, Hydrogen}},
      {"CR LF line ends", HLine + "\r\n" + CLine + "\r\n", {Carbon, Hydrogen}},
      {"last record without line end", HLine + "\n" + CLine, {Carbon, Hydrogen}},
      {"last record ends in CR without LF", HLine + "\r\n" + CLine + "\r", {Carbon, Hydrogen}},
      {"records across lines, tabs and blank lines",
       "\n 1\tH\n1.008 0.37\n\n1.2 2.2\t-0.5\r\nHydrogen 6\nC 12.011 0.77 1.7 2.55 4e-3\nCarbon\n",
       {Carbon, Hydrogen}},
      {"file ends after the sixth field of a record",
       HLine + "\n" + CLine + "\n8 O 15.999 0.73 1.52 3.44",
       {Carbon, Hydrogen}},
      {"file ends after the symbol", HLine + "\n8 O", {Hydrogen}},
      {"word where the id belongs",
       HLine + "\nsix C 12.011 0.77 1.7 2.55 4e-3 Carbon\n" + CLine,
       {Hydrogen}},
      {"word where a value belongs",
       HLine + "\n6 C 12.011 heavy 1.7 2.55 4e-3 Carbon\n" + CLine,
       {Hydrogen}},
      {"bad first record", "x" + HLine, {}},
      {"duplicate symbol keeps the second",
       HLine + "\n2 H 2.014 0.4 1.1 2.1 0.25 Deuterium\n",
       {Type(2, "H", {2.014, 0.4, 1.1, 2.1, 0.25}, "Deuterium")}},
      {"empty file", "", {}},
      {"white space only", " \r\n\t\n", {}},
  };
  for (const FileCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    WriteFile("atoms.dat", c.text);
    CMolecularStructure s("atoms.dat");
    ExpectTable(s, c.table);
    // Loading types never creates atoms.
    EXPECT_TRUE(s.atoms.empty());
  }
}

TEST_F(CMolecularStructureTest, MissingFileGivesAnEmptyTableAndNoAtoms)
{
  CMolecularStructure s("atoms.dat");
  EXPECT_TRUE(s.types.empty());
  // Without a file there is no type to match, so AddAtom refuses.
  EXPECT_EQ(s.AddAtom("H", Point(0.0, 0.0, 0.0)), nullptr);
  EXPECT_TRUE(s.atoms.empty());
  EXPECT_TRUE(s.types.empty());
}

TEST_F(CMolecularStructureTest, FileIsTakenFromTheWorkingDirectory)
{
  // The file in a subdirectory is found only once that directory is the working one.
  fs::create_directory("elsewhere");
  WriteFile("elsewhere/atoms.dat", HLine);
  {
    CMolecularStructure s("atoms.dat");
    EXPECT_TRUE(s.types.empty());
  }
  fs::current_path("elsewhere");
  CMolecularStructure s("atoms.dat");
  ExpectTable(s, {Hydrogen});
}

TEST_F(CMolecularStructureTest, AddAtomNeedsTheExactSymbol)
{
  WriteFile("atoms.dat", HLine + "\n" + CLine + "\n");
  CMolecularStructure s("atoms.dat");
  // Matching is exact and case-sensitive: neighbours, a trailing space, the empty string and the
  // default symbol "un" are all refused.
  const char* refused[] = {"h", "c", "He", "", "H ", "un"};
  for (const char* symbol : refused)
    EXPECT_EQ(s.AddAtom(symbol, Point(1.0, 2.0, 3.0)), nullptr) << "'" << symbol << "'";
  EXPECT_TRUE(s.atoms.empty());
  EXPECT_EQ(s.types.size(), 2u);

  CAtom* atom = s.AddAtom("C", Point(1.0, 2.0, 3.0));
  ASSERT_NE(atom, nullptr);
  // The atom points to the type object held in the table.
  EXPECT_EQ(atom->type, s.types.at("C"));
  ASSERT_EQ(s.atoms.size(), 1u);
  EXPECT_EQ(s.atoms[0], atom);
}

TEST_F(CMolecularStructureTest, AtomsOfOneSymbolShareTheTypeAndOwnTheirPositions)
{
  WriteFile("atoms.dat", HLine);
  CMolecularStructure s("atoms.dat");
  CDenseMatrix p = Point(0.5, -1.0, 2.0);
  CAtom* first = s.AddAtom("H", p);
  // Changing p after each call must not reach the atoms, which shows that each atom keeps its own
  // position storage.
  p[0] = 7.0;
  CAtom* second = s.AddAtom("H", p);
  p[0] = 9.0;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  EXPECT_NE(first, second);
  EXPECT_EQ(first->type, second->type);
  EXPECT_EQ(first->type->name, "Hydrogen");
  EXPECT_NE(first->position.Data(), second->position.Data());
  first->position[1] = 42.0;

  const double firstExpected[3] = {0.5, 42.0, 2.0};
  const double secondExpected[3] = {7.0, -1.0, 2.0};
  for (unsigned i = 0; i < 3; ++i)
  {
    EXPECT_EQ(first->position[i], firstExpected[i]) << i;
    EXPECT_EQ(second->position[i], secondExpected[i]) << i;
  }
  // Atoms are listed in the order they were added.
  EXPECT_EQ((std::vector<CAtom*>{first, second}), s.atoms);
}

TEST_F(CMolecularStructureTest, LookingUpASymbolNeverEntersIt)
{
  WriteFile("atoms.dat", HLine);
  CMolecularStructure s("atoms.dat");
  EXPECT_EQ(s.FindAtomType("Xe"), nullptr);
  EXPECT_EQ(s.AddAtom("Xe", Point(0.0, 0.0, 0.0)), nullptr);
  // Neither lookup may add a key: the table keeps its one entry.
  EXPECT_EQ(s.types.count("Xe"), 0u);
  EXPECT_EQ(s.types.size(), 1u);
  EXPECT_EQ(s.FindAtomType("H"), s.types.at("H"));
}

TEST_F(CMolecularStructureTest, AddAtomRefusesANullEntryOfTheTable)
{
  CMolecularStructure s("atoms.dat");
  // operator[] inserts the key with a null value; AddAtom must treat it like an unknown symbol.
  s.types["Xe"] = nullptr;
  EXPECT_EQ(s.AddAtom("Xe", Point(0.0, 0.0, 0.0)), nullptr);
  EXPECT_TRUE(s.atoms.empty());
}

TEST(CAtomTypeTest, DefaultsAndCopyCarryEveryField)
{
  // A default type has name "unknown", symbol "un", id 0 and all values zero.
  const CAtomType defaults;
  EXPECT_EQ(defaults.name, "unknown");
  EXPECT_EQ(defaults.symbol, "un");
  EXPECT_EQ(defaults.id, 0u);
  for (double v : defaults.values)
    EXPECT_EQ(v, 0.0);

  const CAtomType copy(Carbon);
  EXPECT_EQ(copy.name, "Carbon");
  EXPECT_EQ(copy.symbol, "C");
  EXPECT_EQ(copy.id, 6u);
  EXPECT_EQ(copy.values, (std::array<double, 5>{12.011, 0.77, 1.7, 2.55, 4e-3}));
}

} // namespace

/*
 * Exercises the neutral-file reader made by CreateNTLDataReader. Small helpers assemble packet
 * text: a nine-number header line followed by its cards. Each test reads that text either from a
 * string through Read or from disk through LoadFromFile, then checks the project handed over by
 * GetProject, the captured standard output and error, the reader's warnings and the
 * UnsupportedPkg.log copy. The fixture gives every test a fresh temporary working directory and
 * redirects std::cout and std::cerr into string streams; TearDown restores both before it leaves
 * and deletes that directory. Tests that need a fresh process, or must not hang on a blocking
 * open, run their body in an EXPECT_EXIT child that cleans up after itself.
 */
#include "import/cNTLDataReader.h"

#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// KORVAN_TEST_DATA must be defined as a string path when this file is compiled; the example files
// read below are looked up in its patran subdirectory.
const std::string DataDir = std::string(KORVAN_TEST_DATA) + "/patran/";
// The log tests expect this exact text (two newlines, 96 dashes, a newline) before each copied
// packet's header line.
const std::string Separator = "\n\n" + std::string(96, '-') + "\n";

// Writes a free-format header: type, ID, IV, KC, N1, N2, then three zeros. For example, Header(1,
// 7, 0, 2) gives "1 7 0 2 0 0 0 0 0\n". The tests use KC as the number of cards that follow.
std::string Header(int it, int id, int iv, int kc, int n1 = 0, int n2 = 0)
{
  std::ostringstream s;
  s << it << ' ' << id << ' ' << iv << ' ' << kc << ' ' << n1 << ' ' << n2 << " 0 0 0\n";
  return s.str();
}

// Title and summary packets announcing the given counts.
std::string Prelude(int nodes, int elements)
{
  return Header(25, 0, 0, 1) + "test model\n" + Header(26, 0, 0, 1, nodes, elements) +
         "summary card\n";
}

// Three lines per node: a type-1 header with KC 2, the coordinate card exactly as given (so tests
// can pass short or malformed values), and a fixed second card.
std::string Node(int id, const char* coordinates)
{
  return Header(1, id, 0, 2) + coordinates + "\n1G 6 0 0 000000\n";
}

// An element packet with its IDs on one free-format card.
std::string Element(int id, int shape, int pid, const std::string& nodeIDs, int count)
{
  // Three lines per element: a type-2 header with IV as the shape code, card 1 holding the node
  // count and the PID, and an ID card. The count is passed separately from the IDs so that a test
  // can announce more IDs than it gives, as "1 2" with count 3 does.
  return Header(2, id, shape, 2) + std::to_string(count) + " 0 " + std::to_string(pid) +
         " 0 0.0 0.0 0.0\n" + nodeIDs + "\n";
}

const std::string TriangleNodes = Node(1, "0 0 0") + Node(2, "1 0 0") + Node(3, "0 1 0");
// Material 1, given by PID -1.
const std::string Triangle = TriangleNodes + Element(1, 3, -1, "1 2 3", 3);

// Every test runs in its own temporary working directory, which receives "UnsupportedPkg.log";
// standard output (the logger) and standard error are captured.
class PatranReaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = TemporaryName("korvan-patran");
    // mkdtemp rewrites the template in place, which is why it gets the string's writable buffer. A
    // null result stops SetUp through the fatal assertion before the directory or the streams are
    // changed.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    // The old directory is saved before the switch, so that TearDown can step out of the temporary
    // directory before removing it.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    // rdbuf returns the buffer it replaces. The saved originals are put back in TearDown; until
    // then, everything the reader and its logger print lands in out and err, which the tests
    // compare exactly.
    savedOut = std::cout.rdbuf(out.rdbuf());
    savedErr = std::cerr.rdbuf(err.rdbuf());
  }

  void TearDown() override
  {
    // Streams are restored first, then the working directory, and only then is the temporary
    // directory removed, since it cannot be removed cleanly while it is still current.
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }

  // Reads the text with a new reader and hands its project over.
  std::unique_ptr<CFEMProject1> Load(const std::string& text)
  {
    // The reader is destroyed on return, while the project it handed over lives on in the returned
    // pointer.
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    std::istringstream in(text);
    reader->Read(in);
    return std::unique_ptr<CFEMProject1>(reader->GetProject());
  }

  // The name is resolved against the temporary working directory unless it is absolute, as the
  // DataDir paths are.
  std::unique_ptr<CFEMProject1> LoadFile(const std::string& name)
  {
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    reader->LoadFromFile(name);
    return std::unique_ptr<CFEMProject1>(reader->GetProject());
  }

  // The temporary directory that SetUp made and made current; TearDown removes it.
  std::filesystem::path directory;
  std::filesystem::path previous;
  // These collect std::cout and std::cerr for the length of one test. Tests that check several
  // loads reset them with str("").
  std::ostringstream out;
  std::ostringstream err;
  // These stay null until SetUp has redirected the streams.
  std::streambuf* savedOut = nullptr;
  std::streambuf* savedErr = nullptr;
};

// Names the exception class a case expects. std::invalid_argument derives from std::logic_error
// and not from std::runtime_error, so the two catch clauses below never both match one exception.
enum class Thrown
{
  Runtime,
  InvalidArgument
};

// One malformed input: a trace name, the text read, the expected exception class and the full
// what() text.
struct ErrorCase
{
  const char* name;
  std::string text;
  Thrown kind;
  std::string message;
};

TEST_F(PatranReaderTest, MalformedFilesThrowTheirErrors)
{
  // Every read error starts with this prefix; "Bad line nr" cases also give the 1-based line that
  // failed.
  const std::string prefix = "\nError reading neutral file :";
  const std::string badLine = "\nError reading neutral file : Bad line nr ";
  const ErrorCase cases[] = {
      {"empty file", "", Thrown::Runtime, prefix + " first line of file is wrong :\n\n : \"\""},
      {"first line not a header", "hello\n", Thrown::Runtime,
       prefix + " first line of file is wrong :\n\n : \"hello\""},
      {"summary first", Header(26, 0, 0, 1) + "x\n", Thrown::Runtime,
       prefix + " wrong type of first package : 26  instead of expected : 25 \n"},
      {"second header broken", Header(25, 0, 0, 1) + "title\n2 x\n", Thrown::Runtime,
       prefix + " header of second data package is wrong !!!\n\n "},
      {"second packet not a summary", Header(25, 0, 0, 1) + "title\n" + Node(1, "0 0 0"),
       Thrown::Runtime, prefix + " wrong type of second package : 1  instead of expected : 26\n"},
      {"letter in a later header", Prelude(0, 0) + "1 1 0 2 0 x 0 0 0\n", Thrown::Runtime,
       prefix + " current line is :1 1 0 2 0 x 0 0 0"},
      {"blank line before the end packet", Prelude(0, 0) + "\n" + Header(99, 0, 0, 1),
       Thrown::Runtime, prefix + " current line is :"},
      {"short node card", Prelude(1, 0) + Header(1, 7, 0, 2) + "1.0 2.0\n1G\n", Thrown::Runtime,
       badLine + "6: \"1.0 2.0\" "},
      {"node card missing", Prelude(1, 0) + Header(1, 7, 0, 2), Thrown::Runtime,
       badLine + "6: \"\" "},
      {"element card 1 does not parse", Prelude(0, 1) + Header(2, 1, 3, 2) + "x y z\n1 2 3\n",
       Thrown::Runtime, badLine + "6: \"x y z\" "},
      {"element with too few IDs", Prelude(0, 1) + Element(1, 3, 0, "1 2", 3), Thrown::Runtime,
       badLine + "7: \"1 2\" "},
      {"continuation card missing", Prelude(0, 1) + Element(1, 8, 0, "1 2 3 4 5 6 7 8 9 10", 12),
       Thrown::Runtime, badLine + "8: \"\" "},
      {"unknown node ID",
       Prelude(2, 1) + Node(101, "0 0 0") + Node(205, "1 0 0") + Element(1, 3, 0, "101 205 300", 3),
       Thrown::InvalidArgument,
       "sought key 300 not found in the  map: element 1 names node 300, which no node packet "
       "gives (the file, line 11)"},
      {"unknown property", Prelude(3, 2) + Triangle + Element(2, 3, 7, "1 2 3", 3),
       Thrown::InvalidArgument,
       "sought key 7 not found in the  map: element 2 names property 7, which no property packet "
       "gives (the file, line 17)"},
  };
  // Any exception of another type escapes the loop and fails the test. ADD_FAILURE is reached only
  // when Load returns normally.
  for (const ErrorCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    try
    {
      Load(c.text);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
      EXPECT_EQ(c.kind, Thrown::InvalidArgument);
      EXPECT_EQ(e.what(), c.message);
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(c.kind, Thrown::Runtime);
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// Node packets are numbered 0, 1, 2 in the order they appear, whatever their IDs. The element's
// IDs 300, 101 and 205 therefore map to node positions 2, 0 and 1.
TEST_F(PatranReaderTest, NodesAreNumberedByPositionAndElementsFindThemById)
{
  // The element comes before the nodes it names: elements are made after the whole file.
  const std::string text = Prelude(3, 1) + Element(9, 3, 0, "300 101 205", 3) +
                           Node(101, "1.5 -2.5 0.5") + Node(205, "-1e-3 2E+2 +3") +
                           Node(300, "0 0 -7.25") + Header(99, 0, 0, 1);
  const auto project = Load(text);
  ASSERT_EQ(project->nodes.size(), 3u);
  // The second node card checks number formats: "-1e-3 2E+2 +3" reads as -0.001, 200 and 3.
  const double expected[3][3] = {{1.5, -2.5, 0.5}, {-1e-3, 200.0, 3.0}, {0.0, 0.0, -7.25}};
  for (unsigned i = 0; i < 3; ++i)
  {
    EXPECT_EQ(project->nodes[i]->number, i);
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_EQ(project->nodes[i]->coordinates(k, 0), expected[i][k]) << i << ", " << k;
    }
  }
  ASSERT_EQ(project->elements.size(), 1u);
  const std::vector<CNode*> order = {project->nodes[2], project->nodes[0], project->nodes[1]};
  EXPECT_EQ(project->elements[0]->nodes, order);
  EXPECT_EQ(project->title, "test model");
  // The summary announced three nodes and one element, as the file holds, so the logger prints no
  // status line.
  EXPECT_EQ(out.str(), "") << "counts as announced give no status";
}

// The same two-element model, once in Patran's 16-column layout and once free-format.
class PatranLayoutTest : public PatranReaderTest, public ::testing::WithParamInterface<const char*>
{
};

// GetParam is the file name from the instantiation below; both files must yield the same values.
TEST_P(PatranLayoutTest, BothLayoutsReadTheSameModel)
{
  const auto project = LoadFile(DataDir + GetParam());
  EXPECT_EQ(project->title, "Block of two elements");
  // The extreme exponents (-6e10, -1e100, -7e-12) check that each layout reads the full exponent
  // field.
  const double coordinates[9][3] = {
      {-1.0, 1.0, -0.75},      {2.5e-3, -1.25e2, 0.0}, {3.0e5, 4.5e-7, -6.0e10},
      {-7.0e-12, 8.0, -1e100}, {0.0, 0.0, 1.0},        {1.0, 0.0, 1.0},
      {1.0, 1.0, 1.0},         {0.0, 1.0, 1.0},        {0.5, 0.5, 2.0}};
  ASSERT_EQ(project->nodes.size(), 9u);
  for (unsigned i = 0; i < 9; ++i)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      const double want = coordinates[i][k];
      // The tolerance is relative (1e-15 of the expected value), so the zero coordinates must
      // match exactly.
      EXPECT_NEAR(project->nodes[i]->coordinates(k, 0), want, std::fabs(want) * 1e-15)
          << "node " << i << " coordinate " << k;
    }
  }
  ASSERT_EQ(project->elements.size(), 2u);
  ASSERT_EQ(project->elements[0]->nodes.size(), 8u);
  for (unsigned j = 0; j < 8; ++j)
  {
    // The hexahedron's eight IDs come in the order of the node packets, so its nodes are positions
    // 0 to 7.
    EXPECT_EQ(project->elements[0]->nodes[j], project->nodes[j]);
  }
  const std::vector<CNode*> tet = {project->nodes[4], project->nodes[5], project->nodes[6],
                                   project->nodes[8]};
  EXPECT_EQ(project->elements[1]->nodes, tet);

  // Hexahedron: property 1 names material 1; tetrahedron: PID -2 names material 2.
  const CMaterial* iso = project->elements[0]->material;
  // The dynamic_cast checks which material class the reader built, before the constants are read
  // by name.
  ASSERT_NE(dynamic_cast<const CMaterialSolidIsotropic*>(iso), nullptr);
  double value = 0.0;
  ASSERT_TRUE(iso->GetConstant("E", value));
  EXPECT_DOUBLE_EQ(value, 2.1e11);
  ASSERT_TRUE(iso->GetConstant("nu", value));
  EXPECT_DOUBLE_EQ(value, 0.3);
  const CMaterial* ortho = project->elements[1]->material;
  ASSERT_NE(dynamic_cast<const CMaterialSolidOrthotropic*>(ortho), nullptr);
  const char* names[] = {"Ex", "Ey", "Ez", "nuxy", "nuyz", "nuxz", "Gxy", "Gyz", "Gxz"};
  const double values[] = {1.5e11, 9.0e9, -9.5e9, 0.25, 0.35, 0.45, 5.0e9, 3.5e9, 4.5e9};
  for (int k = 0; k < 9; ++k)
  {
    ASSERT_TRUE(ortho->GetConstant(names[k], value)) << names[k];
    EXPECT_DOUBLE_EQ(value, values[k]) << names[k];
  }
  // Materials reached through a PID or a property go into unnamedMaterials, which owns them, not
  // into the named table.
  EXPECT_TRUE(project->materials.empty()) << "the named material table stays empty";
  const std::vector<CMaterial*> owned = {project->elements[0]->material,
                                         project->elements[1]->material};
  EXPECT_EQ(project->unnamedMaterials, owned) << "the project owns the materials, in file order";

  // The families are not stored in element order: the 4-node family comes first, although the
  // hexahedron is element 0.
  ASSERT_EQ(project->shapeFunctions.size(), 2u);
  EXPECT_EQ(CShapeFunctionsFactory::GetName(project->shapeFunctions[0]), "Lagrange3D_4");
  EXPECT_EQ(CShapeFunctionsFactory::GetName(project->shapeFunctions[1]), "Lagrange3D_8");
  // A count other than 96 would print the warning seen in
  // MaterialConstantsByPositionAndTheirCount, so empty err means each packet had exactly 96
  // constants.
  EXPECT_EQ(err.str(), "") << "all 96 material constants are read";
  EXPECT_EQ(out.str(), "");
}

// Every line end a reader counts (CR LF, a lone CR) reads as LF does, and places a fault on
// the same line.
TEST_P(PatranLayoutTest, CarriageReturnLineEndsReadAsLineFeed)
{
  // The LF read is the baseline that each converted read must match value for value.
  const std::string text = FileText(DataDir + GetParam());
  const auto lf = Load(text);
  for (const char* end : {"\r\n", "\r"})
  {
    // For "\r\n" the second character is '\n'; for "\r" it is the terminating NUL, so the trace
    // tells the two apart.
    SCOPED_TRACE(end[1] == '\n' ? "CR LF" : "lone CR");
    std::string other;
    for (const char c : text)
    {
      // Every LF is replaced by the line end under test, including the last one.
      other += c == '\n' ? std::string(end) : std::string(1, c);
    }
    const auto read = Load(other);
    EXPECT_EQ(read->title, "Block of two elements");
    ASSERT_EQ(read->nodes.size(), lf->nodes.size());
    for (std::size_t i = 0; i < lf->nodes.size(); ++i)
    {
      for (unsigned k = 0; k < 3; ++k)
      {
        EXPECT_EQ(read->nodes[i]->coordinates(k, 0), lf->nodes[i]->coordinates(k, 0));
      }
    }
    ASSERT_EQ(read->elements.size(), 2u);
    EXPECT_EQ(err.str(), "");
    // A short node card on line 6, as the LF file would place it.
    const std::string shortCard = Prelude(1, 0) + Header(1, 7, 0, 2) + "1.0 2.0\n1G\n";
    std::string faulty;
    for (const char c : shortCard)
    {
      faulty += c == '\n' ? std::string(end) : std::string(1, c);
    }
    try
    {
      Load(faulty);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(std::string(e.what()),
                "\nError reading neutral file : Bad line nr 6: \"1.0 2.0\" ");
    }
  }
}

// One file in the 16-column fixed layout and one in free format; both run the two layout tests.
INSTANTIATE_TEST_SUITE_P(PatranFiles, PatranLayoutTest,
                         ::testing::Values("block_e16.out", "block_free.out"));

TEST_F(PatranReaderTest, MaterialNumberComesFromPropertyOrNegatedPid)
{
  // The PID written on the element, the property packet text (possibly empty) and the material
  // whose E is expected.
  struct Case
  {
    int pid;
    const char* properties;
    int materialId;
  };
  // Materials 0 and 3 exist; property 7 names material 3.
  const Case cases[] = {{7, "4 7 3 1 0 0 0 0 0\nx\n", 3}, {-3, "", 3}, {0, "", 0}};
  std::string materials;
  for (const int id : {0, 3})
  {
    // Isotropic material packets (IV 1) with KC 20. Ninety-six values at five per card fill 19
    // cards and one value on the twentieth.
    materials += Header(3, id, 1, 20);
    for (int k = 1; k <= 96; ++k)
    {
      // Position 28 holds E and position 31 holds nu. E is set to 1000 plus the material ID (1000
      // or 1003), so the material the element got can be identified.
      const double v = k == 28 ? 1000.0 + id : (k == 31 ? 0.25 : 0.0);
      // A line break after every fifth value and after the 96th. std::to_string writes six
      // decimals, for example "1003.000000".
      materials += std::to_string(v) + (k % 5 == 0 || k == 96 ? "\n" : " ");
    }
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.pid);
    const auto project = Load(Prelude(3, 1) + materials + c.properties + TriangleNodes +
                              Element(1, 3, c.pid, "1 2 3", 3));
    ASSERT_EQ(project->elements.size(), 1u);
    const CMaterial* material = project->elements[0]->material;
    ASSERT_NE(material, nullptr);
    double E = 0.0;
    ASSERT_TRUE(material->GetConstant("E", E));
    EXPECT_EQ(E, 1000.0 + c.materialId);
  }
  // Without material 0 the element gets none.
  const auto project = Load(Prelude(3, 1) + TriangleNodes + Element(1, 3, 0, "1 2 3", 3));
  ASSERT_EQ(project->elements.size(), 1u);
  EXPECT_EQ(project->elements[0]->material, nullptr);
}

TEST_F(PatranReaderTest, MaterialConstantsByPositionAndTheirCount)
{
  struct Case
  {
    int type;
    int constants;
    bool made;
  };
  // Type 1 with a full and a short constant count, type 3 (orthotropic) with a full count, and
  // type 2, which yields no material even with 96 constants.
  const Case cases[] = {{1, 96, true}, {1, 95, true}, {3, 96, true}, {2, 96, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.type) + " with " + std::to_string(c.constants));
    // err is cleared because each case compares its warning text exactly.
    err.str("");
    // KC is the card count rounded up: 96 gives 20 cards, 95 gives 19.
    std::string packet = Header(3, 5, c.type, (c.constants + 4) / 5);
    for (int k = 1; k <= c.constants; ++k)
    {
      // Each value is its position plus one half, so the value read shows the position used. E
      // reads 28.5 (position 28) and nu reads 31.5 (position 31). For orthotropic, Ex is 28.5 and
      // Gxz is 36.5.
      packet += std::to_string(k) + ".5" + (k % 5 == 0 || k == c.constants ? "\n" : " ");
    }
    const auto project =
        Load(Prelude(3, 1) + packet + TriangleNodes + Element(1, 3, -5, "1 2 3", 3));
    const CMaterial* material = project->elements.at(0)->material;
    // With 95 constants the material is still built, since E and nu lie below position 95; only
    // the warning differs.
    EXPECT_EQ(material != nullptr, c.made);
    if (c.constants != 96)
    {
      EXPECT_EQ(err.str(), "\nWARNING: \nReading material nr 5 : number of material constants is " +
                               std::to_string(c.constants) + " but should be 96 \n !!!\n ");
    }
    else
    {
      EXPECT_EQ(err.str(), "");
    }
    double value = 0.0;
    if (c.type == 1)
    {
      ASSERT_TRUE(material->GetConstant("E", value));
      EXPECT_EQ(value, 28.5);
      ASSERT_TRUE(material->GetConstant("nu", value));
      EXPECT_EQ(value, 31.5);
    }
    else if (c.type == 3)
    {
      ASSERT_TRUE(material->GetConstant("Ex", value));
      EXPECT_EQ(value, 28.5);
      ASSERT_TRUE(material->GetConstant("Gxz", value));
      EXPECT_EQ(value, 36.5);
    }
  }
}

TEST_F(PatranReaderTest, MaterialsOutliveTheReader)
{
  std::unique_ptr<CFEMProject1> project;
  {
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    // A type-1 packet with only three constants, so nu at position 31 is absent and reads as 0.
    // Triangle's PID -1 names this material 1.
    std::istringstream in(Prelude(3, 1) + Header(3, 1, 1, 1) + "1 2 3\n" + Triangle);
    reader->Read(in);
    // The reader is destroyed at the end of this block; the project alone must keep the material
    // alive.
    project.reset(reader->GetProject());
  }
  const CMaterial* material = project->elements.at(0)->material;
  ASSERT_NE(material, nullptr);
  double nu = -1.0;
  ASSERT_TRUE(material->GetConstant("nu", nu));
  EXPECT_EQ(nu, 0.0);
  // The six-row D matrix is checked after the reader is gone, so the material's own data must
  // still be usable.
  EXPECT_EQ(material->D.Rows(), 6u);
  ASSERT_EQ(project->unnamedMaterials.size(), 1u);
  EXPECT_EQ(project->unnamedMaterials[0], material);
}

TEST_F(PatranReaderTest, UnsupportedPacketGoesToLogAndStatus)
{
  // A type-6 packet with three cards, one of them indented, then a type -4 header whose KC 0 gives
  // it no cards. Neither type is read, so both go to the log.
  const auto project = Load(Prelude(0, 0) + Header(6, 1, 0, 3) + "a 1\n  b\nc\n" +
                            Header(-4, 0, 0, 0) + Header(99, 0, 0, 1));
  // Each copy is the separator, the header rewritten in free format, then the cards verbatim; the
  // leading spaces of "  b" are kept.
  EXPECT_EQ(FileText("UnsupportedPkg.log"),
            Separator + "6 1 0 3 0 0 0 0 0\na 1\n  b\nc\n" + Separator + "-4 0 0 0 0 0 0 0 0\n");
  // The status line lists the unsupported types in ascending order, -4 before 6, although the file
  // gives 6 first.
  EXPECT_EQ(out.str(), "-status of NTL : There where unsupported package types :{-4, 6, } \n\n");
}

TEST_F(PatranReaderTest, LaterLoadsAppendToTheLog)
{
  Load(Prelude(0, 0) + Header(6, 1, 0, 1) + "first\n");
  Load(Prelude(0, 0) + Header(7, 2, 0, 1) + "second\n");
  // Within one process, a second load appends to the log instead of starting it over.
  EXPECT_EQ(FileText("UnsupportedPkg.log"),
            Separator + "6 1 0 1 0 0 0 0 0\nfirst\n" + Separator + "7 2 0 1 0 0 0 0 0\nsecond\n");
}

TEST_F(PatranReaderTest, FirstUnsupportedPacketOfTheRunTruncatesTheLog)
{
  // A fresh process, so that this load is the first of its run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The "threadsafe" style re-runs the test binary for this test alone. The child thus starts with
  // no earlier load in its process and runs SetUp in its own temporary directory. It exits 0 only
  // if the stale line was dropped; the empty pattern accepts any stderr.
  EXPECT_EXIT(
      {
        std::ofstream("UnsupportedPkg.log") << "left from an earlier run\n";
        Load(Prelude(0, 0) + Header(6, 1, 0, 1) + "card\n");
        const bool truncated =
            FileText("UnsupportedPkg.log") == Separator + "6 1 0 1 0 0 0 0 0\ncard\n";
        // The child skips TearDown: leave no directory behind.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
        std::exit(truncated ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PatranReaderTest, CardLoopsStopAtTheEndOfTheInput)
{
  // INT_MAX as KC: the loops must stop at the end of the input instead of asking for about two
  // billion missing cards.
  const int huge = 2147483647;
  // Type 5 is skipped and type 4 is a property packet. Neither prints a status line.
  Load(Prelude(0, 0) + Header(5, 0, 0, huge) + "x\n");
  Load(Prelude(0, 0) + Header(4, 1, 1, huge) + "y\n");
  EXPECT_EQ(out.str(), "");
  // A material packet with two constants: the count warning reports 2, the cards actually read,
  // not the KC announced.
  Load(Prelude(0, 0) + Header(3, 4, 1, huge) + "1.5 2.5\n");
  EXPECT_EQ(err.str(), "\nWARNING: \nReading material nr 4 : number of material constants is 2 "
                       "but should be 96 \n !!!\n ");
  // Only cards that were read are copied to the log.
  Load(Prelude(0, 0) + Header(8, 0, 0, huge) + "only card\n");
  // The header keeps the KC as written, 2147483647, but only the one card present is copied.
  EXPECT_EQ(FileText("UnsupportedPkg.log"), Separator + "8 0 0 2147483647 0 0 0 0 0\nonly card\n");
}

TEST_F(PatranReaderTest, SkippedPacketsLeaveNoTrace)
{
  // Type 5 skips KC cards; type 17 always skips two, whatever KC says.
  const auto project =
      Load(Prelude(1, 0) + Header(5, 0, 0, 3) + "1 1 0 2 0 0 0 0 0\nx\ny\n" + Header(17, 0, 0, 0) +
           "a\nb\n" + Header(18, 0, 0, 1) + "c\n" + Node(4, "1 2 3") + Header(99, 0, 0, 1));
  ASSERT_EQ(project->nodes.size(), 1u);
  EXPECT_EQ(project->nodes[0]->coordinates(2, 0), 3.0);
  // Skipped types are not counted as unsupported, so no log file is created.
  EXPECT_FALSE(std::filesystem::exists("UnsupportedPkg.log"));
  EXPECT_EQ(out.str(), "");
}

TEST_F(PatranReaderTest, EndPacketEndsTheFile)
{
  // After the end packet nothing is read, not even a line that would fail as a header anywhere
  // else.
  const auto project =
      Load(Prelude(3, 1) + Triangle + Header(99, 0, 0, 1) + "\n\n   \nnot a header\n");
  EXPECT_EQ(project->elements.size(), 1u);
  EXPECT_EQ(out.str(), "");
}

TEST_F(PatranReaderTest, StatusReportsCountsDifferentFromTheSummary)
{
  std::string nodes;
  for (int id = 1; id <= 8; ++id)
  {
    nodes += Node(id, "0 0 0");
  }
  // Shape code 2 (a bar) is left out, so one element fewer than announced.
  const auto project =
      Load(Prelude(10, 2) + nodes + Element(1, 2, 0, "1 2", 2) + Element(2, 4, 0, "1 2 3 4", 4));
  EXPECT_EQ(project->elements.size(), 1u);
  EXPECT_EQ(out.str(), " element of NTL shape 2  not implemented \n"
                       "- status of NTL : Read only 8  nodes, but expected  10 \n\n"
                       "- status of NTL : Read only 1  elements, but expected  2 \n\n");
}

TEST_F(PatranReaderTest, ElementWithWrongNodeCountIsLeftOut)
{
  std::string nodes;
  for (int id = 1; id <= 12; ++id)
  {
    nodes += Node(id, "0 0 0");
  }
  // A 10-node tetrahedron: its IDs fill one card and KC counts a third card of extra data.
  const std::string tet10 =
      Header(2, 12, 5, 3, 1) + "10 0 0 0 0.0 0.0 0.0\n" + "1 2 3 4 5 6 7 8 9 10\n" + "1.0 2.0\n";
  // A 12-node element whose IDs continue on a second card.
  const std::string wide = Header(2, 13, 8, 4, 1) + "12 0 0\n" +
                           "       1       2       3       4       5       6       7       8"
                           "       9      10\n" +
                           "      11      12\n" + "0.0\n";
  const auto project = Load(Prelude(12, 3) + nodes + tet10 + wide + Element(14, 3, 0, "1 2 3", 3) +
                            Header(99, 0, 0, 1));
  ASSERT_EQ(project->elements.size(), 1u);
  EXPECT_EQ(project->elements[0]->nodes.size(), 3u);
  EXPECT_EQ(out.str(), " element 12 of NTL shape 5  with 10 nodes instead of 4  not implemented \n"
                       " element 13 of NTL shape 8  with 12 nodes instead of 8  not implemented \n"
                       "- status of NTL : Read only 1  elements, but expected  3 \n\n");
  // Only kept elements bring a shape-function family, so the triangle's 2D three-node family is
  // the only one.
  ASSERT_EQ(project->shapeFunctions.size(), 1u) << "refused elements bring no family";
  EXPECT_EQ(CShapeFunctionsFactory::GetName(project->shapeFunctions[0]), "Lagrange2D_3");
}

TEST_F(PatranReaderTest, ElementCardThreeIsThereExactlyWhenN1IsNotZero)
{
  struct Case
  {
    const char* name;
    int KC;
    int N1;
    // Card 1 and the ID cards.
    std::string cards;
    std::size_t elements;
  };
  // The triangle's card 1 and its ID card. Whether a card 3 follows is set by N1 alone; KC varies
  // freely in the cases.
  const std::string triangle = "3 0 0 0 0.0 0.0 0.0\n1 2 3\n";
  // Twelve IDs over two cards: read by the node count, then refused for the 8-node family.
  const std::string twelve = "12 0 0\n1 2 3 1 2 3 1 2 3 1\n2 3\n";
  // KC 0 with N1 1 still reads card 3, and KC 5 with N1 0 reads none. So the reader sizes the
  // element packet from N1 and the node count, never from KC.
  const Case cases[] = {
      {"KC 2 with card 3", 2, 1, triangle, 1},     {"KC 3 with card 3", 3, 1, triangle, 1},
      {"KC 0 with card 3", 0, 1, triangle, 1},     {"KC 3 without card 3", 3, 0, triangle, 1},
      {"KC 5 without card 3", 5, 0, triangle, 1},  {"KC 1 without card 3", 1, 0, triangle, 1},
      {"long, KC 2 with card 3", 2, 1, twelve, 0}, {"long, KC 5 without card 3", 5, 0, twelve, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Shape 3 for the triangle cases and shape 8 for the twelve-ID cases, which are read in full
    // and then refused.
    const int shape = c.elements == 1 ? 3 : 8;
    std::string element = Header(2, 1, shape, c.KC, c.N1) + c.cards;
    if (c.N1 != 0)
    {
      element += "1.0 2.0 3.0\n";
    }
    // The packet after the element must be read as its own: a node with ID 9.
    std::unique_ptr<CFEMProject1> project;
    // A throw is recorded as a failure and the loop moves to the next case, so one bad case does
    // not hide the others.
    try
    {
      project =
          Load(Prelude(4, 1) + TriangleNodes + element + Node(9, "4 5 6") + Header(99, 0, 0, 1));
    }
    catch (const std::exception& e)
    {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_EQ(project->elements.size(), c.elements);
    ASSERT_EQ(project->nodes.size(), 4u);
    // Position 3 is the node with ID 9. Its coordinates 4 and 6 show that the packet after the
    // element was read from its own header.
    EXPECT_EQ(project->nodes[3]->coordinates(0, 0), 4.0);
    EXPECT_EQ(project->nodes[3]->coordinates(2, 0), 6.0);
  }
}

TEST_F(PatranReaderTest, FixedColumnHeadersAndIdsFillTheirFields)
{
  // Eight-digit IDs fill their fields with no blank before them.
  const std::string text =
      Prelude(3, 1) +
      " 112345678       0       2       0       0       0       0       0\n0 0 0\n1G\n"
      " 123456789       0       2       0       0       0       0       0\n1 0 0\n1G\n"
      " 1       5       0       2       0       0       0       0       0\n0 1 0\n1G\n"
      " 2       1       3       2       0       0       0       0       0\n"
      "       3       0       0       0 0.000000000E+00 0.000000000E+00 0.000000000E+00\n"
      "       51234567812345678\n" +
      "99       0       0       1       0       0       0       0       0\n";
  const auto project = Load(text);
  ASSERT_EQ(project->elements.size(), 1u);
  const std::vector<CNode*> order = {project->nodes[2], project->nodes[0], project->nodes[0]};
  EXPECT_EQ(project->elements[0]->nodes, order);
}

TEST_F(PatranReaderTest, AnnouncedCountsReserveNoMoreThanTheFileHolds)
{
  // The announced two billion nodes and elements must not be reserved up front; capacity stays
  // near the three nodes and one element actually read.
  const auto project = Load(Prelude(2000000000, 2000000000) + Triangle);
  EXPECT_EQ(project->nodes.size(), 3u);
  EXPECT_LT(project->nodes.capacity(), 100u);
  EXPECT_LT(project->elements.capacity(), 100u);
}

// Words a message quotes are cut and shown printable; numbers the stream reads are read.
TEST_F(PatranReaderTest, MessagesQuoteLinesShortAndPrintable)
{
  const std::string prefix = "\nError reading neutral file :";
  const std::string badLine = "\nError reading neutral file : Bad line nr ";
  // 2^20 characters, so the counts in the quotes below are 1048576 plus the characters put before
  // the sevens.
  const std::string megabyteLine(1 << 20, '7');
  // A quote keeps the first 80 characters and then gives the full length. For example, "x" plus
  // the megabyte line is 1048577 characters and is shown as "x" plus 79 sevens.
  const std::string quotedMegabyteLine = std::string(80, '7') + "... (1048576 characters)";
  const std::string nul(1, '\0');
  // NUL and tab appear as \x00 and \x09. "current line is" quotes carry no quotation marks, while
  // "Bad line" quotes do.
  const ErrorCase cases[] = {
      {"megabyte first line", "x" + megabyteLine + "\n", Thrown::Runtime,
       prefix + " first line of file is wrong :\n\n : \"x" + std::string(79, '7') +
           "... (1048577 characters)\""},
      {"NUL in the first line", "25 0" + nul + " 0 1\n", Thrown::Runtime,
       prefix + " first line of file is wrong :\n\n : \"25 0\\x00 0 1\""},
      {"megabyte later header", Prelude(0, 0) + "1 x" + megabyteLine + "\n", Thrown::Runtime,
       prefix + " current line is :1 x" + std::string(77, '7') + "... (1048579 characters)"},
      {"NUL in a node card", Prelude(1, 0) + Header(1, 7, 0, 2) + "1.0 2" + nul + " 3\n1G\n",
       Thrown::Runtime, badLine + "6: \"1.0 2\\x00 3\" "},
      {"megabyte node card", Prelude(1, 0) + Header(1, 7, 0, 2) + "1.0 x" + megabyteLine + "\n",
       Thrown::Runtime,
       badLine + "6: \"1.0 x" + std::string(75, '7') + "... (1048581 characters)\" "},
      {"tab in an element card", Prelude(0, 1) + Header(2, 1, 3, 2) + "3 0 0\n1\t2\tz\n",
       Thrown::Runtime, badLine + "7: \"1\\x092\\x09z\" "},
  };
  for (const ErrorCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    try
    {
      Load(c.text);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST_F(PatranReaderTest, UnderflowingCoordinatesReadAsTheStreamReadsThem)
{
  // Node 2's card has a fourth value, which must be ignored without any message.
  const auto project = Load(Prelude(2, 0) + Node(1, "1e-400 -1e-400 1e-310") + Node(2, "0 0 0 5") +
                            Header(99, 0, 0, 1));
  ASSERT_EQ(project->nodes.size(), 2u);
  const CDenseMatrix& x = project->nodes[0]->coordinates;
  // 1e-400 is below the smallest subnormal and reads as 0; -1e-400 reads as negative zero; 1e-310
  // stays a subnormal.
  EXPECT_EQ(x(0, 0), 0.0);
  EXPECT_TRUE(std::signbit(x(1, 0)));
  EXPECT_EQ(x(2, 0), 1e-310);
  EXPECT_EQ(std::fpclassify(x(2, 0)), FP_SUBNORMAL);
  EXPECT_EQ(out.str(), "") << "a value beyond the three coordinates is ignored";
}

// A load that kept less than the summary announced says what is missing, beside the log line.
TEST_F(PatranReaderTest, MissingNodesAndElementsGiveWarnings)
{
  std::string eight;
  for (int id = 1; id <= 8; ++id)
  {
    eight += Node(id, "0 0 0");
  }
  // Every node packet here has the same length, since each ID is a single digit, so six eighths of
  // the text ends exactly after the sixth node.
  const std::string six = eight.substr(0, eight.size() / 8 * 6);
  struct Case
  {
    const char* name;
    std::string text;
    std::vector<std::string> warnings;
    std::string log;
  };
  const Case cases[] = {
      {"cut after 6 of 8 nodes",
       Prelude(8, 0) + six,
       {"Warning: read only 6 of 8 nodes; the file ends before the rest"},
       "- status of NTL : Read only 6  nodes, but expected  8 \n\n"},
      {"cut before the elements",
       Prelude(8, 2) + eight,
       {"Warning: read only 0 of 2 elements; the file ends before the rest"},
       "- status of NTL : Read only 0  elements, but expected  2 \n\n"},
      {"fewer than announced before the end packet",
       Prelude(8, 1) + six + Header(99, 0, 0, 1),
       {"Warning: read only 6 of 8 nodes; the file has no more before its end packet",
        "Warning: read only 0 of 1 elements; the file has no more before its end packet"},
       "- status of NTL : Read only 6  nodes, but expected  8 \n\n"
       "- status of NTL : Read only 0  elements, but expected  1 \n\n"},
      {"a bar left out",
       Prelude(8, 2) + eight + Element(1, 2, 0, "1 2", 2) + Element(2, 4, 0, "1 2 3 4", 4) +
           Header(99, 0, 0, 1),
       {"Warning: 1 element is left out, of a shape or node count this reader does not read: "
        "element 1, of shape 2 with 2 nodes (the file, line 29). Shapes 3, 4, 5 and 8 "
        "(triangle, quadrilateral, tetrahedron, hexahedron) of 3, 4, 4 and 8 nodes are read"},
       " element of NTL shape 2  not implemented \n"
       "- status of NTL : Read only 1  elements, but expected  2 \n\n"},
      {"more than announced",
       Prelude(6, 0) + eight + Header(99, 0, 0, 1),
       {},
       "- status of NTL : Read only 8  nodes, but expected  6 \n\n"},
      {"as announced", Prelude(8, 0) + eight, {}, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // out is cleared because each case compares the logger output exactly. The reader is kept so
    // that its warnings can be read after GetProject.
    out.str("");
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    std::istringstream in(c.text);
    reader->Read(in);
    std::unique_ptr<CFEMProject1> project(reader->GetProject());
    EXPECT_EQ(reader->GetWarnings(), c.warnings);
    EXPECT_EQ(out.str(), c.log);
  }
}

// An element left out is said whatever the summary card announces: a card of 0, or one that
// counts only the elements kept, says nothing of it.
TEST_F(PatranReaderTest, ElementsLeftOutAreWarnedOfWhateverTheSummarySays)
{
  std::string eight;
  for (int id = 1; id <= 8; ++id)
  {
    eight += Node(id, "0 0 0");
  }
  // The prelude and the eight nodes take lines 1 to 28: the elements begin at line 29.
  const std::string hex7 = Element(5, 8, 0, "1 2 3 4 5 6 7", 7);
  const std::string quad = Element(6, 4, 0, "1 2 3 4", 4);
  const std::string bar = Element(7, 2, 0, "1 2", 2);
  const std::string wedge = Element(8, 7, 0, "1 2 3 4 5 6", 6);
  const std::string shapes = ". Shapes 3, 4, 5 and 8 (triangle, quadrilateral, tetrahedron, "
                             "hexahedron) of 3, 4, 4 and 8 nodes are read";
  const std::string hex7Left = "Warning: 1 element is left out, of a shape or node count this "
                               "reader does not read: element 5, of shape 8 with 7 nodes (the "
                               "file, line 29)" +
                               shapes;
  struct Case
  {
    const char* name;
    std::string text;
    std::size_t kept;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a 7-node hexahedron, a summary of 0", Prelude(8, 0) + eight + hex7 + quad, 1, {hex7Left}},
      {"a summary that counts the kept", Prelude(8, 1) + eight + hex7 + quad, 1, {hex7Left}},
      {"a summary that counts the packets", Prelude(8, 2) + eight + hex7 + quad, 1, {hex7Left}},
      {"a wedge after a bar: the first named",
       Prelude(8, 1) + eight + quad + bar + wedge + Header(99, 0, 0, 1),
       1,
       {"Warning: 2 elements are left out, of a shape or node count this reader does not read; "
        "the first is element 7, of shape 2 with 2 nodes (the file, line 32)" +
        shapes}},
      {"left out, and the file cut short",
       Prelude(8, 4) + eight + quad + wedge,
       1,
       {"Warning: read only 2 of 4 elements; the file ends before the rest",
        "Warning: 1 element is left out, of a shape or node count this reader does not read: "
        "element 8, of shape 7 with 6 nodes (the file, line 32)" +
            shapes}},
      {"none left out", Prelude(8, 0) + eight + quad, 1, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    std::istringstream in(c.text);
    reader->Read(in);
    std::unique_ptr<CFEMProject1> project(reader->GetProject());
    EXPECT_EQ(project->elements.size(), c.kept);
    EXPECT_EQ(reader->GetWarnings(), c.warnings);
  }
}

// The example block with a wedge after its 16 hexahedra, as make_block.py writes it: the summary
// counts the hexahedra alone, and the wedge is said all the same.
TEST_F(PatranReaderTest, WedgeAmongHexahedraIsWarnedOf)
{
  const std::string path = DataDir + "block_wedge.out";
  std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
  reader->LoadFromFile(path);
  std::unique_ptr<CFEMProject1> project(reader->GetProject());
  // The 16 hexahedra are kept and the wedge is left out; a file read from disk is named by its
  // path, not by "the file".
  EXPECT_EQ(project->elements.size(), 16u);
  EXPECT_EQ(reader->GetWarnings(),
            std::vector<std::string>{
                "Warning: 1 element is left out, of a shape or node count this reader does not "
                "read: element 998, of shape 7 with 6 nodes (" +
                path +
                ", line 188). Shapes 3, 4, 5 and 8 (triangle, quadrilateral, tetrahedron, "
                "hexahedron) of 3, 4, 4 and 8 nodes are read"});
  EXPECT_EQ(out.str(), " element of NTL shape 7  not implemented \n");
}

TEST_F(PatranReaderTest, FilesThatCannotBeOpenedAreRefusedWithTheReason)
{
  // A file with all permissions removed; opening it fails only for a user other than root, hence
  // the check below.
  const std::string locked = (directory / "locked.out").string();
  {
    std::ofstream file(locked);
    file << Prelude(0, 0);
  }
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  struct Case
  {
    std::string path;
    std::string message;
  };
  // Each message is "Cannot open", the name and the system's reason for the failure.
  std::vector<Case> cases = {
      {"missing.out", "Cannot open missing.out: No such file or directory"},
      {directory.string(), "Cannot open " + directory.string() + ": Is a directory"},
  };
  // Root reads any file.
  if (geteuid() != 0)
  {
    cases.push_back({locked, "Cannot open " + locked + ": Permission denied"});
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    try
    {
      reader->LoadFromFile(c.path);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(e.what(), c.message);
    }
    // After a failed open, GetProject returns null instead of an empty project.
    EXPECT_EQ(reader->GetProject(), nullptr);
  }
}

// The log's name leads elsewhere than to a regular file: the load goes on, nothing is written
// there and a warning says why. Each case runs in a child that an alarm ends, so that a read
// blocked on the name fails the test in seconds instead of hanging it.
TEST_F(PatranReaderTest, LogThatCannotBeWrittenSafelyIsLeftAloneAndWarnedOf)
{
  struct Case
  {
    const char* name;
    // Puts something at "UnsupportedPkg.log"; may keep a descriptor open in fd.
    void (*make)(int& fd);
    std::string reason;
  };
  const Case cases[] = {
      {"link to a file",
       [](int&)
       {
         std::ofstream("target.txt") << "kept\n";
         symlink("target.txt", "UnsupportedPkg.log");
       },
       "it is a symbolic link, which is not followed"},
      {"link to nothing", [](int&) { symlink("created.txt", "UnsupportedPkg.log"); },
       "it is a symbolic link, which is not followed"},
      {"FIFO without a reader", [](int&) { mkfifo("UnsupportedPkg.log", 0600); },
       "it is a FIFO, not a regular file"},
      {"FIFO with a reader",
       [](int& fd)
       {
         mkfifo("UnsupportedPkg.log", 0600);
         // The read end is opened non-blocking so this open returns at once; the later read shows
         // whether the reader wrote anything into the FIFO.
         fd = open("UnsupportedPkg.log", O_RDONLY | O_NONBLOCK);
       },
       "it is a FIFO, not a regular file"},
      {"directory", [](int&) { std::filesystem::create_directory("UnsupportedPkg.log"); },
       "it is a directory, not a regular file"},
      {"file without write permission",
       [](int&)
       {
         std::ofstream("UnsupportedPkg.log") << "kept\n";
         chmod("UnsupportedPkg.log", 0444);
       },
       "Permission denied"},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Root writes any file.
    if (c.reason == "Permission denied" && geteuid() == 0)
    {
      continue;
    }
    const std::vector<std::string> warnings = {
        "Warning: the log UnsupportedPkg.log in the working directory was not written: " +
            c.reason + "; the packets of unsupported types are read past without a copy",
        "Warning: the file holds 1 packet of a type this reader does not read (6), at line 5; it "
        "was skipped"};
    // alarm ends a child that blocks on the log name with SIGALRM, which is not exit code 0, so
    // the test fails within seconds. Before exiting, the child puts the real stderr back so that
    // its fault text shows in the failure report. The error_code overload of remove_all does not
    // throw, so the child always reaches exit.
    EXPECT_EXIT(
        {
          alarm(10);
          int fd = -1;
          c.make(fd);
          std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
          std::istringstream in(Prelude(1, 0) + Header(6, 1, 0, 1) + "card\n" + Node(4, "1 2 3"));
          reader->Read(in);
          std::unique_ptr<CFEMProject1> project(reader->GetProject());
          std::string fault;
          char byte = 0;
          if (fd >= 0 && read(fd, &byte, 1) > 0)
          {
            fault += "the FIFO was written to; ";
          }
          if (std::filesystem::exists("target.txt") && FileText("target.txt") != "kept\n")
          {
            fault += "the linked file was written; ";
          }
          if (std::filesystem::exists("created.txt"))
          {
            fault += "the link was followed; ";
          }
          if (project->nodes.size() != 1)
          {
            fault += "the load did not go on; ";
          }
          for (const std::string& warning : reader->GetWarnings())
          {
            if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
            {
              fault += "unexpected: " + warning + "; ";
            }
          }
          if (reader->GetWarnings().size() != warnings.size())
          {
            fault += "not all warnings given; ";
          }
          std::cerr.rdbuf(savedErr);
          std::cerr << fault;
          std::filesystem::current_path(previous);
          std::error_code ignored;
          std::filesystem::remove_all(directory, ignored);
          std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(PatranReaderTest, SkippedPacketsAndMissingMaterialsAreWarnedOfWithTheirPlace)
{
  const std::string path = (directory / "skips.out").string();
  // A material packet of type 2, which is not read, with ID 5 and one constant.
  std::string material2 = Header(3, 5, 2, 1) + "1.0\n";
  std::ofstream(path) << Prelude(3, 3) + Header(6, 1, 0, 1) + "a\n" + Header(7, 2, 0, 0) +
                             Header(6, 3, 0, 0) + material2 + Triangle +
                             Element(2, 3, -4, "1 2 3", 3) + Element(3, 3, -5, "1 2 3", 3) +
                             Element(4, 3, -4, "1 2 3", 3) + Header(99, 0, 0, 1);
  std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
  reader->LoadFromFile(path);
  std::unique_ptr<CFEMProject1> project(reader->GetProject());
  // Elements without a material are still kept; only warnings report them.
  ASSERT_EQ(project->elements.size(), 4u);
  EXPECT_EQ(reader->GetWarnings(),
            (std::vector<std::string>{
                "Warning: 1 element names material 1, which no material packet gives (" + path +
                    ", line 20); it has no material",
                "Warning: 2 elements name material 4, which no material packet gives (" + path +
                    ", line 23); they have no material, the first at that line",
                "Warning: 1 element names material 5, whose material packet is of a type not read "
                "(only 1, isotropic, and 3, orthotropic, are) (" +
                    path + ", line 26); it has no material",
                "Warning: the file " + path +
                    " holds 3 packets of types this reader does not read (6, 7), the first at line "
                    "5; they were skipped and copied to UnsupportedPkg.log in the working "
                    "directory"}));
  // The status line of the logger stays as it was.
  EXPECT_NE(out.str().find("-status of NTL : There where unsupported package types :{6, 7, } \n"),
            std::string::npos);
}

TEST_F(PatranReaderTest, UnknownNodeIsNamedWithTheFileAndThePacketLine)
{
  // The space in the name checks that the path is quoted as written.
  const std::string path = (directory / "unknown node.out").string();
  std::ofstream(path) << Prelude(2, 1) + Node(101, "0 0 0") + Node(205, "1 0 0") +
                             Element(1, 3, 0, "101 205 99", 3);
  try
  {
    LoadFile(path);
    ADD_FAILURE() << "no exception";
  }
  catch (const std::invalid_argument& e)
  {
    EXPECT_EQ(std::string(e.what()), "sought key 99 not found in the  map: element 1 names node "
                                     "99, which no node packet gives (" +
                                         path + ", line 11)");
  }
}

} // namespace

// Expected refusal for one input: the text, "node" or "element", the repeated ID and the header
// lines of its first and second packet.
struct RepeatedIdCase
{
  const char* name;
  std::string text;
  // The ID and the lines of the two packets the refusal names.
  const char* kind;
  int id;
  int firstLine;
  int line;
};

// An ID given to two packets is refused with both packets' header lines, as the Gmsh reader
// refuses a number given twice; where several IDs repeat, the repeat met first in the file.
TEST_F(PatranReaderTest, IdGivenTwiceIsRefusedNamingBothLines)
{
  // The prelude takes lines 1 to 4 and each packet three lines, so the nth packet's header
  // stands at line 3n + 2.
  const std::string element7 = Element(7, 3, 0, "1 2 3", 3);
  const std::string element8 = Element(8, 3, 0, "1 2 3", 3);
  const RepeatedIdCase cases[] = {
      {"node given again after another",
       Prelude(3, 0) + Node(1, "0 0 0") + Node(2, "1 0 0") + Node(1, "0 1 0"), "node", 1, 5, 11},
      {"node given twice in a row", Prelude(2, 0) + Node(5, "0 0 0") + Node(5, "0 0 0"), "node", 5,
       5, 8},
      {"negative node ID", Prelude(2, 0) + Node(-4, "0 0 0") + Node(-4, "1 0 0"), "node", -4, 5, 8},
      {"element given twice", Prelude(3, 3) + TriangleNodes + element7 + element8 + element7,
       "element", 7, 14, 20},
      {"element given three times", Prelude(3, 3) + TriangleNodes + element8 + element8 + element8,
       "element", 8, 14, 17},
      {"the repeat met first, not the lower ID",
       Prelude(3, 4) + TriangleNodes + element7 + element8 + element8 + element7, "element", 8, 17,
       20},
      {"elements before their nodes", Prelude(3, 2) + element8 + element8 + TriangleNodes,
       "element", 8, 5, 8},
      {"element of a shape not read",
       Prelude(3, 2) + TriangleNodes + Element(9, 2, 0, "1 2", 2) + Element(9, 2, 0, "2 3", 2),
       "element", 9, 14, 17},
  };
  const std::string path = (directory / "repeated.out").string();
  for (const RepeatedIdCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. Each case overwrites it.
    std::ofstream(path) << c.text;
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    try
    {
      reader->LoadFromFile(path);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(std::string(e.what()),
                "The " + std::string(c.kind) + " number " + std::to_string(c.id) +
                    " is given twice in " + path + ": on line " + std::to_string(c.firstLine) +
                    " and on line " + std::to_string(c.line) + ". A mesh gives each " + c.kind +
                    " a number of its own; renumber one of the two, or delete the one that is "
                    "not meant.");
    }
    // A refused load hands over no project.
    EXPECT_EQ(reader->GetProject(), nullptr);
  }
}

// Nodes and elements are numbered apart: an element may have the ID of a node.
TEST_F(PatranReaderTest, NodeAndElementMayShareAnId)
{
  // IDs 1 and 2 serve both as nodes and as elements without any refusal.
  const std::unique_ptr<CFEMProject1> project = Load(
      Prelude(3, 2) + TriangleNodes + Element(1, 3, 0, "1 2 3", 3) + Element(2, 3, 0, "3 2 1", 3));
  ASSERT_EQ(project->nodes.size(), 3u);
  EXPECT_EQ(project->elements.size(), 2u);
}

// The example file, written in the fixed columns of the neutral format: a block of 4 x 2 x 2
// unit hexahedra of one steel, through property 1.
TEST_F(PatranReaderTest, ExampleBlockReadsAsItsScriptWroteIt)
{
  const std::unique_ptr<CFEMProject1> project = LoadFile(DataDir + "block_4x2x2.out");
  EXPECT_EQ(project->title, "Steel block of 4 x 2 x 2 hexahedra");
  // A 4 x 2 x 2 block has 5 x 3 x 3 = 45 corner nodes.
  ASSERT_EQ(project->nodes.size(), 45u);
  ASSERT_EQ(project->elements.size(), 16u);
  // Node ID 1 + i + 5 (j + 3 k) stands at (i, j, k).
  for (std::size_t n = 0; n < project->nodes.size(); ++n)
  {
    const CDenseMatrix& at = project->nodes[n]->coordinates;
    // Position n stands at (n % 5, n / 5 % 3, n / 15). For example, n = 23 gives (3, 1, 1).
    EXPECT_EQ(at(0, 0), double(n % 5)) << "node " << n;
    EXPECT_EQ(at(1, 0), double(n / 5 % 3)) << "node " << n;
    EXPECT_EQ(at(2, 0), double(n / 15)) << "node " << n;
  }
  // Each element spans one unit cube: its first node is its lowest corner, its seventh the
  // opposite one.
  for (CFiniteElement* element : project->elements)
  {
    ASSERT_EQ(element->nodes.size(), 8u);
    const CDenseMatrix& low = element->nodes[0]->coordinates;
    const CDenseMatrix& high = element->nodes[6]->coordinates;
    for (int axis = 0; axis < 3; ++axis)
    {
      // The seventh node minus the first is exactly one along each axis, so each element is a unit
      // cube.
      EXPECT_EQ(high(axis, 0) - low(axis, 0), 1.0);
    }
    double E = 0.0;
    double nu = 0.0;
    ASSERT_NE(element->material, nullptr);
    EXPECT_TRUE(element->material->GetConstant("E", E));
    EXPECT_TRUE(element->material->GetConstant("nu", nu));
    EXPECT_EQ(E, 2.1e11);
    EXPECT_EQ(nu, 0.3);
  }
  // Empty err shows that the steel packet gives all 96 constants.
  EXPECT_EQ(err.str(), "");
}

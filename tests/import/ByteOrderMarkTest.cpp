#include "import/ByteOrderMark.h"

#include "fe/CDenseMatrix.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FileText.h"
#include "tests/support/FileTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// What a load made, in enough detail to tell two loads apart: counts, title and every node.
std::string Loaded(const std::string& path, int fileType)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(fileType));
  CoutCapture quiet;
  LoadModelFile(*creator, path, fileType);
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  std::ostringstream out;
  out << project->title << "|" << project->nodes.size() << " nodes|" << project->elements.size()
      << " elements|" << project->materials.size() << " materials";
  for (const CNode* node : project->nodes)
  {
    out << "|" << node->coordinates(0, 0) << "," << node->coordinates(1, 0) << ","
        << node->coordinates(2, 0);
  }
  return out.str();
}

struct MarkedFile
{
  const char* file;
  int fileType;
};

void PrintTo(const MarkedFile& c, std::ostream* out)
{
  *out << c.file;
}

class ByteOrderMarkRead : public testing::TestWithParam<MarkedFile>
{
};

// A model saved by an editor that begins it with a byte-order mark loads as the file without it,
// in each reader.
TEST_P(ByteOrderMarkRead, LoadsAsWithoutIt)
{
  const std::string text = FileText(std::string(KORVAN_TEST_DATA) + "/" + GetParam().file);
  ASSERT_FALSE(text.empty());
  const FileTree tree;
  tree.Write("plain", text);
  tree.Write("marked", std::string(ByteOrderMark) + text);
  const std::string plain = Loaded(tree.Root() + "/plain", GetParam().fileType);
  EXPECT_EQ(Loaded(tree.Root() + "/marked", GetParam().fileType), plain);
}

INSTANTIATE_TEST_SUITE_P(EachReader, ByteOrderMarkRead,
                         testing::Values(MarkedFile{"native/cube_uniaxial.txt", NativeFileType},
                                         MarkedFile{"gmsh/hex_box.msh", GmshFileType},
                                         MarkedFile{"patran/block_4x2x2.out", PatranFileType}));

// Only the whole mark is taken; bytes that merely begin like it stay for the reader to quote.
TEST(ByteOrderMarkSkip, TakesTheWholeMarkAlone)
{
  const struct
  {
    std::string text;
    std::string left;
  } cases[] = {
      {"\xEF\xBB\xBFtitle", "title"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBBtitle", "\xEF\xBBtitle"},
      {"\xEFtitle", "\xEFtitle"},
      {"title\xEF\xBB\xBF", "title\xEF\xBB\xBF"},
      {"", ""},
  };
  for (const auto& c : cases)
  {
    std::istringstream in(c.text);
    SkipByteOrderMark(in);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              c.left);
    EXPECT_EQ(WithoutByteOrderMark(c.text), c.left);
  }
}
} // namespace

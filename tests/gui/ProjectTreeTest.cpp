/*
 * Tests the project tree panel and its item model. Each fixture test builds a 27-node, 8-element
 * block with three materials and gives it to the panel. It then reads the model's header, branch
 * rows, node, element and material rows, the line echoed when a row becomes current, and the
 * material editor that appears for material rows. The project member is declared before the panel,
 * so it is destroyed after the panel, which reads the project in place (the node-edit test relies
 * on that). The last test routes the item-model tester's warnings through a counting message
 * handler.
 */
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "gui/QtFEMProjModel.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/QtMaterialEditor.h"
#include "gui/VirtualTreeItem.h"
#include "tests/support/CoutCapture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A 2 x 2 x 2 block of hexahedra with spacing 0.5: 27 nodes numbered in x-fastest order and 8
// elements, plus the materials the test asks for.
std::unique_ptr<CFEMProject1> MakeBlockProject(const std::string& title = "block")
{
  auto project = std::make_unique<CFEMProject1>();
  project->title = title;
  // k runs outermost and i innermost, so a node's index is i + 3j + 9k. For example, index 5 is
  // i=2, j=1, k=0 at [1,0.5,0], the row the tests read.
  for (unsigned k = 0; k < 3; ++k)
  {
    for (unsigned j = 0; j < 3; ++j)
    {
      for (unsigned i = 0; i < 3; ++i)
      {
        CDenseMatrix x(3, 1);
        x(0, 0) = 0.5 * i;
        x(1, 0) = 0.5 * j;
        x(2, 0) = 0.5 * k;
        auto* node = new CNode(x);
        // Numbers follow push order from 0, so each node's number equals its index in
        // project->nodes.
        node->number = static_cast<unsigned>(project->nodes.size());
        project->nodes.push_back(node);
      }
    }
  }
  // A single family is shared by all eight elements; the tree shows its name, Lagrange3D_8, in
  // each element row.
  CShapeFunctions* family = CShapeFunctionsFactory::Create("Lagrange3D_8");
  project->shapeFunctions.push_back(family);
  // Uses the same x-fastest numbering as the node loops, so at(i,j,k) is the node placed at 0.5
  // times (i,j,k).
  auto at = [&](unsigned i, unsigned j, unsigned k) { return project->nodes[i + 3 * j + 9 * k]; };
  for (unsigned k = 0; k < 2; ++k)
  {
    for (unsigned j = 0; j < 2; ++j)
    {
      for (unsigned i = 0; i < 2; ++i)
      {
        // Bottom face counterclockwise, then the top face above it. Element 0 gets
        // {0,1,4,3,9,10,13,12}. Element 7 (i=j=k=1) gets 13,14,17,16, and the same plus 9 for its
        // top face: 22,23,26,25.
        std::vector<CNode*> nodes = {
            at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
            at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
        project->elements.push_back(new CFiniteElementIsoparametricSolid(nodes, family));
      }
    }
  }
  return project;
}

CDenseMatrix MakeAnisotropicMatrix()
{
  CDenseMatrix D(6, 6);
  for (unsigned r = 0; r < 6; ++r)
  {
    for (unsigned c = 0; c < 6; ++c)
    {
      // Entry (r,c) is 10r + c + 0.5, so row 3 begins 30.5, 31.5. The material rows expect these
      // first two entries of each row.
      D(r, c) = 10.0 * r + c + 0.5;
    }
  }
  return D;
}

// Three materials whose names sort differently by bytes than by letters.
void AddThreeMaterials(CFEMProject1& project)
{
  // Uppercase B sorts before lowercase a and b by bytes, so the expected order is B_wood, a_aniso,
  // b_steel, though by letters a_aniso would come first.
  project.materials["b_steel"] = new CMaterialSolidIsotropic(2.1e11, 0.3);
  project.materials["B_wood"] =
      new CMaterialSolidOrthotropic(1.1e10, 5e8, 4.5e8, 0.41, 0.33, 0.37, 7e8, 5.5e7, 6e8);
  project.materials["a_aniso"] = new CMaterialSolidAnisotropic(MakeAnisotropicMatrix());
}

QStringList RowTexts(const QAbstractItemModel& model, const QModelIndex& parent, int row)
{
  // Display texts of columns 0 and 1 of one row under parent. This is the pair every row check
  // compares.
  return {model.index(row, 0, parent).data().toString(),
          model.index(row, 1, parent).data().toString()};
}

class ProjectTreeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    project = MakeBlockProject();
    AddThreeMaterials(*project);
    // The model exists only once a project is set; it is fetched after SetProject, so the model
    // pointer always belongs to the current project.
    panel.SetProject(project.get());
    model = panel.GetModel();
    ASSERT_NE(model, nullptr);
  }

  QModelIndex Top(int row) const { return model->index(row, 0); }

  // Makes the row current and returns the line it echoed.
  std::string MakeCurrent(const QModelIndex& index)
  {
    CoutCapture capture;
    // Changing the current index drives the panel's reaction to the new row; the capture collects
    // whatever it writes to standard output.
    panel.GetTreeView()->selectionModel()->setCurrentIndex(index,
                                                           QItemSelectionModel::ClearAndSelect);
    return capture.Text();
  }

  std::unique_ptr<CFEMProject1> project;
  QtFEMProjPanel panel;
  QtFEMProjModel* model = nullptr;
};

int TopRowCount(const QTreeView& view)
{
  // Zero when the view has no model, as before any project and after SetProject(nullptr).
  return view.model() != nullptr ? view.model()->rowCount() : 0;
}

TEST(ProjectPanelTest, EmptyWithoutProjectAndAfterNullProject)
{
  QtFEMProjPanel panel;
  EXPECT_EQ(panel.GetModel(), nullptr);
  EXPECT_EQ(TopRowCount(*panel.GetTreeView()), 0);

  auto project = MakeBlockProject();
  panel.SetProject(project.get());
  // Three top rows: Nodes, Elements and Materials.
  EXPECT_EQ(TopRowCount(*panel.GetTreeView()), 3);
  panel.SetProject(nullptr);
  EXPECT_EQ(panel.GetModel(), nullptr);
  EXPECT_EQ(TopRowCount(*panel.GetTreeView()), 0);
}

TEST(ProjectPanelTest, SplitterHoldsTreeThenEditorFrame)
{
  QtFEMProjPanel panel;
  EXPECT_EQ(panel.parent(), nullptr);
  EXPECT_EQ(panel.orientation(), Qt::Vertical);
  ASSERT_EQ(panel.count(), 2);
  EXPECT_EQ(panel.widget(0), panel.GetTreeView());
  EXPECT_STREQ(panel.widget(1)->metaObject()->className(), "QFrame");
  EXPECT_EQ(panel.contentsMargins(), QMargins(1, 1, 1, 1));
  EXPECT_EQ(panel.GetMaterialEditor(), nullptr);
}

TEST_F(ProjectTreeTest, HeaderReadsDataAndSummary)
{
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Data");
  // A vertical section reads the same text as the horizontal one, so the header text depends only
  // on the section number. Section 2 has no text.
  EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), "Summary");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "");
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "");
  EXPECT_EQ(model->columnCount(), 2);
}

// Shown, the tree's header has a height and draws the two texts; only the display role
// carries a text, which the header would otherwise take for its size hint.
TEST_F(ProjectTreeTest, ShownHeaderIsVisibleAndReadsItsTexts)
{
  panel.resize(300, 300);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QHeaderView* header = panel.GetTreeView()->header();
  EXPECT_TRUE(header->isVisible());
  EXPECT_GT(header->height(), 0);
  EXPECT_GE(header->height(), header->fontMetrics().height());

  struct SectionCase
  {
    int section;
    QString text;
  };
  const SectionCase sections[] = {{0, "Data"}, {1, "Summary"}};
  for (const SectionCase& c : sections)
  {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(header->model()->headerData(c.section, Qt::Horizontal).toString(), c.text);
    EXPECT_FALSE(header->isSectionHidden(c.section));
    EXPECT_GT(header->sectionSize(c.section), 0);
    // The size hint must fit the text itself, which holds only because the model returns nothing
    // for the size-hint role.
    EXPECT_GE(header->sectionSizeHint(c.section), header->fontMetrics().horizontalAdvance(c.text));
    for (int role : {Qt::SizeHintRole, Qt::DecorationRole, Qt::ToolTipRole, Qt::FontRole})
    {
      EXPECT_FALSE(model->headerData(c.section, Qt::Horizontal, role).isValid()) << "role " << role;
    }
  }
  const QImage image = panel.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(image.save("ProjectTree_header.png"));
}

TEST_F(ProjectTreeTest, TopRowsShowBranchesAndCounts)
{
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(RowTexts(*model, QModelIndex(), 0), QStringList({"Nodes", "27"}));
  EXPECT_EQ(RowTexts(*model, QModelIndex(), 1), QStringList({"Elements", "8"}));
  // The label keeps its trailing colon and space; the echo test below shows it as "Materials:  :
  // 3".
  EXPECT_EQ(RowTexts(*model, QModelIndex(), 2), QStringList({"Materials: ", "3"}));
  EXPECT_EQ(model->rowCount(Top(0)), 27);
  EXPECT_EQ(model->rowCount(Top(1)), 8);
  EXPECT_EQ(model->rowCount(Top(2)), 3);
  // Only the display role has data; an edit role read gives an invalid variant.
  EXPECT_FALSE(model->data(Top(0), Qt::EditRole).isValid());
  EXPECT_FALSE(model->index(-1, 0).isValid());
  EXPECT_FALSE(model->parent(Top(1)).isValid());
  // Rows hang below the first column only.
  EXPECT_EQ(model->rowCount(model->index(0, 1)), 0);
  EXPECT_FALSE(model->index(0, 0, model->index(0, 1)).isValid());
}

TEST_F(ProjectTreeTest, PlainRowsShowNodesAndElements)
{
  EXPECT_EQ(RowTexts(*model, Top(0), 5), QStringList({"5", "[1,0.5,0]"}));
  EXPECT_EQ(RowTexts(*model, Top(0), 26), QStringList({"26", "[1,1,1]"}));
  EXPECT_EQ(RowTexts(*model, Top(1), 0), QStringList({"0", "Lagrange3D_8 {0,1,4,3,9,10,13,12}"}));
  EXPECT_EQ(RowTexts(*model, Top(1), 7),
            QStringList({"7", "Lagrange3D_8 {13,14,17,16,22,23,26,25}"}));
  EXPECT_EQ(model->rowCount(model->index(5, 0, Top(0))), 0);
  const QModelIndex node = model->index(5, 1, Top(0));
  EXPECT_EQ(model->parent(node), Top(0));
}

TEST_F(ProjectTreeTest, NodeTextFollowsTheProjectInPlace)
{
  // Editing a node after SetProject shows up at once with no reset, so row texts are read from the
  // project on each call. 4000000000 checks that numbers print unsigned.
  project->nodes[5]->coordinates(2, 0) = -2.25;
  project->nodes[5]->number = 4000000000u;
  EXPECT_EQ(RowTexts(*model, Top(0), 5), QStringList({"4000000000", "[1,0.5,-2.25]"}));
}

TEST_F(ProjectTreeTest, MaterialsInByteOrderWithTypeNames)
{
  const QModelIndex materials = Top(2);
  EXPECT_EQ(RowTexts(*model, materials, 0), QStringList({"B_wood", "SolidOrthotropic"}));
  // The expected type name is spelled SolidAnizotropic, as the model returns it.
  EXPECT_EQ(RowTexts(*model, materials, 1), QStringList({"a_aniso", "SolidAnizotropic"}));
  EXPECT_EQ(RowTexts(*model, materials, 2), QStringList({"b_steel", "SolidIsotropic"}));
}

struct MaterialRowsCase
{
  int materialRow;
  std::vector<QStringList> rows;
};

TEST_F(ProjectTreeTest, MaterialRowsShowConstantsOrMatrix)
{
  // Isotropic shows E and nu, orthotropic its nine constants in a fixed order, and anisotropic six
  // rows holding the first two entries of each matrix row.
  const std::vector<MaterialRowsCase> cases = {
      {2, {{"E", "2.1e+11"}, {"nu", "0.3"}}},
      {0,
       {{"Ex", "1.1e+10"},
        {"Ey", "5e+08"},
        {"Ez", "4.5e+08"},
        {"nuxy", "0.41"},
        {"nuyz", "0.33"},
        {"nuxz", "0.37"},
        {"Gxy", "7e+08"},
        {"Gyz", "5.5e+07"},
        {"Gxz", "6e+08"}}},
      {1,
       {{"0.5", "1.5"},
        {"10.5", "11.5"},
        {"20.5", "21.5"},
        {"30.5", "31.5"},
        {"40.5", "41.5"},
        {"50.5", "51.5"}}},
  };
  for (const MaterialRowsCase& c : cases)
  {
    SCOPED_TRACE(c.materialRow);
    const QModelIndex material = model->index(c.materialRow, 0, Top(2));
    ASSERT_EQ(model->rowCount(material), static_cast<int>(c.rows.size()));
    for (int r = 0; r < static_cast<int>(c.rows.size()); ++r)
    {
      EXPECT_EQ(RowTexts(*model, material, r), c.rows[r]) << "row " << r;
      EXPECT_EQ(model->rowCount(model->index(r, 0, material)), 0);
    }
  }
}

TEST(ProjectTreeItemsTest, ConstantLookupStopsAtFirstMissingName)
{
  CMaterialSolidOrthotropic material(1, 2, 3, 0.1, 0.2, 0.3, 4, 5, 6);
  // nuyz is the fifth name in the order, so only the four before it appear: lookup stops at the
  // first missing name even though Gxy and the others remain.
  material.constants.erase("nuyz");
  MaterialItem item(&material, "m", nullptr);
  ASSERT_EQ(item.RowCount(), 4);
  EXPECT_EQ(item.Data(3, 0), "nuxy");
  EXPECT_EQ(item.Data(3, 1), "0.1");
  // Row 4 is past the four shown, so it reads as empty text rather than a constant.
  EXPECT_EQ(item.Data(4, 0), "");
}

TEST(ProjectTreeItemsTest, ItemsKnowRowsColumnsAndParents)
{
  auto project = MakeBlockProject("cube");
  project->materials["m"] = new CMaterialSolidIsotropic(1.0, 0.25);
  RootFemProjItem root(project.get());
  EXPECT_EQ(root.Summary(0), "cube");
  EXPECT_EQ(root.Summary(1), "");
  EXPECT_EQ(root.RowCount(), 3);
  EXPECT_EQ(root.Data(3, 0), "");
  EXPECT_EQ(root.Data(-1, 1), "");
  // Node rows have four columns; element and material rows have two.
  const int expectedColumns[] = {4, 2, 2};
  for (int row = 0; row < 3; ++row)
  {
    VirtualTreeItem* child = root.Child(row);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetRow(), row);
    EXPECT_EQ(child->GetParent(), &root);
    EXPECT_EQ(child->ColumnCount(), expectedColumns[row]);
    EXPECT_EQ(root.ChildRowCount(row), child->RowCount());
  }
  // Nodes have no child items, while the Materials branch does.
  EXPECT_EQ(root.Child(0)->Child(0), nullptr);
  EXPECT_EQ(root.Child(2)->Child(0)->GetRow(), 0);

  const std::string text = root.ToString();
  // rfind with position 0 tests for a prefix; the text after "this = " is an address and differs
  // on each run.
  EXPECT_EQ(text.rfind(" Type : TreeItem ,{Name = KorvanProject, Parent = 0, row in parent = 0, "
                       "children count = 3, this = ",
                       0),
            0u)
      << text;
  EXPECT_EQ(
      root.Child(1)->ToString().rfind(
          "{Name = Elements, Parent = KorvanProject, row in parent = 1, children count = 8", 0),
      0u);
}

TEST_F(ProjectTreeTest, CurrentRowIsEchoedOnStandardOutput)
{
  struct EchoCase
  {
    QModelIndex index;
    std::string line;
  };
  const QModelIndex steel = model->index(2, 0, Top(2));
  // Each line is "column 0 : column 1" of the row, whichever column is made current; the column-1
  // element index echoes like column 0 would.
  const std::vector<EchoCase> cases = {
      {Top(0), "Nodes : 27\n"},
      {model->index(5, 0, Top(0)), "5 : [1,0.5,0]\n"},
      {model->index(0, 1, Top(1)), "0 : Lagrange3D_8 {0,1,4,3,9,10,13,12}\n"},
      {Top(2), "Materials:  : 3\n"},
      {steel, "b_steel : SolidIsotropic\n"},
      {model->index(1, 1, steel), "nu : 0.3\n"},
  };
  for (const EchoCase& c : cases)
  {
    EXPECT_EQ(MakeCurrent(c.index), c.line);
  }
}

TEST_F(ProjectTreeTest, MaterialRowShowsEditorOtherRowsHideIt)
{
  EXPECT_EQ(panel.GetMaterialEditor(), nullptr);
  MakeCurrent(Top(1));
  EXPECT_EQ(panel.GetMaterialEditor(), nullptr);

  const QModelIndex wood = model->index(0, 0, Top(2));
  MakeCurrent(wood);
  QtMaterialEditor* editor = panel.GetMaterialEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isHidden());
  QStringList names;
  for (int i = 0; i < editor->GetNamesBox()->count(); ++i)
  {
    names << editor->GetNamesBox()->itemText(i);
  }
  EXPECT_EQ(names, QStringList({"B_wood", "a_aniso", "b_steel"}));

  // A constant row under wood, the Materials branch, the Nodes branch and a column-1 node row.
  // Each must hide the editor but keep the same object.
  const QModelIndex others[] = {model->index(3, 0, wood), Top(2), Top(0),
                                model->index(2, 1, Top(0))};
  for (const QModelIndex& other : others)
  {
    MakeCurrent(wood);
    EXPECT_FALSE(editor->isHidden());
    MakeCurrent(other);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(panel.GetMaterialEditor(), editor);
  }
}

TEST_F(ProjectTreeTest, NewProjectReplacesTreeAndKeepsEditorUntilRowChanges)
{
  MakeCurrent(model->index(1, 0, Top(2)));
  QtMaterialEditor* editor = panel.GetMaterialEditor();
  ASSERT_NE(editor, nullptr);

  auto second = MakeBlockProject("second");
  second->materials["z_only"] = new CMaterialSolidIsotropic(5.0, 0.1);
  {
    CoutCapture capture;
    // Setting a project echoes nothing and leaves the editor as it was, still listing the three
    // old names.
    panel.SetProject(second.get());
    EXPECT_EQ(capture.Text(), "");
  }
  QtFEMProjModel* secondModel = panel.GetModel();
  ASSERT_NE(secondModel, nullptr);
  EXPECT_EQ(RowTexts(*secondModel, QModelIndex(), 2), QStringList({"Materials: ", "1"}));
  EXPECT_EQ(RowTexts(*secondModel, secondModel->index(2, 0), 0),
            QStringList({"z_only", "SolidIsotropic"}));
  EXPECT_FALSE(editor->isHidden());
  EXPECT_EQ(editor->GetNamesBox()->count(), 3);

  // Called directly, not through MakeCurrent, so its echo is not captured. Making a material of
  // the new project current refills the names box with its one material.
  panel.GetTreeView()->selectionModel()->setCurrentIndex(
      secondModel->index(0, 0, secondModel->index(2, 0)), QItemSelectionModel::ClearAndSelect);
  ASSERT_EQ(editor->GetNamesBox()->count(), 1);
  EXPECT_EQ(editor->GetNamesBox()->itemText(0), "z_only");
}

TEST_F(ProjectTreeTest, EmptyMaterialMapShowsZeroAndNoRows)
{
  auto bare = MakeBlockProject();
  panel.SetProject(bare.get());
  QtFEMProjModel* bareModel = panel.GetModel();
  EXPECT_EQ(RowTexts(*bareModel, QModelIndex(), 2), QStringList({"Materials: ", "0"}));
  // An empty material map still gives the Materials row, with count 0 and no children.
  EXPECT_EQ(bareModel->rowCount(bareModel->index(2, 0)), 0);
}

int modelTesterWarnings = 0;
QtMessageHandler previousHandler = nullptr;

void CountModelTesterWarnings(QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
  // Counts only the tester's own category and prints it to stderr; every other message goes on to
  // the handler that was installed before.
  if (context.category != nullptr && std::string(context.category) == "qt.modeltest")
  {
    ++modelTesterWarnings;
    std::cerr << message.toStdString() << std::endl;
    return;
  }
  previousHandler(type, context, message);
}

TEST_F(ProjectTreeTest, ModelPassesItemModelTester)
{
  modelTesterWarnings = 0;
  previousHandler = qInstallMessageHandler(CountModelTesterWarnings);
  {
    // Warning mode reports problems as log messages rather than failing at once. expandAll makes
    // the view visit every row while the tester watches, and the tester is destroyed before the
    // handler is restored.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    panel.GetTreeView()->expandAll();
  }
  qInstallMessageHandler(previousHandler);
  EXPECT_EQ(modelTesterWarnings, 0);
}

} // namespace

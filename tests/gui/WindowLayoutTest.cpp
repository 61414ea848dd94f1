// The main window's docks at the window sizes a user may give it: no dock's title lies over
// another dock's widgets, every widget of a dock lies inside that dock, and the project tree
// keeps most of its panel while the material editor shows.
#include "gui/QtFEMProjModel.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/QtMaterialEditor.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/gui/TestWindow.h"
#include "tests/support/CoutCapture.h"

#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QRect>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

struct WindowSize
{
  const char* name;
  int width;
  int height;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
  *out << size.name;
}

std::string Describe(const QWidget* widget)
{
  return std::string(widget->metaObject()->className()) + " \"" +
         widget->objectName().toStdString() + "\"";
}

std::string Describe(const QRect& r)
{
  return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
         std::to_string(r.width()) + " x " + std::to_string(r.height()) + ")";
}

// A widget's whole rectangle in the window's coordinates, clipped by nothing.
QRect InWindow(const QWidget* widget, const QWidget* window)
{
  return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The part of a widget its ancestors below `top` let it draw, in the window's coordinates:
// what a scroll area's viewport hides does not count, what `top` itself would cut off does.
QRect ShownBelow(const QWidget* widget, const QWidget* top, const QWidget* window)
{
  QRect shown = InWindow(widget, window);
  for (const QWidget* ancestor = widget->parentWidget(); ancestor != nullptr && ancestor != top;
       ancestor = ancestor->parentWidget())
  {
    shown &= InWindow(ancestor, window);
  }
  return shown;
}

// The strip at the top of a dock where its title bar is drawn.
QRect TitleBar(const QDockWidget* dock, const QWidget* window)
{
  const QRect dockRect = InWindow(dock, window);
  const int top = dock->widget() != nullptr && dock->widget()->isVisible()
                      ? dock->widget()->mapTo(window, QPoint(0, 0)).y()
                      : dockRect.top() + dock->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QRect(dockRect.left(), dockRect.top(), dockRect.width(), top - dockRect.top());
}

// The visible widgets inside a dock that draw something of their own: those without visible
// child widgets (a scroll area's viewport counts as its scroll area).
std::vector<QWidget*> VisibleLeaves(QWidget* root)
{
  std::vector<QWidget*> leaves;
  for (QWidget* child : root->findChildren<QWidget*>())
  {
    if (!child->isVisibleTo(root) || child->isWindow())
    {
      continue;
    }
    bool hasVisibleChild = false;
    for (QWidget* grandChild : child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
      hasVisibleChild =
          hasVisibleChild || (grandChild->isVisibleTo(root) && !grandChild->isWindow());
    }
    if (!hasVisibleChild)
    {
      leaves.push_back(child);
    }
  }
  return leaves;
}

class WindowLayoutTest : public ::testing::TestWithParam<WindowSize>
{
protected:
  void SetUp() override
  {
    const WindowSize& size = GetParam();
    window = std::make_unique<TestWindow>();
    // Held at the size as a screen of that size would hold it: a window manager does not let a
    // window grow past the screen to meet its layout's minimum.
    window->setFixedSize(size.width, size.height);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    {
      CoutCapture quiet;
      window->loadFemData(QFile::encodeName(DataDir + "/native/cube_uniaxial.txt").constData(), 0);
    }
    QApplication::processEvents();
  }

  // Makes the first material current, which shows the material editor below the tree.
  QModelIndex ShowMaterialEditor()
  {
    QtFEMProjPanel* panel = window->GetProjectPanel();
    QtFEMProjModel* model = panel->GetModel();
    const QModelIndex materials = model->index(2, 0);
    panel->GetTreeView()->expand(materials);
    const QModelIndex steel = model->index(0, 0, materials);
    {
      CoutCapture quiet;
      panel->GetTreeView()->selectionModel()->setCurrentIndex(steel,
                                                              QItemSelectionModel::ClearAndSelect);
    }
    // The docks settle over a few rounds of layout requests.
    QTest::qWait(50);
    return steel;
  }

  void ExpectNoDockOverlaps()
  {
    const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
    ASSERT_EQ(docks.size(), 3);
    EXPECT_EQ(window->size(), QSize(GetParam().width, GetParam().height));
    const QSize needed = window->minimumSizeHint();
    EXPECT_LE(needed.width(), GetParam().width);
    EXPECT_LE(needed.height(), GetParam().height) << "the docks need more than the window has";
    for (QDockWidget* dock : docks)
    {
      SCOPED_TRACE(dock->windowTitle().toStdString());
      ASSERT_TRUE(dock->isVisible());
      const QRect dockRect = InWindow(dock, window.get());
      EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(dockRect)) << Describe(dockRect);
      EXPECT_GT(TitleBar(dock, window.get()).height(), 0);
      if (dock->widget() == nullptr)
      {
        continue;
      }
      for (QWidget* leaf : VisibleLeaves(dock))
      {
        const QRect leafRect = ShownBelow(leaf, dock, window.get());
        if (leafRect.isEmpty())
        {
          continue;
        }
        EXPECT_TRUE(dockRect.contains(leafRect))
            << Describe(leaf) << " " << Describe(leafRect) << " spills out of the dock "
            << Describe(dockRect);
        for (QDockWidget* other : docks)
        {
          if (other == dock)
          {
            continue;
          }
          const QRect title = TitleBar(other, window.get());
          EXPECT_FALSE(title.intersects(leafRect))
              << Describe(leaf) << " " << Describe(leafRect) << " lies under the title of "
              << other->windowTitle().toStdString() << " " << Describe(title);
        }
      }
    }
  }

  void SaveScreenshot(const std::string& what)
  {
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const std::string name = std::string("WindowLayout_") + GetParam().name + "_" + what + ".png";
    EXPECT_TRUE(image.save(QString::fromStdString(name)));
  }

  std::unique_ptr<TestWindow> window;
};

TEST_P(WindowLayoutTest, DocksDoNotOverlap)
{
  ExpectNoDockOverlaps();
  SaveScreenshot("loaded");
}

TEST_P(WindowLayoutTest, DocksDoNotOverlapWithTheMaterialEditor)
{
  ShowMaterialEditor();
  ASSERT_NE(window->GetProjectPanel()->GetMaterialEditor(), nullptr);
  ASSERT_TRUE(window->GetProjectPanel()->GetMaterialEditor()->isVisible());
  ExpectNoDockOverlaps();
  SaveScreenshot("material_editor");
}

TEST_P(WindowLayoutTest, TreeKeepsMostOfThePanelAndTheCurrentRowWithTheEditor)
{
  const QModelIndex current = ShowMaterialEditor();
  QtFEMProjPanel* panel = window->GetProjectPanel();
  QTreeView* tree = panel->GetTreeView();
  EXPECT_GT(tree->height(), panel->height() / 2)
      << "tree " << tree->height() << " of " << panel->height();
  const QRect row = tree->visualRect(current);
  EXPECT_TRUE(tree->viewport()->rect().contains(row))
      << "current row " << Describe(row) << " in " << Describe(tree->viewport()->rect());
  EXPECT_TRUE(tree->header()->isVisible());
  EXPECT_GT(tree->header()->height(), 0);

  // Another row hides the editor, and its height goes back to the tree.
  {
    CoutCapture quiet;
    tree->selectionModel()->setCurrentIndex(panel->GetModel()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect);
  }
  QTest::qWait(50);
  EXPECT_TRUE(panel->GetMaterialEditor()->isHidden());
  EXPECT_GT(tree->height(), panel->height() * 9 / 10)
      << "tree " << tree->height() << " of " << panel->height();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLayoutTest,
                         ::testing::Values(WindowSize{"800x600", 800, 600},
                                           WindowSize{"1024x768", 1024, 768},
                                           WindowSize{"1280x1024", 1280, 1024}),
                         [](const ::testing::TestParamInfo<WindowSize>& info)
                         { return std::string(info.param.name); });

} // namespace

/*
 * Helpers for the window tests. ChooseFile, CancelDialog and ReadBox build handlers that a
 * ModalDriver calls, in order, on each modal widget opened while RunAction triggers a menu action
 * found by its text. DrawnShare and ChangedShare sample grabbed pictures on a grid. A pixel counts
 * when its colour is more than a small distance from the view's background, or from the other
 * picture's pixel.
 */
#include "tests/gui/WindowTestSupport.h"

#include "gui/MyFileDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <fstream>

ModalDriver::Handler ChooseFile(const QString& path, int fileTypeIndex, QString* filter)
{
  // The lambda captures by value, so `path` and `fileTypeIndex` are copied. `filter`, if given,
  // must still exist when the dialog opens.
  return [=](QWidget* modal)
  {
    auto* dialog = qobject_cast<MyFileDialog*>(modal);
    // In this void lambda, a failing ASSERT only leaves the handler; the message names the modal's
    // actual class.
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    // The filter is read before the type box is changed, so it is the one the dialog offered on
    // its own.
    if (filter != nullptr)
    {
      *filter = dialog->selectedNameFilter();
    }
    if (fileTypeIndex != KeepFileType)
    {
      dialog->GetFileTypeBox()->setCurrentIndex(fileTypeIndex);
    }
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    // The dialog is the window's own and is used again: a file chosen before in the same folder
    // is still selected in its views, and a selection change (the folder's rows arrive from a
    // thread) would write that name over the one typed below.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
    {
      if (view->selectionModel() != nullptr)
      {
        view->selectionModel()->clear();
      }
    }
    // Typed in as a user would: selectFile leaves a focused name field alone.
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(file.fileName());
    static_cast<QDialog*>(dialog)->accept();
  };
}

ModalDriver::Handler CancelDialog()
{
  return [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); };
}

ModalDriver::Handler ReadBox(BoxSeen* seen, const BoxShots& shots)
{
  return [=](QWidget* modal)
  {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    seen->title = box->windowTitle();
    // Zero-width spaces only let the box wrap a long word; what it says is the rest.
    seen->text = box->text().remove(QChar(0x200B));
    seen->wrapped = box->text().contains(QChar(0x200B));
    seen->icon = box->icon();
    seen->format = box->textFormat();
    // The frame geometry includes the window decoration, so tests can check where and how large
    // the box appeared.
    seen->frame = box->frameGeometry();
    if (!shots.box.isEmpty())
    {
      EXPECT_TRUE(box->grab().toImage().save(shots.box)) << shots.box.toStdString();
    }
    if (!shots.behind.isEmpty())
    {
      // Without a window the whole primary screen is grabbed, which also shows anything lying
      // outside the window.
      const QPixmap behind = shots.window != nullptr
                                 ? shots.window->grab()
                                 : QGuiApplication::primaryScreen()->grabWindow(0);
      EXPECT_TRUE(behind.save(shots.behind)) << shots.behind.toStdString();
    }
    box->accept();
  };
}

// The text must match exactly, '&' mnemonics included (for example "&Load Molecules"); the first
// matching child action is returned.
QAction* FindAction(const QWidget* window, const QString& text)
{
  for (QAction* action : window->findChildren<QAction*>())
  {
    if (action->text() == text)
    {
      return action;
    }
  }
  return nullptr;
}

int RunAction(const QWidget* window, const QString& text,
              std::vector<ModalDriver::Handler> handlers)
{
  QAction* action = FindAction(window, text);
  EXPECT_NE(action, nullptr) << text.toStdString();
  if (action == nullptr)
  {
    return -1;
  }
  // The driver exists before the trigger, so it is ready to answer modal widgets that open during
  // the trigger call.
  ModalDriver driver(std::move(handlers));
  action->trigger();
  QApplication::processEvents();
  // Done is checked after the event round and fails if any handler was left unused.
  EXPECT_TRUE(driver.Done());
  return driver.Unexpected();
}

namespace
{
bool Near(const QColor& a, const QColor& b)
{
  // The check is the sum of the absolute RGB differences, ignoring alpha. For example,
  // (128,179,204) against (132,183,208) gives 4+4+4 = 12, which still counts as near.
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <=
         12;
}
} // namespace

bool IsBackground(const QColor& colour)
{
  return Near(colour, QColor(128, 179, 204));
}

double DrawnShare(QWidget* vtkWidget)
{
  const QImage image = vtkWidget->grab().toImage();
  int drawn = 0;
  int samples = 0;
  // Every 8th pixel in each direction is sampled: an 800x600 picture gives 100x75 = 7500 samples.
  // An empty picture gives 0.
  for (int y = 0; y < image.height(); y += 8)
  {
    for (int x = 0; x < image.width(); x += 8)
    {
      drawn += !IsBackground(image.pixelColor(x, y));
      ++samples;
    }
  }
  return samples ? double(drawn) / samples : 0.0;
}

double ChangedShare(const QImage& before, const QImage& after)
{
  if (before.size() != after.size())
  {
    // Pictures of different sizes count as entirely changed.
    return 1.0;
  }
  int changed = 0;
  int samples = 0;
  // The step of 4 samples sixteen times as densely as DrawnShare, so thin lines such as arrows are
  // less likely to be missed.
  for (int y = 0; y < before.height(); y += 4)
  {
    for (int x = 0; x < before.width(); x += 4)
    {
      changed += !Near(before.pixelColor(x, y), after.pixelColor(x, y));
      ++samples;
    }
  }
  return samples ? double(changed) / samples : 0.0;
}

void WriteText(const QString& path, const std::string& text)
{
  // Binary mode writes "\n" as it is, on every platform.
  std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
  out << text;
}

#pragma once

#include "tests/gui/ModalDriver.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QColor;
class QImage;
class QWidget;

// A main window of type Window over the whole screen, with a scratch folder for files.
template <class Window, class Base = ::testing::Test> class WindowTest : public Base
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scratch.isValid());
    window = std::make_unique<Window>();
    // Nothing enlarges a maximised window without a window manager.
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  QTemporaryDir scratch;
  std::unique_ptr<Window> window;
};

// The file dialog's file type index for "leave the type the dialog offers".
constexpr int KeepFileType = -1;

// Answers the file dialog with the file, typed in as a user would, of the given type; the
// filter the dialog offered goes to `filter` when given.
ModalDriver::Handler ChooseFile(const QString& path, int fileTypeIndex = KeepFileType,
                                QString* filter = nullptr);

ModalDriver::Handler CancelDialog();

// What a message box showed, and where.
struct BoxSeen
{
  QString title;
  // Without the zero-width spaces that let a long word wrap.
  QString text;
  bool wrapped = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  QRect frame;
};

// Where ReadBox saves pictures: the box as FILE (none when empty), and behind it `window` as
// WINDOWFILE, or the whole screen when `window` is null (none when empty).
struct BoxShots
{
  QString box;
  QString behind;
  QWidget* window = nullptr;
};

// Reads the box into `seen`, saves the pictures asked for, and closes it.
ModalDriver::Handler ReadBox(BoxSeen* seen, const BoxShots& shots = {});

// The window's action with the text, or null.
QAction* FindAction(const QWidget* window, const QString& text);

// Triggers the window's action with the text, its modal widgets answered in order by the
// handlers; the modal widgets no handler was left for, or -1 when there is no such action.
int RunAction(const QWidget* window, const QString& text,
              std::vector<ModalDriver::Handler> handlers);

// Whether the colour is the VTK view's background, within rounding.
bool IsBackground(const QColor& colour);

// Share of sampled pixels of the widget that are not the VTK view's background.
double DrawnShare(QWidget* vtkWidget);

// Share of sampled pixels that differ between two pictures by more than rounding; 1 when their
// sizes differ.
double ChangedShare(const QImage& before, const QImage& after);

void WriteText(const QString& path, const std::string& text);

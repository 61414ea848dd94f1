#include "fe/CMatrixArena.h"
#include "gui/CommandLineArgument.h"
#include "gui/cKorvanVtkWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

int main(int argc, char** argv)
{
  CMatrixArena::Initialize();
  KeepCommandLineArgument(argc, argv);
  // The VTK widget needs its surface format before the application exists.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  cKorvanVtkWindow window;
  // Without a window manager (a virtual X server) nothing enlarges a maximised window.
  window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  window.showMaximized();
  return application.exec();
}

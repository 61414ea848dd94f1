#pragma once

#include "gui/cKorvanVtkWindow.h"

// The main window with the operations the menu reaches only through a dialog, and the view
// refresh, open to the tests.
class TestWindow : public cKorvanVtkWindow
{
public:
  using cKorvanVtkWindow::loadFemData;
  using cKorvanVtkWindow::loadMolecularData;
  using cKorvanVtkWindow::solve;
  using cKorvanVtkWindow::UpdateModelView;
};

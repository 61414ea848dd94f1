#include <cstring>
#include <memory>

#include <QApplication>
#include <QLocale>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <gtest/gtest.h>

#include "fe/CMatrixArena.h"

namespace
{
bool IsListingOnly(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
    {
      return true;
    }
  }
  return false;
}
} // namespace

// The widgets under test need one QApplication for the whole run. Test discovery lists the
// tests at build time without a display, so no application is created just for listing.
int main(int argc, char** argv)
{
  // Looked for before gtest takes its own flags out of argv.
  const bool listingOnly = IsListingOnly(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (listingOnly)
  {
    return RUN_ALL_TESTS();
  }

  CMatrixArena::Initialize();
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  auto app = std::make_unique<QApplication>(argc, argv);
  // Spin-box texts are compared as written ("2.50"), whatever the machine's language.
  QLocale::setDefault(QLocale::c());
  const int result = RUN_ALL_TESTS();
  app.reset();
  return result;
}

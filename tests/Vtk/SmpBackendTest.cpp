#include <gtest/gtest.h>

#include <vtkSMP.h>
#include <vtkSMPTools.h>

#include <cstdlib>
#include <string>

// The ThreadSanitizer run names an instrumented backend in VTK_SMP_BACKEND_IN_USE; if VTK kept
// its default instead, the threaded filters would run unwatched and the run prove nothing.
TEST(SmpBackend, RunsTheBackendNamedInTheEnvironment)
{
  const char* named = std::getenv("VTK_SMP_BACKEND_IN_USE");
  const std::string expected = named ? named : VTK_SMP_BACKEND;
  EXPECT_EQ(std::string(vtkSMPTools::GetBackend()), expected);
}

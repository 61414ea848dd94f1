#include "Vtk/Filters/SizeTuples.h"

#include <new>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

namespace
{

// A double array whose allocations fail as a VTK built with VTK_DONT_THROW_BAD_ALLOC lets them
// fail: the array stays as it was and nothing is thrown. The VTK here throws std::bad_alloc
// itself, so only such an array shows what SizeTuples adds.
class SilentlyFailingArray : public vtkDoubleArray
{
public:
  static SilentlyFailingArray* New();
  vtkTypeMacro(SilentlyFailingArray, vtkDoubleArray);

  void SetNumberOfTuples(vtkIdType) override {}

protected:
  SilentlyFailingArray() = default;
  ~SilentlyFailingArray() override = default;
};

vtkStandardNewMacro(SilentlyFailingArray);

struct SizeCase
{
  const char* name;
  bool silentFailure;
  vtkIdType tuples;
  bool throws;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
  *os << c.name;
}

class SizeTuplesTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(SizeTuplesTest, GivesTheTuplesOrThrows)
{
  const SizeCase& c = GetParam();
  vtkSmartPointer<vtkDoubleArray> array =
      c.silentFailure
          ? vtkSmartPointer<vtkDoubleArray>(vtkSmartPointer<SilentlyFailingArray>::New())
          : vtkSmartPointer<vtkDoubleArray>::New();
  array->SetNumberOfComponents(3);
  if (c.throws)
  {
    EXPECT_THROW(SizeTuples(array, c.tuples), std::bad_alloc);
    EXPECT_EQ(array->GetNumberOfTuples(), 0);
  }
  else
  {
    EXPECT_NO_THROW(SizeTuples(array, c.tuples));
    EXPECT_EQ(array->GetNumberOfTuples(), c.tuples);
  }
}

INSTANTIATE_TEST_SUITE_P(Arrays, SizeTuplesTest,
                         ::testing::Values(SizeCase{"Sized", false, 1000, false},
                                           SizeCase{"SizedToNone", false, 0, false},
                                           SizeCase{"SilentFailure", true, 1000, true},
                                           // Nothing to allocate, so nothing failed.
                                           SizeCase{"SilentFailureOfNone", true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

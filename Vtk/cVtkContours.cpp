#include "Vtk/cVtkContours.h"

#include <vtkContourFilter.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>

#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/ContourValues.h"
#include "Vtk/Filters/cVtkLinearContourFilter.h"

cVtkContours::cVtkContours(int count, const double* range)
    : cVtkSimpleObject<vtkPolyDataMapper>(vtkNew<vtkPolyDataMapper>().GetPointer())
{
  ContourFilter = vtkSmartPointer<cVtkLinearContourFilter>::New();
  Mapper->SetScalarVisibility(1);
  Mapper->SetUseLookupTableScalarRange(1);
  SetRange(count, range);
  ConnectAlgorithms(ContourFilter, Mapper);
}

cVtkContours::~cVtkContours()
{
  ContourFilter = nullptr;
}

vtkAlgorithm* cVtkContours::GetInput()
{
  return ContourFilter;
}

void cVtkContours::SetRange(int count, const double* range)
{
  const std::vector<double> values = ContourValues(count, range[0], range[1]);
  ContourFilter->SetNumberOfContours(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    ContourFilter->SetValue(static_cast<int>(i), values[i]);
  }
}

vtkContourFilter* cVtkContours::GetContourFilter() const
{
  return ContourFilter;
}

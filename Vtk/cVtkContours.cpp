/*
 * Builds a contour filter that feeds a polygon mapper, which colours by point scalars over its
 * lookup table's range; SetRange resets the filter's contour values.
 */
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
  // Reads range[0] and range[1], so range must point to two doubles.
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
  SetContourValues(ContourFilter.Get(), count, range[0], range[1]);
}

vtkContourFilter* cVtkContours::GetContourFilter() const
{
  return ContourFilter;
}

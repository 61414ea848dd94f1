/*
 * Steps an index over a shared Gauss point set and reads the current point and weight from the
 * set's vectors.
 */
#include "fe/CIntegrator.h"

#include "fe/CIntegrationManager.h"

CIntegrator::CIntegrator(CSetOfGaussPoints* set)
    : numberOfPoints(set->GetNumberOfPoints()), set(set)
{
}

bool CIntegrator::Next()
{
  // Incrementing before the test puts a fresh integrator, at index -1, on point 0 after its first
  // Next.
  ++index;
  return index < numberOfPoints;
}

CDenseMatrix CIntegrator::GetPoint() const
{
  return set->GetPoints()[index];
}

double CIntegrator::GetWeight() const
{
  return set->GetWeights()[index];
}

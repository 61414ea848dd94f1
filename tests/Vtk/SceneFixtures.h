#pragma once

#include "fe/CDenseMatrix.h"
#include "fe/CFiniteElement.h"

// An element that is not isoparametric, so the grid has no cell type for it.
class NotIsoparametricElement : public CFiniteElement
{
public:
  using CFiniteElement::CFiniteElement;
  void GetStiffnessMatrix(CDenseMatrix&) const override {}
  void CreateDOFs() override {}
  void GetGaussPointResults(CDenseMatrix&) const override {}
  void GetStress(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetStrain(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetLocalCoords(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetGlobalCoords(const CDenseMatrix&, CDenseMatrix&) const override {}
  void GetDisplacement(const CDenseMatrix&, CDenseMatrix&) const override {}
};

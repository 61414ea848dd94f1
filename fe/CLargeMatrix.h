#pragma once

#include "fe/CTimer.h"

#include <cstdint>
#include <string>
#include <vector>

class CDenseMatrix;

// Interface of the large symmetric matrix of an equation: its profile is built element by
// element, values are assembled, fixed degrees of freedom are held by a penalty, and the matrix
// decomposes itself and solves with right-hand sides.
class CLargeMatrix
{
public:
  CLargeMatrix() = default;
  CLargeMatrix(const CLargeMatrix&) = delete;
  CLargeMatrix& operator=(const CLargeMatrix&) = delete;

  virtual void Load(const std::string& fileName);
  virtual void Save(const std::string& fileName);
  virtual void AddScaled(double factor, const CLargeMatrix& other) = 0;
  virtual bool Decompose() = 0;
  virtual bool Solve(const CDenseMatrix& rhs, CDenseMatrix& solution) = 0;
  virtual void CopyValues(const CLargeMatrix& other) = 0;
  virtual void FixDOF(int i) = 0;
  virtual void AddElementMatrix(const std::vector<int>& equations, const CDenseMatrix& ke) = 0;
  virtual void ComputePenalty() = 0;
  virtual bool Allocate() = 0;
  virtual void CopyStructure(const CLargeMatrix& other) = 0;
  virtual bool SetSize(unsigned size) = 0;
  // Same effect as the reference form.
  virtual void CopyValues(const CLargeMatrix* other) = 0;
  virtual void Free() = 0;
  virtual void Zero() = 0;
  virtual void AddElementProfile(const std::vector<int>& equations) = 0;
  // Same effect as the reference form.
  virtual void AddScaled(double factor, const CLargeMatrix* other) = 0;
  virtual void AddColumnTimes(double* y, int column, double factor) = 0;
  virtual void Multiply(const CDenseMatrix& x, CDenseMatrix& y) = 0;
  virtual void DumpText() = 0;
  virtual void Reserved(int);
  virtual ~CLargeMatrix() = default;

  unsigned GetSize() const { return n; }
  std::int32_t GetNNZ() const { return nnz; }
  double GetPenalty() const { return penalty; }
  const CTimer& GetDecompositionTimer() const { return decompositionTimer; }
  const CTimer& GetSolutionTimer() const { return solutionTimer; }
  const CTimer& GetSpareTimer() const { return spareTimer; }
  // Wall-clock seconds of the last successful decomposition and solution: beside the timers,
  // whose processor clock sums the time of all threads.
  double GetDecompositionWallSeconds() const { return decompositionWallSeconds; }
  double GetSolutionWallSeconds() const { return solutionWallSeconds; }

protected:
  CTimer decompositionTimer;
  CTimer solutionTimer;
  CTimer spareTimer;
  double decompositionWallSeconds = 0.0;
  double solutionWallSeconds = 0.0;
  std::int32_t nnz = 0;
  unsigned n = 0;
  double penalty = 0.0;
};

#pragma once

#include "fe/CLargeMatrix.h"
#include "fe/CProfileAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

// Symmetric matrix stored by its upper profile: column j keeps heights[j] values, from the
// diagonal upward (entry k of column j is a(j - k, j)), the columns one after another in one
// heap array. Everything but the decomposition lives here.
class CSkyLineMatrix : public CLargeMatrix
{
public:
  CSkyLineMatrix() = default;
  ~CSkyLineMatrix() override;

  // Throws std::runtime_error naming the file when it is missing, short or inconsistent; the
  // matrix is then left empty.
  void Load(const std::string& fileName) override;
  void Save(const std::string& fileName) override;
  void AddScaled(double factor, const CLargeMatrix& other) override;
  bool Solve(const CDenseMatrix& rhs, CDenseMatrix& solution) override;
  void CopyValues(const CLargeMatrix& other) override;
  void FixDOF(int i) override;
  void AddElementMatrix(const std::vector<int>& equations, const CDenseMatrix& ke) override;
  void ComputePenalty() override;
  // Throws CFEException, before allocating, when the profile exceeds a signed 32-bit count.
  bool Allocate() override;
  void CopyStructure(const CLargeMatrix& other) override;
  bool SetSize(unsigned size) override;
  void CopyValues(const CLargeMatrix* other) override;
  void Free() override;
  void Zero() override;
  void AddElementProfile(const std::vector<int>& equations) override;
  void AddScaled(double factor, const CLargeMatrix* other) override;
  void AddColumnTimes(double* y, int column, double factor) override;
  void Multiply(const CDenseMatrix& x, CDenseMatrix& y) override;
  // Appends the matrix to "k.txt" in the working directory.
  void DumpText() override;
  void Reserved(int) override;

  const std::vector<std::uint32_t>& GetHeights() const { return heights; }
  const std::vector<std::int32_t>& GetRowExtents() const { return rowExtents; }
  const std::vector<double>& GetSpare() const { return spare; }
  using ProfileValues = std::vector<double, CProfileAllocator<double>>;
  const ProfileValues& GetValues() const { return values; }
  // Stored part of column j, diagonal first; valid once allocated.
  const double* GetColumn(unsigned j) const { return columns[j]; }
  // a(r, c) of the full symmetric matrix: 0 outside the profile.
  double GetEntry(unsigned r, unsigned c) const;
  // Writable stored a(r, c), r <= c inside the profile; the caller keeps to the profile.
  double& At(unsigned r, unsigned c) { return columns[c][c - r]; }

protected:
  void ComputeRowExtents();
  void BackSubstitute(double* x) const;
  void RequireSameStructure(const CLargeMatrix& other) const;

  std::vector<std::uint32_t> heights;
  std::vector<std::int32_t> rowExtents;
  std::vector<double*> columns;
  std::vector<double> spare;
  ProfileValues values;
};

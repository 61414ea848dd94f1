#pragma once

#include <cstdint>

// Column-major matrix of doubles whose numbers live in the process-wide CMatrixArena.
// The arena keeps the address of `data` beside the numbers and rewrites it when it compacts,
// so a matrix holding storage is never relocated bitwise: copy and move construction always
// register the new object's own `data` field with the arena. The address returned by Data()
// is valid only until the next matrix allocation anywhere in the program.
class CDenseMatrix
{
public:
  CDenseMatrix() = default;
  CDenseMatrix(unsigned rows, unsigned cols);
  CDenseMatrix(const CDenseMatrix& other);
  CDenseMatrix(CDenseMatrix&& other) noexcept;
  CDenseMatrix& operator=(const CDenseMatrix& other);
  CDenseMatrix& operator=(CDenseMatrix&& other) noexcept;
  ~CDenseMatrix();

  // Sets the shape and zeroes every entry; takes new storage only when the entry count grows.
  // Throws std::length_error (matrix unchanged) when rows x cols exceeds what one arena entry
  // can count; on std::bad_alloc the matrix is left empty (0 x 0, no storage).
  void Resize(unsigned rows, unsigned cols);
  void Free();

  unsigned Length() const { return rows > cols ? rows : cols; }
  void Fill(double x);
  double Distance(const CDenseMatrix& other) const;
  double Norm() const;
  double Determinant() const;
  // Gauss-Jordan inversion in place with partial pivoting, any size; stops silently on a pivot
  // below 1e-20. Non-square and empty matrices are left unchanged.
  void Invert();

  unsigned Rows() const { return rows; }
  unsigned Cols() const { return cols; }
  std::uint64_t Size() const { return std::uint64_t(rows) * cols; }
  double* Data() { return data; }
  const double* Data() const { return data; }

  double& operator()(unsigned i, unsigned j) { return data[i + std::uint64_t(j) * rows]; }
  double operator()(unsigned i, unsigned j) const { return data[i + std::uint64_t(j) * rows]; }
  // Entry in storage order (a vector's i-th component).
  double& operator[](std::uint64_t i) { return data[i]; }
  double operator[](std::uint64_t i) const { return data[i]; }

private:
  // Resize without zeroing: the entries hold whatever the storage held.
  void Reshape(unsigned newRows, unsigned newCols);

  unsigned rows = 0;
  unsigned cols = 0;
  double* data = nullptr;
};

CDenseMatrix MatrixProduct(const CDenseMatrix& a, const CDenseMatrix& b);
CDenseMatrix MatrixDifference(const CDenseMatrix& a, const CDenseMatrix& b);
CDenseMatrix MatrixScale(double x, const CDenseMatrix& a);
CDenseMatrix Transpose(const CDenseMatrix& a);

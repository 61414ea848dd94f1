#pragma once

#include "fe/CDenseMatrix.h"

#include <vector>

// Integration points and weights of one rule on an element's reference domain. Type 0 is the
// tensor product of the `order`-point Gauss-Legendre rule in `dimension` directions; type 1 is
// the one-point rule of the reference simplex. Coordinates beyond the dimension are 0.
class CSetOfGaussPoints
{
public:
  CSetOfGaussPoints(int type, int dimension, int order);
  virtual ~CSetOfGaussPoints();

  const std::vector<CDenseMatrix>& GetPoints() const { return points; }
  const std::vector<double>& GetWeights() const { return weights; }
  int GetDimension() const { return dimension; }
  int GetOrder() const { return order; }
  int GetNumberOfPoints() const { return numberOfPoints; }
  int GetType() const { return type; }

private:
  void BuildTensorProduct();
  void BuildSimplexPoint();

  std::vector<CDenseMatrix> points;
  std::vector<double> weights;
  int dimension = 0;
  int order = 0;
  int numberOfPoints = 0;
  int type = 0;
};

// Odometer over all combinations of `numberOfDigits` digits in 0 .. base - 1; digit 0 changes
// fastest. Reset, then each Next gives the following combination.
class CNCounter
{
public:
  CNCounter(int numberOfDigits, int base);
  virtual ~CNCounter() = default;

  void Reset();
  bool Next();

  int GetNumberOfDigits() const { return numberOfDigits; }
  int GetBase() const { return base; }
  int GetNumberOfCombinations() const { return numberOfCombinations; }
  int GetIndex() const { return index; }
  int GetDigit(int i) const { return digits[i]; }
  const std::vector<int>& GetDigits() const { return digits; }

private:
  int numberOfDigits = 0;
  int base = 0;
  int numberOfCombinations = 1;
  int index = -1;
  std::vector<int> digits;
};

// Hands out the process-wide Gauss point sets. The Gauss-Legendre table it reads (orders 1 to
// 12 on [-1, 1]) is filled from program start; constructing a manager writes it again.
class CIntegrationManager
{
public:
  CIntegrationManager();
  virtual ~CIntegrationManager() = default;

  // The shared set for (type, dimension, order), built on the first request; never null and
  // never to be deleted by the caller.
  static CSetOfGaussPoints* GetGaussPoints(int type, int dimension, int order);
  // The cached set for this request, or null when none has been built.
  static CSetOfGaussPoints* FindGaussPoints(int type, int dimension, int order);

  // Table entries of the `order`-point rule; 0 for slots beyond the rule and orders 13 to 20.
  static double GetAbscissa(int order, int slot);
  static double GetWeight(int order, int slot);
};

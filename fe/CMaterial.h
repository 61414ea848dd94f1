#pragma once

#include "fe/CDenseMatrix.h"

#include <map>
#include <string>

// An elastic material: its 6 x 6 elasticity matrix D, relating strains to stresses in the order
// xx, yy, zz, xy, yz, zx with engineering shear strains, and the named constants D is made from.
// Elements read D and the project tree reads the constants directly.
class CMaterial
{
public:
  CMaterial();
  virtual ~CMaterial() = default;

  // Recomputes D from the named constants.
  virtual void ComputeElasticityMatrix() = 0;

  // Looks key up without changing the map; leaves value untouched when the key is absent.
  bool GetConstant(const std::string& key, double& value) const;

  CDenseMatrix D;
  std::map<std::string, double> constants;

protected:
  // The constant under key; a missing key reads as 0 and is entered with that value.
  double ReadConstant(const std::string& key);
};

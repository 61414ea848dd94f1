/*
 * D starts as a zeroed 1 x 1 matrix until a subclass computes it; constants are looked up by name.
 */
#include "fe/CMaterial.h"

CMaterial::CMaterial() : D(1, 1)
{
  D.Fill(0.0);
}

bool CMaterial::GetConstant(const std::string& key, double& value) const
{
  const auto found = constants.find(key);
  if (found == constants.end())
    return false;
  value = found->second;
  return true;
}

double CMaterial::ReadConstant(const std::string& key)
{
  // operator[] enters a zero for a missing key, so this lookup cannot be const.
  return constants[key];
}

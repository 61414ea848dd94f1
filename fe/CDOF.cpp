/*
 * Gives each of the three displacement directions its kind number, 0 for x to 2 for z, and the
 * words a native file uses to prescribe or to load it.
 */
#include "fe/CDOF.h"

CDOF::CDOF(int kind) : kind(kind) {}

CDOF::~CDOF() = default;

CDOF_Ux::CDOF_Ux() : CDOF(0) {}
const char* CDOF_Ux::GetName() const
{
  return "ux";
}
const char* CDOF_Ux::GetForceName() const
{
  return "Px";
}

CDOF_Uy::CDOF_Uy() : CDOF(1) {}
const char* CDOF_Uy::GetName() const
{
  return "uy";
}
const char* CDOF_Uy::GetForceName() const
{
  return "Py";
}

CDOF_Uz::CDOF_Uz() : CDOF(2) {}
const char* CDOF_Uz::GetName() const
{
  return "uz";
}
const char* CDOF_Uz::GetForceName() const
{
  return "Pz";
}

#pragma once

// One displacement degree of freedom of a node. The reader, the equation and the FE source
// read and write the fields directly.
class CDOF
{
public:
  explicit CDOF(int kind);
  CDOF(const CDOF&) = delete;
  CDOF& operator=(const CDOF&) = delete;

  // The word that prescribes this displacement in a native file ("ux", "uy", "uz").
  virtual const char* GetName() const = 0;
  // The word that loads this direction in a native file ("Px", "Py", "Pz").
  virtual const char* GetForceName() const = 0;
  virtual ~CDOF();

  // The prescribed displacement when fixed, else the load.
  double value = 0.0;
  double solution = 0.0;
  bool fixed = false;
  // 0 ux, 1 uy, 2 uz.
  int kind;
  // Position in the equation's global DOF list.
  int equationNumber = 0;
};

class CDOF_Ux : public CDOF
{
public:
  CDOF_Ux();
  const char* GetName() const override;
  const char* GetForceName() const override;
};

class CDOF_Uy : public CDOF
{
public:
  CDOF_Uy();
  const char* GetName() const override;
  const char* GetForceName() const override;
};

class CDOF_Uz : public CDOF
{
public:
  CDOF_Uz();
  const char* GetName() const override;
  const char* GetForceName() const override;
};

#pragma once

#include "fe/CDenseMatrix.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One record of the atom-type file. The five values are kept as read; nothing interprets them.
class CAtomType
{
public:
  std::string name = "unknown";
  std::string symbol = "un";
  std::uint32_t id = 0;
  std::array<double, 5> values = {0.0, 0.0, 0.0, 0.0, 0.0};
};

// An atom placed in a model. Its type belongs to the molecular structure's table.
class CAtom
{
public:
  CAtom(CAtomType* type, const CDenseMatrix& position);
  CAtom(const CAtom&) = delete;
  CAtom& operator=(const CAtom&) = delete;
  virtual ~CAtom();

  CAtomType* type;
  // A 3 x 1 copy of the position given.
  CDenseMatrix position;
};

// The atom types of a project, read from a text file when the structure is built, and the
// atoms placed in the model.
class CMolecularStructure
{
public:
  // Reads the atom-type file of that name; a missing or malformed file is not reported (the
  // types read before the first unreadable field are kept). A name that stands for something
  // other than a readable file (a FIFO, a device) is not opened; why is kept in typeFileRefusal.
  explicit CMolecularStructure(const std::string& fileName);
  CMolecularStructure(const CMolecularStructure&) = delete;
  CMolecularStructure& operator=(const CMolecularStructure&) = delete;
  // Deletes every atom and every type.
  virtual ~CMolecularStructure();

  // A new atom of the type stored under exactly this symbol, or null (no atom added) when
  // there is no such type.
  CAtom* AddAtom(const std::string& symbol, const CDenseMatrix& position);

  // The type stored under exactly this symbol, or null. Never adds an entry to the table.
  CAtomType* FindAtomType(const std::string& symbol) const;

  // Owned, keyed and ordered by symbol (byte-wise, case-sensitive).
  std::map<std::string, CAtomType*> types;
  // Owned, in the order they were added.
  std::vector<CAtom*> atoms;
  // Whether a file of the name was there, and why it was not read ("Cannot open atoms.dat:
  // Not a regular file"); empty when it was read or is missing.
  bool typeFileFound = false;
  std::string typeFileRefusal;

private:
  void ReadAtomTypes(const std::string& fileName);
};

#include "fe/CMolecularStructure.h"

#include "fe/InputFile.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>

CAtom::CAtom(CAtomType* type, const CDenseMatrix& position) : type(type), position(position) {}

CAtom::~CAtom() = default;

CMolecularStructure::CMolecularStructure(const std::string& fileName)
{
  ReadAtomTypes(fileName);
}

CMolecularStructure::~CMolecularStructure()
{
  for (CAtom* atom : atoms)
    delete atom;
  for (auto& entry : types)
    delete entry.second;
}

CAtom* CMolecularStructure::AddAtom(const std::string& symbol, const CDenseMatrix& position)
{
  // A null entry (only possible if someone stored one directly) counts as no type, so that
  // every atom has a type.
  CAtomType* type = FindAtomType(symbol);
  if (type == nullptr)
    return nullptr;
  atoms.push_back(new CAtom(type, position));
  return atoms.back();
}

CAtomType* CMolecularStructure::FindAtomType(const std::string& symbol) const
{
  auto it = types.find(symbol);
  return it == types.end() ? nullptr : it->second;
}

void CMolecularStructure::ReadAtomTypes(const std::string& fileName)
{
  // A project is made for every model read, so a FIFO of this name would hang every load: the
  // shared open check refuses what is not a regular file instead of blocking on it.
  struct stat status
  {
  };
  if (::stat(fileName.c_str(), &status) != 0 && errno == ENOENT)
  {
    return;
  }
  typeFileFound = true;
  std::ifstream in;
  try
  {
    in = OpenInputFile(fileName);
  }
  catch (const std::runtime_error& refusal)
  {
    typeFileRefusal = refusal.what();
    return;
  }
  CAtomType record;
  while (!in.eof())
  {
    // A field that cannot be read, or the end of the file inside a record, drops the record in
    // progress and ends reading. White space of any kind (CR included) separates fields.
    if (!(in >> record.id) || !(in >> record.symbol))
      break;
    bool valuesRead = true;
    for (double& v : record.values)
      if (!(in >> v))
      {
        valuesRead = false;
        break;
      }
    if (!valuesRead || !(in >> record.name))
      break;
    // A later record of a symbol replaces the stored type, which is deleted.
    CAtomType*& slot = types[record.symbol];
    delete slot;
    slot = new CAtomType(record);
  }
}

#include "import/baseMolecularModel.h"

namespace GLW
{

void baseMolecularModel::Draw() {}

baseMolecularModel::~baseMolecularModel() = default;

bool baseMolecularModel::Read(std::istream& in)
{
  while (!in.fail() && !in.bad())
  {
    // The index is read only to be dropped: files number their atoms, but nothing relies on it.
    unsigned long index = 0;
    atom record;
    if (!(in >> index >> record.x >> record.y))
      break;
    atoms.push_back(record);
  }
  return in.eof() && !in.bad();
}

} // namespace GLW

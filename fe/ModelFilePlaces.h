#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMaterial;

// Where a model file gave what a failed solve must point at, so that the solve's message can
// name the lines to change. The native reader fills it; a model built in code leaves it empty.
struct CModelFilePlaces
{
  // A value given to DOFs: "Pz" and -0.25 at line 28, a support when it fixes them.
  struct Value
  {
    std::string name;
    double value = 0.0;
    bool support = false;
    std::uint64_t line = 0;
  };

  // How the messages name the file ("the file cube.txt"); empty when nothing is known.
  std::string file;
  // The one material assignment as written ("steel assignto 0-10"), its material and its line.
  std::string assignment;
  std::string assignedMaterial;
  std::uint64_t assignmentLine = 0;
  // The values in file order; a later one may overwrite an earlier one on the same DOF.
  std::vector<Value> values;
  // The name and line of each material of the model.
  std::map<const CMaterial*, std::pair<std::string, std::uint64_t>> materials;
};

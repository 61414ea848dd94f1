#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CDOF;

// The loads and supports that a native file's commands put on DOFs, the gdof and the ndof
// sections alike. A DOF holds one value, its prescribed displacement when fixed and else its
// load, and a later command of the same kind replaces an earlier one. A support holds against
// a load in either order of the lines: a load on a fixed DOF would move the support, so it is
// not taken, and a later support replaces a load as it replaces anything earlier. Either way a
// load that is not 0 has no part in the solve, which the command's warning says, naming the
// load's line and the support's.
class DOFConditions
{
public:
  // `file` names the file in the warnings ("the file cube.txt").
  explicit DOFConditions(std::string file);

  // Starts a command: as written ("Pz -0.25", "loaded 5"), its line, whether it fixes.
  void Begin(const std::string& text, std::uint64_t line, bool support, double value);

  // The command's value on one DOF.
  void Apply(CDOF& dof);

  // Ends the command: the warning of the loads that it and the supports keep from the solve,
  // or an empty text.
  std::string End();

private:
  struct Command
  {
    std::string text;
    std::uint64_t line = 0;
    bool support = false;
    double value = 0.0;
  };

  // The last support on each DOF and the load that is not 0 it holds, by equation number: the
  // index of the command plus 1, 0 for none.
  struct Given
  {
    std::uint32_t support = 0;
    std::uint32_t load = 0;
  };

  Given& Of(const CDOF& dof);
  void Clash(const CDOF& dof, std::uint32_t other);

  std::string file;
  std::vector<Command> commands;
  std::vector<Given> given;
  // Of the current command: how many DOFs a support keeps a load from, the first of them, and
  // the other commands of these clashes.
  std::uint64_t clashes = 0;
  std::string firstDOF;
  std::set<std::uint32_t> others;
};

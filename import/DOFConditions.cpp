/*
 * Tracks the loads and supports that commands put on DOFs and builds one warning per command.
 * Calls must run Begin, then Apply for each DOF, then End. Given persists across commands, so a
 * later command finds the earlier one it clashes with.
 */
#include "import/DOFConditions.h"

#include "fe/CDOF.h"
#include "fe/MessageText.h"

#include <utility>

DOFConditions::DOFConditions(std::string file) : file(std::move(file)) {}

void DOFConditions::Begin(const std::string& text, std::uint64_t line, bool support, double value)
{
  // After the push, commands.size() is the new command's index plus 1, the number Given stores.
  // The clash state is reset so each warning covers only this command.
  commands.push_back({QuoteForMessage(text), line, support, value});
  clashes = 0;
  firstDOF.clear();
  others.clear();
}

DOFConditions::Given& DOFConditions::Of(const CDOF& dof)
{
  const std::size_t number = static_cast<std::size_t>(dof.equationNumber);
  if (number >= given.size())
  {
    // Grows on demand: equation number 7 on an empty vector gives size 8.
    given.resize(number + 1);
  }
  return given[number];
}

void DOFConditions::Clash(const CDOF& dof, std::uint32_t other)
{
  // The post-increment means only the first clash records firstDOF.
  if (clashes++ == 0)
  {
    firstDOF = std::string(dof.GetName()) + ", DOF " + std::to_string(dof.equationNumber);
  }
  // An index of 0 means no clashing command was recorded, so End falls back to the wording without
  // a line.
  if (other != 0)
  {
    others.insert(other);
  }
}

void DOFConditions::Apply(CDOF& dof)
{
  const Command& command = commands.back();
  const std::uint32_t current = static_cast<std::uint32_t>(commands.size());
  Given& held = Of(dof);
  if (command.support)
  {
    if (held.load != 0)
    {
      Clash(dof, held.load);
    }
    dof.value = command.value;
    dof.fixed = true;
    held.support = current;
    // The load no longer acts once the DOF is fixed, so a later load does not clash with it.
    held.load = 0;
    return;
  }
  if (dof.fixed)
  {
    // A load of 0 that is not taken changes nothing.
    if (command.value != 0.0)
    {
      Clash(dof, held.support);
    }
    return;
  }
  dof.value = command.value;
  // A load of 0 is recorded as none, so a later support gives no warning for it.
  held.load = command.value != 0.0 ? current : 0;
}

std::string DOFConditions::End()
{
  if (clashes == 0)
  {
    return std::string();
  }
  const Command& command = commands.back();
  const char* const kind = command.support ? "support" : "load";
  std::string text = "Warning: the " + std::string(kind) + " '" + command.text + "' at line " +
                     std::to_string(command.line) + " of " + file + " ";
  text += std::string(command.support ? "fixes " : "falls on ") + CountOf(clashes, "DOF", "DOFs");
  const char* const otherKind = command.support ? "load" : "support";
  if (others.empty())
  {
    text += std::string(" that a ") + otherKind + (command.support ? " loads" : " fixes");
  }
  else
  {
    // The set is ordered, so this is the earliest clashing command; stored indices are offset by
    // 1.
    const Command& other = commands[*others.begin() - 1];
    text += std::string(" that the ") + otherKind + " '" + other.text + "' at line " +
            std::to_string(other.line);
    const bool several = others.size() > 1;
    if (several)
    {
      text += " and " + std::to_string(others.size() - 1) + " more";
    }
    text += command.support ? (several ? " load" : " loads") : (several ? " fix" : " fixes");
  }
  text += " (" + std::string(clashes == 1 ? "" : "the first ") + firstDOF +
          "); a load on a fixed DOF is not taken";
  return text;
}

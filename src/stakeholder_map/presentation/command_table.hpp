#pragma once

// What the main window hands the menu bar, the toolbar and the sidebar: its
// commands under their keys ("new_project", "save", ...). A component looks
// up the keys it offers; a missing key greys out a menu entry or leaves a
// button out.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace stakeholder_map::presentation {

using Command = std::function<void()>;
using CommandTable = std::map<std::string, Command, std::less<>>;

// The command under `key`, or nullptr when the table has none or holds an
// empty command.
inline const Command* find_command(const CommandTable& commands, std::string_view key) {
  const auto found = commands.find(key);
  return found == commands.end() || !found->second ? nullptr : &found->second;
}

}  // namespace stakeholder_map::presentation

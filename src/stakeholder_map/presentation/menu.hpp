#pragma once

// The main window's menu bar: five cascades of entries, each tied to one key
// of the main window's command table. The menu only fixes its structure
// (cascades, entries, separators, accelerator texts); what a key does is the
// table's command. It sets no colours or fonts, so it shows in the system's
// menu colours in both themes and needs no rebuild on a theme change.

#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/command_table.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// One line of a cascade: a command entry (key set), a separator (everything
// empty) or a submenu (`submenu` set, the label its cascade's label).
struct MenuItem {
  std::string label;
  std::string key;
  std::string accelerator;  // empty: no accelerator text
  std::vector<MenuItem> submenu{};
};

struct MenuCascade {
  std::string label;
  std::vector<MenuItem> items;
};

// The five cascades in order: "Berkas", "Ubah", "Tampilan" (with its submenu
// "Tema"), "Alat", "Bantuan"; 26 command entries for 26 keys, 7 separators.
const std::vector<MenuCascade>& menu_layout();

// Builds the menu once. The builder may go afterwards: the menus and their
// commands live as long as the root window.
class MenuBar {
 public:
  // Creates the bar menu as a child of `root` with Tk's default options;
  // builds no cascade yet. The table is read by build().
  MenuBar(tk::Interp& tk, std::string_view root, const CommandTable& commands);

  // Adds the five cascades to the bar and returns the bar menu, for the
  // caller to set as the root window's -menu. Run it once per builder.
  std::string build();

  // The program's version text.
  static std::string_view version();

 private:
  void build_cascade(std::string_view parent, const std::string& label, const std::vector<MenuItem>& items);
  void _add(std::string_view parent, const MenuItem& item);

  tk::Interp& tk_;
  std::string root_;
  const CommandTable& commands_;
  std::string menu_;
  // Holds the entries' generated commands; it belongs to the bar menu's
  // window, so every command lives exactly as long as the menus.
  std::vector<tk::Handle>* entry_commands_;
};

}  // namespace stakeholder_map::presentation

#pragma once

// The strip under the menu bar: quick-action buttons on the left; on the
// right a search glyph, the search box and the theme button. It reports every
// change of the search text to one callback; filtering, debouncing and the
// jump to the list page are the main window's business.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "stakeholder_map/presentation/command_table.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

struct ToolbarAction {
  std::string_view label, key, glyph, kind;
};

// The left-hand buttons in order; a key missing from the table leaves its
// button out.
inline constexpr std::array<ToolbarAction, 3> LEFT_ACTIONS{{
    {"Proyek Baru", "new_project", "new", "default"},
    {"Buka", "open_project", "open", "default"},
    {"Simpan", "save", "save", "primary"},
}};

inline constexpr std::string_view SEARCH_PLACEHOLDER = "Cari nama, organisasi, peran, atau tag\u2026";

// Belongs to its window, as the widgets do (see widgets.hpp). Colours and
// glyphs are read from the theme once, when it is built: the main window
// builds a new toolbar after a theme change.
//
// The search box shows the placeholder in the muted colour while it is empty
// and unfocused. The placeholder is never reported: `on_search` gets the
// empty text once when the focus enters a box that showed it, then the whole
// text after each edit.
class Toolbar {
 public:
  using SearchCallback = std::function<void(const std::string&)>;

  // The table is read while building: buttons hold their own commands.
  static Toolbar& create(std::string_view parent, const ThemeManager& theme, const CommandTable& commands,
                         SearchCallback on_search);

  const std::string& path() const { return path_; }
  const std::string& search_entry() const { return search_entry_; }
  // The theme button's window; empty when the table has no "toggle_theme".
  const std::string& theme_button() const { return theme_button_; }
  // The box's variable: holds the placeholder text while that is shown.
  const tk::Variable& search_var() const { return search_var_; }

  // The search text, "" while the placeholder is shown; not trimmed.
  std::string query() const;

  // Focuses the search box and selects all of its text.
  void focus_search();

  // Shows `text` in the box without reporting it (the main window's search
  // that a rebuilt toolbar takes over); the empty text keeps the placeholder.
  void show_query(std::string_view text);

 private:
  Toolbar(std::string_view parent, const ThemeManager& theme, const CommandTable& commands,
          SearchCallback on_search);
  void _build(const CommandTable& commands);
  void _build_actions(const CommandTable& commands);
  void _build_search(const CommandTable& commands);
  void _install_placeholder();
  void show_placeholder();
  void on_focus_in();
  void on_focus_out();
  void _on_var_write();
  bool entry_empty() const;

  tk::Interp& tk_;
  const ThemeManager& theme_;
  SearchCallback on_search_;
  std::string path_;
  std::string placeholder_colour_;  // the theme's colours when built
  std::string text_colour_;
  tk::Variable search_var_;
  bool placeholder_active_ = false;
  bool reporting_ = true;
  std::string search_entry_;
  std::string theme_button_;
  tk::Handle focus_in_, focus_out_, search_trace_;
};

}  // namespace stakeholder_map::presentation

#pragma once

// The navigation panel at the left edge of the main window: a header with
// the logo, the product name and a toggle; one button per page, the active
// page's marked; at the bottom a group "BERKAS" with the file actions and a
// footer with the open project's name and the version. The toggle collapses
// it to a column of icons and expands it again.
//
// Children, for reading its state: .header (.brand, .titles with .name,
// .toggle), .nav, .actions (.label, the action buttons), .footer (.divider,
// .project, .version).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stakeholder_map/presentation/command_table.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/widgets.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

struct SidebarItem {
  std::string_view key, label, glyph;  // page key or command key
};

inline constexpr std::array<SidebarItem, 3> NAV_ITEMS{{
    {"dashboard", "Dasbor", "dashboard"},
    {"list", "Daftar Stakeholder", "list"},
    {"matrix", "Matriks Power/Interest", "matrix"},
}};

inline constexpr std::array<SidebarItem, 3> ACTION_ITEMS{{
    {"import_csv", "Impor dari CSV", "import"},
    {"export_csv", "Ekspor ke CSV", "export"},
    {"export_report", "Ekspor Laporan PDF", "report"},
}};

inline constexpr int SIDEBAR_COLLAPSED_WIDTH = 56;
inline constexpr std::string_view NO_PROJECT_LABEL = "Belum ada proyek";

// Belongs to its window, as the widgets do (see widgets.hpp). Colours and
// glyphs are read from the theme once: the main window builds a new sidebar
// after a theme change. Collapsing and expanding only re-pack and reconfigure
// what was built, so commands, colours, glyphs, the marker and the project
// name survive any number of toggles.
class Sidebar {
 public:
  using Navigate = std::function<void(const std::string&)>;

  // Builds the whole panel, expanded, unplaced. Page buttons call
  // `on_navigate` with their page key; action buttons are made only for the
  // keys of ACTION_ITEMS that the table holds a command for.
  static Sidebar& create(std::string_view parent, const ThemeManager& theme, Navigate on_navigate,
                         const CommandTable& commands = {});

  const std::string& path() const { return path_; }
  bool collapsed() const { return collapsed_; }
  // The page buttons in NAV_ITEMS order, with their page keys.
  const std::vector<std::pair<std::string, IconButton*>>& page_buttons() const { return buttons_; }
  // The action buttons made, in ACTION_ITEMS order, with their command keys.
  const std::vector<std::pair<std::string, IconButton*>>& action_buttons() const { return action_buttons_; }

  // Switches between expanded (224 px) and collapsed (56 px).
  void toggle();
  // Marks the page button of `key` and clears the others.
  void set_active(std::string_view key);
  // Shows `name`, or "Belum ada proyek" for none or "", wrapped at 184 px.
  void set_project_name(std::optional<std::string_view> name);

 private:
  Sidebar(std::string_view parent, const ThemeManager& theme, Navigate on_navigate,
          const CommandTable& commands);
  void _build_header();
  std::string _build_brand(const std::string& parent);
  void _build_nav();
  void _build_footer();
  void _build_actions(const CommandTable& commands);
  void _apply_collapsed_state();
  void collapse();
  void expand();
  std::string frame(const std::string& path);

  tk::Interp& tk_;
  const ThemeManager& theme_;
  const Palette& colors_;
  Navigate on_navigate_;
  bool collapsed_ = false;
  std::string path_;
  std::string header_, brand_canvas_, titles_, name_label_, toggle_btn_;
  std::string nav_container_;
  std::string footer_, project_label_, version_label_;
  std::string actions_container_, actions_label_;
  std::vector<std::pair<std::string, IconButton*>> buttons_;
  std::vector<std::pair<std::string, IconButton*>> action_buttons_;
  IconButton* first_action_button_ = nullptr;
  tk::Handle toggle_press_;
  std::vector<tk::Handle> caption_fits_;
};

}  // namespace stakeholder_map::presentation

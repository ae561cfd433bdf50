#pragma once

// Dialog untuk membuat proyek baru: the small modal form that asks for the
// name of a new project and an optional description. It creates nothing
// itself; the caller hands the answer to the project service.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::dialogs {

// What the dialog answers: both texts trimmed; the name is never empty, the
// description may be, and keeps its inner line breaks and tabs.
struct NewProjectData {
  std::string name;
  std::string description;
  bool operator==(const NewProjectData&) const = default;
};

// Where the dialog stands over its parent: centred across, a third of the
// free height down, both divisions rounding toward minus infinity, and no
// clamp, so a dialog larger than its parent starts left of or above it.
ScreenPoint new_project_position(const ScreenBox& parent, int width, int height);

// Formulir singkat pembuatan proyek baru.
class NewProjectDialog {
 public:
  // Shows the dialog over `parent` (any widget; the main window passes "."),
  // waits until its window is gone and returns the name and description, or
  // none after "Batal", Escape or the window's close button.
  static std::optional<NewProjectData> open(std::string_view parent, const ThemeManager& theme);

  ~NewProjectDialog();
  NewProjectDialog(const NewProjectDialog&) = delete;
  NewProjectDialog& operator=(const NewProjectDialog&) = delete;

 private:
  NewProjectDialog(std::string_view parent, const ThemeManager& theme);
  void show(std::string_view parent);
  void build();
  void on_submit();
  void on_cancel();

  tk::Interp& tk_;
  const ThemeManager& theme_;
  std::string path_;
  std::optional<NewProjectData> result_;
  tk::Variable name_var_;
  std::string name_entry_;
  std::string desc_text_;
  std::vector<tk::Handle> handles_;
};

}  // namespace stakeholder_map::presentation::dialogs

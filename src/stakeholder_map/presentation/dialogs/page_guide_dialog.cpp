#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"

namespace stakeholder_map::presentation::dialogs {

int wheel_scroll_units(int delta) { return static_cast<int>(-delta / 120.0); }

GuideCellStyle guide_cell_style(int row, int column, const GuideTableColors& colors) {
  if (row == 0) return {colors.primary, "#ffffff", true, 0, "w"};
  const std::string& background = row % 2 == 1 ? colors.surface : colors.surface_alt;
  if (column == 0) return {background, colors.text, true, 110, "nw"};
  return {background, colors.text, false, 340, "nw"};
}

}  // namespace stakeholder_map::presentation::dialogs

#pragma once

// The page guide: a themed, scrollable, non-modal help window showing a
// title, an optional introduction and a list of guide blocks, closed with
// "Tutup" or Escape.

#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/guides.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::dialogs {

// Wrap length in pixels of the introduction and of paragraphs.
inline constexpr int GUIDE_WRAP = 660;

// Canvas units to scroll for a wheel delta: a notch of 120 away from the user
// scrolls one unit up; partial notches scroll nothing (truncated toward zero).
int wheel_scroll_units(int delta);

// How one cell of a guide table looks: the header row (0) in the accent with
// white text, body rows alternating between surface and surface_alt from
// `surface` on row 1, the first column bold and narrow.
struct GuideCellStyle {
  std::string_view background;
  std::string_view foreground;
  bool bold = false;
  int wraplength = 0;  // 0: never wraps
  std::string_view anchor;
  bool operator==(const GuideCellStyle&) const = default;
};

GuideCellStyle guide_cell_style(int row, int column, const Palette& colors);

struct PageGuideOptions {
  std::string title{};
  std::string intro{};  // no introduction when empty
  std::vector<GuideBlock> blocks{};
};

// Builds and shows a guide window as a child of `parent`, over the window
// that holds `parent`, and returns its path at once; the caller does not wait
// for it. The window takes no grab and closes with "Tutup", Escape, its close
// button, or together with `parent`.
std::string open_page_guide(std::string_view parent, const ThemeManager& theme,
                            const PageGuideOptions& options);

}  // namespace stakeholder_map::presentation::dialogs

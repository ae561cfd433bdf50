#pragma once

// The page guide: a themed, scrollable, non-modal help window showing a
// title, an optional introduction and a list of guide blocks, closed with
// "Tutup" or Escape.

#include <string>

namespace stakeholder_map::presentation::dialogs {

// Wrap length in pixels of the introduction and of paragraphs.
inline constexpr int GUIDE_WRAP = 660;

// Canvas units to scroll for a wheel delta: a notch of 120 away from the user
// scrolls one unit up; partial notches scroll nothing (truncated toward zero).
int wheel_scroll_units(int delta);

// The palette colours a guide table is drawn in.
struct GuideTableColors {
  std::string primary, surface, surface_alt, text;
};

// How one cell of a guide table looks: the header row (0) in the accent with
// white text, body rows alternating between surface and surface_alt from
// `surface` on row 1, the first column bold and narrow.
struct GuideCellStyle {
  std::string background;
  std::string foreground;
  bool bold = false;
  int wraplength = 0;  // 0: never wraps
  std::string anchor;
  bool operator==(const GuideCellStyle&) const = default;
};

GuideCellStyle guide_cell_style(int row, int column, const GuideTableColors& colors);

}  // namespace stakeholder_map::presentation::dialogs

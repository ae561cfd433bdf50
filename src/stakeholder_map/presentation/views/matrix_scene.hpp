#pragma once

// The matrix page's drawing as plain data: every canvas item of the
// power/interest grid (positions, colours, texts, wrapped names), computed
// from the canvas size, the palette and the stakeholders shown. The page only
// hands these items to its Tk canvas; the off-screen figure shares the score
// mapping, the cells and the name wrap.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/presentation/theme.hpp"

namespace stakeholder_map::presentation::views {

using StakeholderList = application::ProjectService::StakeholderList;

// Distances in pixels from the canvas edges to the plot box.
struct Margins {
  int left, right, top, bottom;
};
inline constexpr Margins MARGIN{70, 30, 56, 56};
// Radius in pixels of a bubble on the canvas (the figure draws its own).
inline constexpr int BUBBLE_RADIUS = 16;
// Share of an axis span left empty at each end of the 1-5 scale.
inline constexpr double SCALE_PADDING = 0.14;
// Above this many stakeholders the canvas shows no names.
inline constexpr std::size_t MAX_NAMED_STAKEHOLDERS = 30;
// Names under a bubble wrap at this many characters.
inline constexpr std::size_t NAME_WRAP = 50;

inline constexpr std::string_view EMPTY_MATRIX_TEXT = "Belum ada stakeholder untuk dipetakan.";

// (red, green, blue) of a colour text: every leading "#" is dropped and the
// next six characters read as hexadecimal, either case; later characters are
// ignored. Throws std::invalid_argument when there are no six hex digits.
std::array<int, 3> _hex_to_rgb(std::string_view value);

// `accent` mixed into `base` by `ratio` (0 all base, 1 all accent), each
// channel base + (accent - base) * ratio rounded half to even; "#rrggbb".
std::string _blend(std::string_view base, std::string_view accent, double ratio);

// The pixel coordinate of a score on an axis from `low` to `high` (either
// direction): the scores 1 to 5 land at 0.14, 0.32, 0.5, 0.68 and 0.86 of
// the span. Neither rounded nor clamped.
double _scale(int value, double low, double high);

// The stakeholders with one pair of scores, as indexes into the shown list
// in its order.
struct Cell {
  int influence = 0;
  int interest = 0;
  std::vector<std::size_t> members;
};

// The shown list grouped by exact (influence, interest), cells in the order
// of their first member.
std::vector<Cell> group_cells(const StakeholderList& items);

// The members of a cell that can be seen: those not fully covered by a later
// member at the same centre, i.e. the last one and every selected one, in
// order. Drawing only these gives the same picture and the same hits.
std::vector<std::size_t> visible_members(const Cell& cell, const StakeholderList& items,
                                         const std::optional<std::string>& selected_id);

// The cell's names for the text under its bubble: each name trimmed ("?"
// when blank), joined with "; ".
std::string joined_names(const Cell& cell, const StakeholderList& items);

// Greedy word wrap to lines of at most `width` characters (code points).
// White space counts as blanks (a tab up to the next multiple of eight
// columns); a word may break after a hyphen joining two words; a word longer
// than a line is cut to fill the room left; blanks at line breaks are
// dropped, blanks inside a line stay.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width);

// One item of the drawing, in canvas coordinates (real numbers).
struct CanvasItem {
  enum class Kind { rectangle, line, oval, text };
  // What a pointer on the item points at.
  enum class Hit { none, bubble, name };

  Kind kind = Kind::rectangle;
  std::vector<double> coords;  // two corners, or a text's point
  std::string fill;            // "" is no fill; a text's colour
  std::string outline;         // rectangles and ovals
  int width = 1;               // outline or line width
  // Texts.
  std::string text;
  int font_size = 0;
  std::string font_style;           // "", "bold" or "italic"
  std::string anchor = "center";
  std::string justify;              // "" is the toolkit's default (left)
  int angle = 0;                    // degrees counter-clockwise
  int wrap_width = 0;               // 0 never wraps
  // Bubbles and name texts: the shown stakeholder (index) they stand for;
  // a name text stands for its cell's first member.
  Hit hit = Hit::none;
  std::size_t stakeholder = 0;

  bool operator==(const CanvasItem&) const = default;
};

// The plot box in canvas pixels.
struct PlotBox {
  double left, top, right, bottom;
  double mid_x() const { return (left + right) / 2; }
  double mid_y() const { return (top + bottom) / 2; }
};

PlotBox plot_box(int width, int height);

// The whole drawing for a canvas of width x height pixels, lowest item first:
// the grid, the axis labels, the quadrant captions, then either the empty
// text or, cell by cell, the bubbles and last the names (only for up to
// MAX_NAMED_STAKEHOLDERS stakeholders). Nothing for a canvas 1 pixel or less
// in either direction.
std::vector<CanvasItem> matrix_scene(int width, int height, const Palette& colors,
                                     const StakeholderList& items,
                                     const std::optional<std::string>& selected_id);

// A size in pixels.
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The requested sizes of the hover card's labels; role and organisation are
// left out of the card when absent.
struct HoverCardLabels {
  PixelSize name{};
  std::optional<PixelSize> role{}, organization{};
  PixelSize influence_caption{}, influence_value{}, interest_caption{}, interest_value{};
};

// The size Tk's packer gives the hover card around labels of these sizes: a
// 1-pixel ring, a 3-pixel accent strip, a body padded 12 left and right, 8
// above and 10 below, holding the name, role (1 above), organisation, a
// 1-pixel separator 8 above and below, and the two chips side by side (8
// apart, caption and value 4 apart). Known at once, so the card is placed
// without waiting for Tk's idle layout.
PixelSize hover_card_size(const HoverCardLabels& labels);

// Where the hover card's top-left corner goes on a screen_w x screen_h
// screen for a card of w x h pixels and the pointer at (x_root, y_root):
// 16 pixels right of and below the pointer, or to its left / above it (12
// pixels off) where it would come within 8 pixels of the right / bottom
// edge, never left of or above the screen's origin.
struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
ScreenPoint hover_card_position(int x_root, int y_root, int w, int h, int screen_w, int screen_h);

// The widest a label of the hover card may ask to be on a screen `screen_w`
// pixels wide: the card then keeps 8 pixels from both edges. Texts wider
// than that are shortened, so no name makes a window X cannot draw.
int hover_card_label_room(int screen_w);

}  // namespace stakeholder_map::presentation::views

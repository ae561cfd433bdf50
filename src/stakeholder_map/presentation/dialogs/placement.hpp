#pragma once

// Where the program's dialogs and guide windows appear over the window they
// belong to: centred across, and a third of the free height down, so a box
// sits in the upper part of its reference and never left of or above it.

#include <string_view>

#include "tk/tk.hpp"

namespace stakeholder_map::presentation::dialogs {

struct ScreenBox {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The top-left corner for a window of `width` x `height` over `reference`.
// The divisions floor, and a window larger than its reference is aligned
// with the reference's left or top edge.
ScreenPoint place_over(const ScreenBox& reference, int width, int height);

// A rule that places a window of the given size over a reference box.
using PlacementRule = ScreenPoint (*)(const ScreenBox& reference, int width, int height);

// Moves the toplevel `window` to its place over the widget `reference` by
// `rule`, once pending layout has given the window its size. Only the
// location is set.
void move_over(tk::Interp& tk, std::string_view window, std::string_view reference,
               PlacementRule rule = place_over);

}  // namespace stakeholder_map::presentation::dialogs

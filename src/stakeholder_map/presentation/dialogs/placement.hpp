#pragma once

// Where the program's dialogs and guide windows appear over the window they
// belong to: centred across, and a third of the free height down, so a box
// sits in the upper part of its reference and never left of or above it.

#include <optional>
#include <string>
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

struct WindowSize {
  int width = 0, height = 0;
};

// `at` moved as little as needed for a window of `size` to lie on a screen
// of `screen`; a window larger than the screen keeps its top-left corner on
// it, so its title and first lines stay in reach.
ScreenPoint keep_on_screen(ScreenPoint at, WindowSize size, WindowSize screen);

// A rule that places a window of the given size over a reference box.
using PlacementRule = ScreenPoint (*)(const ScreenBox& reference, int width, int height);

// Whether the place a rule gives is then kept on the screen (keep_on_screen).
enum class ScreenEdges { ignored, kept };

// Moves the toplevel `window` to its place over the widget `reference`, by
// `rule`, from the idle queue once its layout has settled, so the caller's
// command is never interrupted by other idle work (no "update idletasks").
// `size` is the window's fixed size when it has one (a window given a
// geometry); without it the window's requested size is used. Only the
// location is set; with `edges` kept, on the screen. A window that cannot
// be placed is destroyed, so no modal box stays somewhere the user cannot
// find it.
void move_over(tk::Interp& tk, std::string_view window, std::string_view reference,
               PlacementRule rule = place_over, std::optional<WindowSize> size = std::nullopt,
               ScreenEdges edges = ScreenEdges::ignored);

// The window a new box or file dialog belongs over: the toplevel that holds
// the grab (a form, a box, a file dialog, an information window), else
// `root`. A box opened over anything else could sit under the window that
// blocks it and hold the grab out of the user's reach.
std::string topmost_window(tk::Interp& tk, std::string_view root);

// Brings `window` to the front with the keyboard focus where it last was
// inside it.
void raise_and_focus(tk::Interp& tk, std::string_view window);

}  // namespace stakeholder_map::presentation::dialogs

#include "stakeholder_map/presentation/dialogs/placement.hpp"

#include <algorithm>
#include <string>

namespace stakeholder_map::presentation::dialogs {

ScreenPoint place_over(const ScreenBox& reference, int width, int height) {
  // C++ division truncates where a floor was meant, but the two differ only
  // for negative free space, which the clamp to 0 discards anyway.
  return {reference.x + std::max(0, (reference.width - width) / 2),
          reference.y + std::max(0, (reference.height - height) / 3)};
}

void move_over(tk::Interp& tk, std::string_view window, std::string_view reference,
               PlacementRule rule) {
  tk.call("update", "idletasks");
  const auto query = [&](std::string_view what, std::string_view path) {
    return tk.call("winfo", what, path).to_int();
  };
  const ScreenBox box{query("rootx", reference), query("rooty", reference),
                      query("width", reference), query("height", reference)};
  const ScreenPoint at = rule(box, query("width", window), query("height", window));
  tk.call("wm", "geometry", window, "+" + std::to_string(at.x) + "+" + std::to_string(at.y));
  // Apply the move now rather than at some later idle moment, so the window
  // does not linger where it was first mapped.
  tk.call("update", "idletasks");
}

}  // namespace stakeholder_map::presentation::dialogs

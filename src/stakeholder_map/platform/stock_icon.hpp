#pragma once

// The operating system's stock application icon, read pixel by pixel, as the
// last resort for the window icon.

#include <cstdint>
#include <vector>

namespace stakeholder_map::platform {

// A bitmap of `height` rows, top row first, 4 bytes per pixel in the order
// blue, green, red, alpha (the layout Windows hands out).
struct IconBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;
};

// The large stock application icon. Throws std::runtime_error naming the
// reason when the system offers none; Linux has no such icon, so there it
// always throws.
IconBitmap stock_application_icon();

}  // namespace stakeholder_map::platform

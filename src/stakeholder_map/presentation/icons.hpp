#pragma once

// Icon glyphs drawn from the Windows icon fonts, and the window icon: an
// optional icon file, else the drawn quadrant logo, else the system's stock
// application icon. Where no icon font is installed every caller shows its
// text alone; where no icon source works the window keeps Tk's own icon.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stakeholder_map::presentation {

// Icon font families in order of preference (Windows 11, then Windows 10).
inline constexpr std::array<std::string_view, 2> _ICON_FONTS{"Segoe Fluent Icons", "Segoe MDL2 Assets"};

// Icon name -> its character (UTF-8) in either icon font.
extern const std::array<std::pair<std::string_view, std::string_view>, 29> GLYPHS;

// Decides once which icon font to draw glyphs with. The program uses one
// process-wide instance (icon_font, glyph); tests make their own.
class IconFontLookup {
 public:
  // The installed font families, or none when Tk failed to list them.
  using FamilyQuery = std::function<std::optional<std::vector<std::string>>()>;

  // The first installed family of _ICON_FONTS, or none. The first completed
  // call decides for good; an exception from `families` leaves it undecided.
  std::optional<std::string> icon_font(const FamilyQuery& families);

  // The character of `name`, or "" when there is no icon font or no such name.
  std::string glyph(std::string_view name, const FamilyQuery& families);

 private:
  std::optional<std::optional<std::string>> resolved_;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// Rows from top to bottom, each a list of pixels from left to right.
using PixelMatrix = std::vector<std::vector<Rgba>>;

// (red, green, blue) of a colour text: leading "#"s are dropped, the next six
// characters are read as hex; throws std::invalid_argument when they are not.
std::array<std::uint8_t, 3> _rgb(std::string_view value);

// Whether the integer point (x, y) lies in a size x size square whose corners
// are cut along circles of `radius`; a point exactly on the arc is inside.
bool _inside_rounded(int x, int y, int size, double radius);

// The four-cell quadrant logo on a dark rounded tile, size x size pixels,
// without anti-aliasing: every pixel is either opaque or (0, 0, 0, 0).
PixelMatrix _brand_pixels(int size);

// Rows of RGBA pixels from a top-down buffer of 4 bytes per pixel in the order
// blue, green, red, alpha; alpha is passed on as it is.
PixelMatrix _bgra_to_rgba_rows(int width, int height, const std::vector<std::uint8_t>& bgra);

// The RGBA bytes, row after row, that a photo image receives for `pixels`.
// Tk would keep partial alpha, but the icon wants all or nothing: alpha below
// 128 becomes fully transparent, the rest fully opaque; colours stay as given.
std::vector<std::uint8_t> _two_level_alpha_block(const PixelMatrix& pixels);

}  // namespace stakeholder_map::presentation

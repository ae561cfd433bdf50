#pragma once

// Icon glyphs drawn from the Windows icon fonts, or from the icon font that
// stands in for them elsewhere, and the window icon: an optional icon file,
// else the drawn quadrant logo, else the system's stock application icon.
// Where no icon font is installed every caller shows its text alone; where no
// icon source works the window keeps Tk's own icon.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tk/interp.hpp"

namespace stakeholder_map::presentation {

// Icon name -> its character (UTF-8) in one icon font; 29 names.
using GlyphTable = std::array<std::pair<std::string_view, std::string_view>, 29>;

// The characters of both Windows icon fonts, which share their code points.
extern const GlyphTable GLYPHS;

// The characters of the same meaning in the stand-in icon font.
extern const GlyphTable STAND_IN_GLYPHS;

struct IconFont {
  std::string_view family;
  const GlyphTable& glyphs;
};

// Icon fonts in order of preference: Windows 11, Windows 10, the stand-in.
extern const std::array<IconFont, 3> ICON_FONTS;

// Decides once which icon font to draw glyphs with. The program uses one
// process-wide instance (icon_font_lookup); tests make their own.
class IconFontLookup {
 public:
  // The installed font families, or none when Tk failed to list them.
  using FamilyQuery = std::function<std::optional<std::vector<std::string>>()>;

  // The first installed family of ICON_FONTS, or none. The first completed
  // call decides for good; an exception from `families` leaves it undecided.
  std::optional<std::string> icon_font(const FamilyQuery& families);

  // The character of `name` in the chosen font's table, or "" when there is
  // no icon font or no such name.
  std::string glyph(std::string_view name, const FamilyQuery& families);

 private:
  const IconFont* choose(const FamilyQuery& families);

  std::optional<const IconFont*> resolved_;  // decided: a font, or nullptr for none
};

// The process-wide lookup behind icon_font(tk) and glyph(name, tk). A test
// that needs a given outcome assigns a fresh lookup and decides it with a
// fixed family list before building widgets (support/icon_fonts.hpp).
IconFontLookup& icon_font_lookup();

// The icon font family for glyph labels, or none; asks Tk once per process.
std::optional<std::string> icon_font(tk::Interp& tk);

// The character of icon `name`, or "" when there is no icon font or no such
// icon: callers then show their text alone. Build a glyph label, in the
// family of icon_font(), only for a non-empty result.
std::string glyph(std::string_view name, tk::Interp& tk);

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

// ---- Tk photo images and the window icon ---------------------------------
// Images are Tk photo images named by their Tcl image name; they live until
// the interpreter goes.

// A new photo image of `pixels` (height rows of width pixels), alpha reduced
// to all or nothing. Throws std::invalid_argument when the matrix has another
// size, tk::Error when Tk fails.
std::string _photo_from_rgba(tk::Interp& tk, int width, int height, const PixelMatrix& pixels);

// The drawn logo as a size x size photo image; none (with a DEBUG line) when
// its pixels cannot be computed.
std::optional<std::string> _build_brand_icon(tk::Interp& tk, int size = 64);

// Where an optional custom icon may be shipped: resources/app.ico beside the
// program. Empty when the program's folder is unknown.
std::filesystem::path _custom_icon_path();

// An image read from `path` in any format Tk's photo image reads; none when
// there is no regular file there, or (with a WARNING line) Tk cannot read it.
std::optional<std::string> _load_custom_icon(tk::Interp& tk, const std::filesystem::path& path);

// The system's stock application icon as a photo image; throws when the
// system offers none (always on Linux).
std::string _stock_icon_image(tk::Interp& tk);

// The same, or none with a DEBUG line.
std::optional<std::string> _load_stock_icon(tk::Interp& tk);

// The icon images of the first source that yields any: the custom file, else
// the logo at 32 and 64 pixels, else the stock icon. Possibly empty.
std::vector<std::string> _resolve_window_icons(tk::Interp& tk, const std::filesystem::path& custom_icon);

// Installs the window icon on `root` and as the default of every later
// toplevel, and returns the installed images (what the About window shows,
// first image first); empty when the window keeps Tk's own icon.
std::vector<std::string> apply_window_icon(tk::Interp& tk, std::string_view root = ".",
                                           const std::filesystem::path& custom_icon = _custom_icon_path());

}  // namespace stakeholder_map::presentation

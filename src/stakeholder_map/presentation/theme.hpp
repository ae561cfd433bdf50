#pragma once

// The look of the whole interface: font family, card radius, quadrant colours,
// the two colour palettes, the colours of the button kinds and the style table
// that ThemeManager applies on top of the ttk theme "clam".

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stakeholder_map/domain/enums.hpp"
#include "tk/interp.hpp"

namespace stakeholder_map::presentation {

inline constexpr std::string_view FONT_UI = "Segoe UI";
inline constexpr int CARD_RADIUS = 14;

// The quadrant colours are the same in both themes, so the matrix, the legend
// and the window-icon logo never change colour with the theme.
inline constexpr std::array<std::pair<domain::Quadrant, std::string_view>, 4> QUADRANT_COLORS{{
    {domain::Quadrant::KEY_PLAYER, "#e11d48"},
    {domain::Quadrant::KEEP_SATISFIED, "#f59e0b"},
    {domain::Quadrant::KEEP_INFORMED, "#3b82f6"},
    {domain::Quadrant::MONITOR, "#10b981"},
}};

// The colour of one quadrant, from QUADRANT_COLORS.
std::string_view quadrant_color(domain::Quadrant quadrant);

// One theme's colours. Every field is "#" and six lower-case hex digits, given
// to Tk unchanged. Some keys share a value (grid_line and border) but stay
// separate so either can change alone.
struct Palette {
  std::string_view bg, surface, surface_alt, surface_hover, surface_pressed;
  std::string_view text, muted, border, shadow;
  std::string_view primary, primary_active, primary_soft;
  std::string_view sidebar_bg, sidebar_fg, sidebar_hover, sidebar_active_bg, sidebar_active_fg,
      sidebar_accent;
  std::string_view toolbar_bg, status_bg;
  std::string_view danger, danger_active, success, warning, grid_line, selection;

  // The colour under its key name ("bg", "primary", ...); throws
  // std::out_of_range for a name that is no key.
  std::string_view at(std::string_view key) const;
};

// The 26 key names in their fixed order, each with its field, for code that
// picks a colour by name or walks the whole palette.
extern const std::array<std::pair<std::string_view, std::string_view Palette::*>, 26> COLOR_KEYS;

struct NamedPalette {
  std::string_view name;
  Palette colors;
};

// "terang" (light) first, then "gelap" (dark). Read-only: ThemeManager hands
// out references to these entries, never copies.
extern const std::array<NamedPalette, 2> PALETTES;

// The entry of PALETTES named exactly `name` (case-sensitive), else "terang".
const NamedPalette& palette_or_default(std::string_view name);

struct ButtonColors {
  std::string_view bg, fg, hover_bg, hover_fg;
  bool operator==(const ButtonColors&) const = default;
};

// Colours of a button kind: "primary", "danger", "ghost", "nav" (compared
// exactly); any other kind gets the neutral default colours.
ButtonColors button_colors(const Palette& colors, std::string_view kind);

// A Tk font description (family, size in points[, style]) as list elements;
// a list keeps the blank in "Segoe UI" intact.
std::vector<std::string> ui_font(int size, std::string_view style = {});

// One ttk style setting: `ttk::style configure|map <style> -option value ...`.
// A value with one element is passed as a plain word; with more it is a Tcl
// list (a font, a padding pair, or the state/colour pairs of a map).
enum class StyleCall { configure, map };

struct StyleOption {
  std::string option;  // with its leading "-"
  std::vector<std::string> value;
};

struct StyleSetting {
  StyleCall call;
  std::string style;
  std::vector<StyleOption> options;
};

// Every style setting of a theme, in the order they are applied.
std::vector<StyleSetting> style_settings(const Palette& colors);

// Applies one palette to the root window, the ttk styles, the drop-down
// lists of comboboxes and classic scrollbars, on top of the built-in ttk
// theme "clam". Themed
// widgets follow a later apply() on their own; plain Tk widgets (a
// combobox's drop-down list included) keep the colours they were built
// with, so the caller rebuilds them after a theme change.
class ThemeManager {
 public:
  // `root` is the window whose background follows the theme (any widget
  // path; normally "."). Configures nothing until apply().
  explicit ThemeManager(tk::Interp& tk, std::string root = ".");

  // Selects the palette named exactly `name` ("terang" or "gelap"; anything
  // else is "terang"), sets the root background, every style setting and
  // the colours of drop-down lists and classic scrollbars made from then
  // on, and returns the palette, the same object as
  // colors(). Tk errors other than a missing "clam" theme propagate.
  const Palette& apply(std::string_view name);

  std::string_view name() const { return name_; }
  // The active palette: an entry of PALETTES itself, never a copy. Re-read it
  // after a theme change.
  const Palette& colors() const { return *colors_; }
  tk::Interp& tk() const { return tk_; }
  const std::string& root() const { return root_; }

 private:
  void configure_style(const StyleSetting& setting);

  tk::Interp& tk_;
  std::string root_;
  std::string_view name_;
  const Palette* colors_;
};

}  // namespace stakeholder_map::presentation

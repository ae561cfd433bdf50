#pragma once

// The kit's custom widgets: rounded cards, the flat icon button, statistic
// cards and bar rows. The geometry and state rules sit in plain functions and
// small models so they can be checked without a display; the widget classes
// only carry them out on Tk windows.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace stakeholder_map::presentation {

// ---------------------------------------------------------------- card rules

// A box in canvas pixels, from its top-left to its bottom-right corner.
struct CanvasBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const CanvasBox&) const = default;
};

// One translucent shadow layer: how far it is pushed down and how strongly its
// colour is mixed into the canvas background.
struct ShadowLayer {
  int dy;
  double alpha;
};

// Lowest layer first: Tk stacks later polygons above earlier ones.
inline constexpr std::array<ShadowLayer, 4> CARD_SHADOW_LAYERS{{
    {1, 0.08}, {2, 0.06}, {3, 0.04}, {4, 0.02}}};

// The colour `color` ("#rrggbb", either case) laid at opacity `alpha` over
// `background`, channels rounded half to even. Tk fills have no transparency,
// so the card's shadow is imitated this way. Throws std::invalid_argument for
// anything but a hash sign and six hexadecimal digits.
std::string blend_over(const std::string& color, double alpha, const std::string& background);

// The twelve corner points (24 coordinates) of a rounded box; Tk's smoothing
// turns the polygon through them into rounded corners of radius r.
std::vector<double> round_rect_points(const CanvasBox& box, double r);

// What one redraw of a rounded card does. Either the card is too low for its
// body and only asks for more height (nothing is deleted or drawn: the shapes
// of the previous redraw stay), or it redraws its shapes and fits the body.
struct CardRedraw {
  std::optional<int> raise_height_to;
  std::vector<CanvasBox> shadows;  // in stacking order, empty without shadow
  CanvasBox border;
  CanvasBox fill;
  int body_x = 0, body_y = 0;
  int body_width = 1, body_height = 1;
};

// The card's redraw rule for a body that requests `body_height` pixels and a
// canvas currently `width` x `height` pixels large. The requested height is
// only ever raised, so a shrinking body never makes the card jump.
CardRedraw plan_card_redraw(int body_height, int padding, int width, int height, bool shadow);

// ---------------------------------------------------------- icon button rules

// The four colours of a button kind: normal and hover background and text.
struct ButtonPalette {
  std::string bg, fg, hover_bg, hover_fg;
};

// The colours one look paints: the frame and labels, the indicator strip and
// the label text.
struct ButtonPaint {
  std::string background, strip, foreground;
  bool operator==(const ButtonPaint&) const = default;
};

// The pointer and activation states of an icon button. Hover and press share
// one look; the active mark (the page shown in the sidebar) freezes every
// pointer feedback until it is cleared. Pure state: the widget asks it what to
// paint and whether a release fires the command.
class IconButtonModel {
 public:
  explicit IconButtonModel(ButtonPalette palette);

  // Each returns the paint to apply, or nothing when the colours stay.
  std::optional<ButtonPaint> enter();
  std::optional<ButtonPaint> press();
  std::optional<ButtonPaint> leave(bool pointer_still_on_button);

  // A release over the button fires the command (also while active) after
  // showing the hover colours; a release elsewhere does nothing at all.
  struct Release {
    std::optional<ButtonPaint> paint;
    bool fire = false;
  };
  Release release(bool pointer_on_button);

  // Active colours come from the theme at the moment of marking, so a marked
  // button follows a theme change while its own colours stay as built.
  ButtonPaint set_active(bool active, const std::string& active_bg,
                         const std::string& active_fg, const std::string& accent);

  bool active() const { return active_; }
  const ButtonPalette& palette() const { return palette_; }
  ButtonPaint normal_paint() const;
  ButtonPaint hover_paint() const;

 private:
  ButtonPalette palette_;
  bool active_ = false;
};

// --------------------------------------------------------------- bar row rule

// The share of `value` in `total` that a bar row fills, clamped to 0..1; an
// empty total gives an empty bar.
double bar_share(long long value, long long total);

}  // namespace stakeholder_map::presentation

#pragma once

// The kit's custom widgets: rounded cards, the flat icon button, statistic
// cards and bar rows, and the command that links a widget to its scrollbar.
// The geometry and state rules sit in plain functions and small models so
// they can be checked without a display; the widget classes only carry them
// out on Tk windows.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/text_fit.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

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
inline constexpr std::array<ShadowLayer, 4> CARD_SHADOW_LAYERS{
    {{1, 0.08}, {2, 0.06}, {3, 0.04}, {4, 0.02}}};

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

// The colours one look paints: the frame and labels, the indicator strip and
// the label text.
struct ButtonPaint {
  std::string_view background, strip, foreground;
  bool operator==(const ButtonPaint&) const = default;
};

// The pointer and activation states of an icon button. Hover and press share
// one look; the active mark (the page shown in the sidebar) freezes every
// pointer feedback until it is cleared. Pure state: the widget asks it what to
// paint and whether a release fires the command.
class IconButtonModel {
 public:
  explicit IconButtonModel(ButtonColors colors);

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
  ButtonPaint set_active(bool active, std::string_view active_bg, std::string_view active_fg,
                         std::string_view accent);

  bool active() const { return active_; }
  ButtonPaint normal_paint() const;
  ButtonPaint hover_paint() const;

 private:
  ButtonColors colors_;
  bool active_ = false;
};

// --------------------------------------------------------------- bar row rule

// The share of `value` in `total` that a bar row fills, clamped to 0..1; an
// empty total gives an empty bar.
double bar_share(long long value, long long total);

// The characters of a bar row's value column: four, or as many as the
// longer of value and total has (a minus sign included), so every row of
// one total lines up and no count is cut.
int bar_value_chars(long long value, long long total);

// The characters of a bar row's caption: its full width, fewer when the
// row's width minus the value and a bar of some length leaves less, at
// least one. Widths in pixels; `char_width` is that of one digit.
int bar_caption_chars(int row_width, int value_width, int char_width);

// ------------------------------------------------------ statistic card rule

// The largest font size from `largest` down to `smallest` at which a text
// is at most `width` pixels wide (`width_at` gives its width at a size);
// `smallest` when none is.
int fitting_font_size(int largest, int smallest, int width,
                      const std::function<int(int size)>& width_at);

// ------------------------------------------------------------------ widgets
//
// Every widget below belongs to its Tk window: `create` builds the window as
// a new child of `parent` and returns a reference to the C++ object, which is
// deleted when the window is destroyed (directly or with its parent), taking
// its bindings with it. Hold the reference no longer than the window lives.
// None places itself: the caller packs or grids path().
//
// The theme must outlive the widgets; colours are read from it when a widget
// is built (and, for IconButton::set_active, when a button is marked).

// A canvas that draws a filled card with rounded corners, a thin border and
// an optional soft shadow, holding its content in the frame body(). The card
// grows its own height to fit what body() asks for and redraws its shapes
// whenever it or its body changes size.
class RoundedCard {
 public:
  struct Options {
    int padding = 18;
    int radius = CARD_RADIUS;
    std::optional<std::string> bg{};  // the palette's surface when absent
    bool shadow = true;
  };
  struct LabelOptions {
    int size = 10;
    bool bold = false;
    bool muted = false;
  };

  static RoundedCard& create(std::string_view parent, const ThemeManager& theme,
                             const Options& options);
  static RoundedCard& create(std::string_view parent, const ThemeManager& theme) {
    return create(parent, theme, Options{});
  }
  virtual ~RoundedCard() = default;
  RoundedCard(const RoundedCard&) = delete;
  RoundedCard& operator=(const RoundedCard&) = delete;

  const std::string& path() const { return path_; }
  const std::string& body() const { return body_; }

  // A new label in body() in the card's colours (text colour from the theme's
  // current palette), not yet placed; returns its path.
  std::string label(std::string_view text, const LabelOptions& options) const;
  std::string label(std::string_view text) const { return label(text, LabelOptions{}); }

  // Applies the height rule, then redraws the shapes and fits the body. Runs
  // on every <Configure> of the canvas or the body. Tk sends no event when
  // the body merely asks for more room, so after changing the content of a
  // card already shown, call it once the layout has settled (see StatCard).
  void redraw();

 protected:
  RoundedCard(std::string_view parent, const ThemeManager& theme, const Options& options);

  tk::Interp& tk_;
  const ThemeManager& theme_;
  std::string path_;
  std::string body_;
  std::string bg_;  // the card's fill, also the background of its content

 private:
  void draw_shape(const CanvasBox& box, std::string_view fill, std::string_view tag);

  int radius_;
  int padding_;
  bool shadow_;
  std::string border_;
  std::string canvas_bg_;
  std::string window_item_;
  tk::Handle canvas_configure_;
  tk::Handle body_configure_;
};

// A plain bordered panel with a padded body() and no rounded corners.
class Card {
 public:
  static Card& create(std::string_view parent, const ThemeManager& theme, int padding = 16);
  const std::string& path() const { return path_; }
  const std::string& body() const { return body_; }

 private:
  Card(std::string_view parent, const ThemeManager& theme, int padding);
  std::string path_;
  std::string body_;
};

// The program's push button: a flat coloured frame with an optional icon
// glyph and caption. It shows hover colours under the pointer and calls its
// command when mouse button 1 is released over it. The command may destroy
// the button itself (a dialog's buttons close the dialog).
class IconButton {
 public:
  struct Options {
    std::string glyph{};  // as glyph() gives it; shown only with an icon font
    std::string text{};
    std::string kind = "default";
    int padx = 12;
    int pady = 8;
    bool indicator = false;  // the strip that marks the active sidebar entry
    int font_size = 10;      // the glyph is two points larger
  };

  static IconButton& create(std::string_view parent, const ThemeManager& theme,
                            std::function<void()> command, const Options& options);

  const std::string& path() const { return path_; }
  // The caption and glyph labels, which the sidebar and the main window
  // reconfigure from outside; none when the button has no such label.
  const std::optional<std::string>& text_label() const { return text_label_; }
  const std::optional<std::string>& glyph_label() const { return glyph_label_; }

  // Changes what the next click does.
  void set_command(std::function<void()> command) { command_ = std::move(command); }

  // Marks the button as the selected navigation entry in the theme's current
  // active colours, freezing hover feedback, or clears the mark.
  void set_active(bool active);
  bool active() const { return model_.active(); }

 private:
  IconButton(std::string_view parent, const ThemeManager& theme, std::function<void()> command,
             const Options& options);
  void bind_events();
  bool pointer_on_button(const tk::Args& root_xy) const;
  void paint(const std::optional<ButtonPaint>& paint);
  void on_release(const tk::Args& root_xy);

  tk::Interp& tk_;
  const ThemeManager& theme_;
  IconButtonModel model_;
  std::function<void()> command_;
  std::string path_;
  std::string indicator_;
  std::optional<std::string> glyph_label_;
  std::optional<std::string> text_label_;
  std::vector<std::string> parts_;  // the strip, then the labels that exist
  std::vector<tk::Handle> bindings_;
};

// A rounded card with a coloured dot, a caption, one large figure and a hint
// line, for the dashboard.
class StatCard : public RoundedCard {
 public:
  static StatCard& create(std::string_view parent, const ThemeManager& theme,
                          std::string_view title, std::string_view accent);

  // Shows `value` in large type and `hint` below it; no hint clears the one
  // shown before. In a narrow card the value's type gets smaller so that
  // the value stays whole, the title is shortened, and so is the
  // hint, kept to one line, when the card is narrower than its wrap length.
  void set_value(std::string_view value, std::string_view hint = {});

 private:
  StatCard(std::string_view parent, const ThemeManager& theme, std::string_view title,
           std::string_view accent);
  void fit_to(int body_width);

  std::string title_;
  std::string caption_;
  std::string value_;
  std::string hint_;
  // The hint as given; the label shows it shortened to the card's width.
  std::string hint_text_;
  int body_width_ = 0;
  tk::Handle settled_redraw_;
  tk::Handle refit_;
};

// One line of a metric: a caption, a bar proportional to the value, and the
// value.
class BarRow {
 public:
  static BarRow& create(std::string_view parent, const ThemeManager& theme, std::string_view label,
                        std::string_view color);
  const std::string& path() const { return path_; }

  void set_value(long long value, long long total);

 private:
  BarRow(std::string_view parent, const ThemeManager& theme, std::string_view label,
         std::string_view color);
  void fit_caption(int row_width);

  tk::Interp& tk_;
  std::string path_;
  std::string caption_;
  std::string label_;
  std::string bar_;
  std::string value_;
  int fitted_width_ = 0;  // the row width the caption was last fitted to
  tk::Handle refit_;
};

// ------------------------------------------------------------- text widths

// The width of texts in the font `widget` has now, as Tk draws them there.
TextWidth text_width_in(tk::Interp& tk, const std::string& widget);

// The room for text in label `label` when it is `width` pixels wide: less
// its border and padding on both sides, at least one pixel.
int text_room(tk::Interp& tk, const std::string& label, int width);

// Keeps `label`, packed in a row of widgets side by side in `row`, showing
// `text` whole while the row leaves room for it, taking the space packed
// after it when short of room, and shortened with "…" when even that is
// not enough (a stand-in font may be wider than the intended one). A label
// emptied meanwhile stays empty. It dies with the row or with the handle.
[[nodiscard]] tk::Handle keep_within_row(tk::Interp& tk, const std::string& row,
                                         const std::string& label, std::string text);

// ------------------------------------------------------------- scroll links

// A generated command that runs `widget subcommand` followed by whatever
// arguments Tk appends, for the two directions of a scroll link:
//   xscroll_ = forward_to(tk, tree, "xview", owner);   // a scrollbar's -command
//   xsync_ = forward_to(tk, bar, "set", owner);         // the widget's -xscrollcommand
// It dies with `owner` or with the handle.
[[nodiscard]] tk::Handle forward_to(tk::Interp& tk, std::string widget, std::string subcommand,
                                    std::string_view owner);

}  // namespace stakeholder_map::presentation

#include "stakeholder_map/presentation/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "stakeholder_map/presentation/icons.hpp"

namespace stakeholder_map::presentation {

namespace {

// A bar row: its caption column and the least of its value column in
// characters, the gap on each side of the track and the shortest track
// kept when the row is narrow (pixels).
constexpr int BAR_CAPTION_CHARS = 18;
constexpr int BAR_VALUE_CHARS = 4;
constexpr int BAR_TRACK_PADX = 10;
constexpr int BAR_MIN_TRACK = 24;

// A statistic card's value: its type size, and the smallest it shrinks to
// in a narrow card.
constexpr int VALUE_FONT_SIZE = 30;
constexpr int VALUE_MIN_FONT_SIZE = 10;
// A statistic card's title and hint wrap in lines of this many pixels.
constexpr int CARD_TEXT_WRAP = 200;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The red, green and blue channels of "#rrggbb". The leading character is not
// examined, but all six digits must be there.
std::array<int, 3> channels(const std::string& color) {
  if (color.size() < 7) throw std::invalid_argument("not a six-digit colour: " + color);
  std::array<int, 3> result{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = hex_digit(color[1 + 2 * i]);
    const int low = hex_digit(color[2 + 2 * i]);
    if (high < 0 || low < 0) throw std::invalid_argument("not a six-digit colour: " + color);
    result[i] = high * 16 + low;
  }
  return result;
}

}  // namespace

std::string blend_over(const std::string& color, double alpha, const std::string& background) {
  const auto front = channels(color);
  const auto back = channels(background);
  char text[8];
  int mixed[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // The default rounding mode sends exact halves to the even neighbour.
    mixed[i] = static_cast<int>(std::nearbyint(front[i] * alpha + back[i] * (1.0 - alpha)));
  }
  std::snprintf(text, sizeof text, "#%02x%02x%02x", mixed[0], mixed[1], mixed[2]);
  return text;
}

std::vector<double> round_rect_points(const CanvasBox& b, double r) {
  return {b.x1 + r, b.y1, b.x2 - r, b.y1, b.x2, b.y1, b.x2, b.y1 + r, b.x2, b.y2 - r, b.x2, b.y2,
          b.x2 - r, b.y2, b.x1 + r, b.y2, b.x1, b.y2, b.x1, b.y2 - r, b.x1, b.y1 + r, b.x1, b.y1};
}

CardRedraw plan_card_redraw(int body_height, int padding, int width, int height, bool shadow) {
  CardRedraw plan;
  const int needed = body_height + 2 * padding;
  if (height < needed) {
    plan.raise_height_to = needed;
    return plan;
  }
  const double w = std::max(width, 1);
  const double h = std::max(height, 1);
  if (shadow) {
    // Each layer hangs dy pixels below the border shape, so the strip of
    // canvas under the card shows a soft shade and the rounded bottom corners
    // fade in steps.
    for (const auto& layer : CARD_SHADOW_LAYERS) {
      plan.shadows.push_back({2, 1.0 + layer.dy, w - 4, h - 2 + layer.dy});
    }
  }
  plan.border = {1, 1, w - 2, h - 2};
  plan.fill = {2, 2, w - 4, h - 4};
  plan.body_x = padding;
  plan.body_y = padding;
  plan.body_width = std::max(static_cast<int>(w) - 2 * padding, 1);
  plan.body_height = std::max(static_cast<int>(h) - 2 * padding, 1);
  return plan;
}

IconButtonModel::IconButtonModel(ButtonColors colors) : colors_(colors) {}

ButtonPaint IconButtonModel::normal_paint() const { return {colors_.bg, colors_.bg, colors_.fg}; }

ButtonPaint IconButtonModel::hover_paint() const {
  return {colors_.hover_bg, colors_.hover_bg, colors_.hover_fg};
}

std::optional<ButtonPaint> IconButtonModel::enter() {
  if (active_) return std::nullopt;
  return hover_paint();
}

// There is no separate pressed look: a press shows the hover colours.
std::optional<ButtonPaint> IconButtonModel::press() { return enter(); }

std::optional<ButtonPaint> IconButtonModel::leave(bool pointer_still_on_button) {
  // Tk reports a leave of the frame when the pointer moves onto one of its
  // own labels; that is no leave of the button.
  if (active_ || pointer_still_on_button) return std::nullopt;
  return normal_paint();
}

IconButtonModel::Release IconButtonModel::release(bool pointer_on_button) {
  if (!pointer_on_button) return {};
  return {enter(), true};
}

ButtonPaint IconButtonModel::set_active(bool active, std::string_view active_bg,
                                        std::string_view active_fg, std::string_view accent) {
  active_ = active;
  if (active) return {active_bg, accent, active_fg};
  return normal_paint();
}

double bar_share(long long value, long long total) {
  const double share = total != 0 ? static_cast<double>(value) / static_cast<double>(total) : 0.0;
  return std::max(std::min(share, 1.0), 0.0);
}

int bar_value_chars(long long value, long long total) {
  const std::size_t longest = std::max(std::to_string(value).size(), std::to_string(total).size());
  return std::max(BAR_VALUE_CHARS, static_cast<int>(longest));
}

int bar_caption_chars(int row_width, int value_width, int char_width) {
  const int room = row_width - value_width - BAR_TRACK_PADX * 2 - BAR_MIN_TRACK;
  return std::clamp(room / std::max(char_width, 1), 1, BAR_CAPTION_CHARS);
}

int fitting_font_size(int largest, int smallest, int width,
                      const std::function<int(int size)>& width_at) {
  // A larger size is never narrower, so the sizes are halved, not walked:
  // each measure of a size no widget holds makes Tk set its font up anew.
  int fits = smallest;
  int too_wide = largest + 1;
  while (too_wide - fits > 1) {
    const int size = fits + (too_wide - fits) / 2;
    if (width_at(size) <= width) {
      fits = size;
    } else {
      too_wide = size;
    }
  }
  return fits;
}

// ------------------------------------------------------------- RoundedCard

RoundedCard& RoundedCard::create(std::string_view parent, const ThemeManager& theme,
                                 const Options& options) {
  return theme.tk().own(std::unique_ptr<RoundedCard>(new RoundedCard(parent, theme, options)));
}

RoundedCard::RoundedCard(std::string_view parent, const ThemeManager& theme, const Options& options)
    : tk_(theme.tk()),
      theme_(theme),
      path_(tk_.child_path(parent, "card")),
      body_(path_ + ".body"),
      radius_(options.radius),
      padding_(options.padding),
      shadow_(options.shadow) {
  const Palette& c = theme.colors();
  bg_ = options.bg ? *options.bg : std::string(c.surface);
  border_ = c.border;
  canvas_bg_ = c.bg;
  tk::Interp& tk = tk_;
  tk.call("canvas", path_, "-background", c.bg, "-highlightthickness", 0, "-borderwidth", 0);
  tk.call("frame", body_, "-background", bg_);
  window_item_ = tk.call(path_, "create", "window", 0, 0, "-anchor", "nw", "-window", body_).str();
  // Callers may bind <Configure> on the body too: add beside theirs.
  canvas_configure_ = tk.bind(path_, "<Configure>", [this] { redraw(); }, {.add = true});
  body_configure_ = tk.bind(body_, "<Configure>", [this] { redraw(); }, {.add = true});
}

std::string RoundedCard::label(std::string_view text, const LabelOptions& options) const {
  const Palette& c = theme_.colors();
  const std::string path = tk_.child_path(body_, "label");
  tk_.call("label", path, "-text", text, "-background", bg_, "-foreground",
           options.muted ? c.muted : c.text, "-font",
           ui_font(options.size, options.bold ? "bold" : "normal"), "-anchor", "w", "-justify",
           "left");
  return path;
}

void RoundedCard::redraw() {
  const auto plan = plan_card_redraw(tk_.call("winfo", "reqheight", body_).to_int(), padding_,
                                     tk_.call("winfo", "width", path_).to_int(),
                                     tk_.call("winfo", "height", path_).to_int(), shadow_);
  if (plan.raise_height_to) {
    tk_.call(path_, "configure", "-height", *plan.raise_height_to);
    return;
  }
  tk_.call(path_, "delete", "bg", "shadow");
  for (std::size_t i = 0; i < plan.shadows.size(); ++i) {
    draw_shape(plan.shadows[i], blend_over("#000000", CARD_SHADOW_LAYERS[i].alpha, canvas_bg_),
               "shadow");
  }
  draw_shape(plan.border, border_, "bg");
  draw_shape(plan.fill, bg_, "bg");
  tk_.call(path_, "coords", window_item_, plan.body_x, plan.body_y);
  tk_.call(path_, "itemconfigure", window_item_, "-width", plan.body_width, "-height",
           plan.body_height);
}

void RoundedCard::draw_shape(const CanvasBox& box, std::string_view fill, std::string_view tag) {
  std::vector<tk::Obj> points;
  for (double v : round_rect_points(box, radius_)) points.emplace_back(v);
  tk_.call(path_, "create", "polygon", tk::Obj(points), "-smooth", 1, "-fill", fill, "-outline", "",
           "-tags", tag);
}

// -------------------------------------------------------------------- Card

Card& Card::create(std::string_view parent, const ThemeManager& theme, int padding) {
  return theme.tk().own(std::unique_ptr<Card>(new Card(parent, theme, padding)));
}

Card::Card(std::string_view parent, const ThemeManager& theme, int padding)
    : path_(theme.tk().child_path(parent, "panel")), body_(path_ + ".body") {
  tk::Interp& tk = theme.tk();
  const Palette& c = theme.colors();
  tk.call("frame", path_, "-background", c.surface, "-highlightbackground", c.border,
          "-highlightthickness", 1, "-borderwidth", 0);
  tk.call("frame", body_, "-background", c.surface);
  tk.call("pack", body_, "-fill", "both", "-expand", 1, "-padx", padding, "-pady", padding);
}

// -------------------------------------------------------------- IconButton

IconButton& IconButton::create(std::string_view parent, const ThemeManager& theme,
                               std::function<void()> command, const Options& options) {
  return theme.tk().own(std::unique_ptr<IconButton>(
                                       new IconButton(parent, theme, std::move(command), options)));
}

IconButton::IconButton(std::string_view parent, const ThemeManager& theme,
                       std::function<void()> command, const Options& options)
    : tk_(theme.tk()),
      theme_(theme),
      model_(button_colors(theme.colors(), options.kind)),
      command_(std::move(command)),
      path_(tk_.child_path(parent, "button")),
      indicator_(path_ + ".strip") {
  tk::Interp& tk = tk_;
  const ButtonPaint normal = model_.normal_paint();
  tk.call("frame", path_, "-background", normal.background, "-cursor", "hand2");
  tk.call("frame", indicator_, "-background", normal.strip, "-width", 3);
  if (options.indicator) tk.call("pack", indicator_, "-side", "left", "-fill", "y");
  const int leading_gap = options.indicator ? 9 : options.padx;
  const std::optional<std::string> family = icon_font(tk);
  if (!options.glyph.empty() && family) {
    glyph_label_ = path_ + ".glyph";
    tk.call("label", *glyph_label_, "-text", options.glyph, "-background", normal.background,
            "-foreground", normal.foreground, "-font", tk::list(*family, options.font_size + 2));
    tk.call("pack", *glyph_label_, "-side", "left", "-padx", tk::list(leading_gap, 7), "-pady",
            options.pady);
  }
  if (!options.text.empty()) {
    text_label_ = path_ + ".text";
    tk.call("label", *text_label_, "-text", options.text, "-background", normal.background,
            "-foreground", normal.foreground, "-font", ui_font(options.font_size));
    tk.call("pack", *text_label_, "-side", "left", "-padx",
            tk::list(glyph_label_ ? 0 : leading_gap, options.padx), "-pady", options.pady);
  } else if (glyph_label_) {
    tk.call("pack", "configure", *glyph_label_, "-padx", tk::list(leading_gap, options.padx));
  }
  parts_.push_back(indicator_);
  if (glyph_label_) parts_.push_back(*glyph_label_);
  if (text_label_) parts_.push_back(*text_label_);
  bind_events();
}

void IconButton::bind_events() {
  std::vector<std::string> widgets{path_};
  widgets.insert(widgets.end(), parts_.begin(), parts_.end());
  for (const auto& widget : widgets) {
    bindings_.push_back(tk_.bind(widget, "<Enter>", [this] { paint(model_.enter()); }));
    // A window that takes the grab (the confirmation a button opens) draws
    // the pointer away from the button: Tk then sends this Leave, and no
    // other until the grab ends, whatever the pointer does meanwhile; when it
    // ends, an Enter follows if the pointer is still on the button.
    bindings_.push_back(tk_.bind(widget, "<Leave>", {"%X", "%Y", "%m"}, [this](const tk::Args& event) {
      paint(model_.leave(event.at(2) != "NotifyGrab" && pointer_on_button(event)));
    }));
    bindings_.push_back(tk_.bind(widget, "<Button-1>", [this] { paint(model_.press()); }));
    bindings_.push_back(tk_.bind(widget, "<ButtonRelease-1>", {"%X", "%Y"},
                                 [this](const tk::Args& xy) { on_release(xy); }));
  }
}

bool IconButton::pointer_on_button(const tk::Args& root_xy) const {
  const std::string under =
      tk_.call("winfo", "containing", std::stoi(root_xy.at(0)), std::stoi(root_xy.at(1))).str();
  if (under == path_) return true;
  return std::find(parts_.begin(), parts_.end(), under) != parts_.end();
}

void IconButton::on_release(const tk::Args& root_xy) {
  const auto release = model_.release(pointer_on_button(root_xy));
  if (!release.fire) return;
  paint(release.paint);
  // The command may destroy this button (a dialog closing itself): the
  // object stays until the callback has returned. It may also replace
  // itself (set_command), so the callable runs from a copy.
  const auto command = command_;
  if (command) command();
}

void IconButton::paint(const std::optional<ButtonPaint>& paint) {
  if (!paint) return;
  tk_.call(path_, "configure", "-background", paint->background);
  for (const auto& part : parts_) {
    tk_.call(part, "configure", "-background",
             part == indicator_ ? paint->strip : paint->background);
  }
  for (const auto& label : {glyph_label_, text_label_}) {
    if (label) tk_.call(*label, "configure", "-foreground", paint->foreground);
  }
}

void IconButton::set_active(bool active) {
  const Palette& c = theme_.colors();
  paint(model_.set_active(active, c.sidebar_active_bg, c.sidebar_active_fg, c.sidebar_accent));
}

// ---------------------------------------------------------------- StatCard

StatCard& StatCard::create(std::string_view parent, const ThemeManager& theme,
                           std::string_view title, std::string_view accent) {
  return theme.tk().own(std::unique_ptr<StatCard>(new StatCard(parent, theme, title, accent)));
}

StatCard::StatCard(std::string_view parent, const ThemeManager& theme, std::string_view title,
                   std::string_view accent)
    : RoundedCard(parent, theme, Options{}),
      title_(title),
      caption_(body_ + ".title"),
      value_(body_ + ".value"),
      hint_(body_ + ".hint") {
  tk::Interp& tk = tk_;
  const Palette& c = theme.colors();
  const std::string icon = body_ + ".icon";
  tk.call("canvas", icon, "-width", 12, "-height", 12, "-background", bg_, "-highlightthickness", 0,
          "-borderwidth", 0);
  tk.call(icon, "create", "oval", 0, 0, 12, 12, "-fill", accent, "-outline", "");
  tk.call("pack", icon, "-anchor", "w");
  tk.call("label", caption_, "-text", title, "-background", bg_, "-foreground", c.muted, "-font",
          ui_font(9), "-anchor", "w", "-justify", "left", "-wraplength", CARD_TEXT_WRAP);
  tk.call("pack", caption_, "-fill", "x", "-pady", tk::list(6, 0));
  tk.call("label", value_, "-text", "\u2014", "-background", bg_, "-foreground", accent, "-font",
          ui_font(VALUE_FONT_SIZE, "bold"), "-anchor", "w");
  tk.call("pack", value_, "-fill", "x", "-pady", tk::list(4, 0));
  tk.call("label", hint_, "-text", "", "-background", bg_, "-foreground", c.muted, "-font",
          ui_font(8), "-anchor", "w", "-justify", "left", "-wraplength", CARD_TEXT_WRAP);
  tk.call("pack", hint_, "-fill", "x", "-pady", tk::list(2, 0));
  // Beside the card's own handler, which redraws it.
  refit_ = tk.bind(body_, "<Configure>", {"%w"}, [this](const tk::Args& width) {
    const int body_width = std::stoi(width.at(0));
    if (body_width != body_width_) fit_to(body_width);
  }, {.add = true});
}

void StatCard::set_value(std::string_view value, std::string_view hint) {
  hint_text_ = hint;
  tk_.call(value_, "configure", "-text", value);
  tk_.call(hint_, "configure", "-text", hint);
  if (body_width_ > 0) fit_to(body_width_);
  // A hint that now wraps onto more lines makes the body ask for more room,
  // which no <Configure> reports: grow the card once the body has been laid
  // out again (the packer's own idle work was queued before this).
  settled_redraw_ = tk_.after_idle([this] { redraw(); }, path_);
}

void StatCard::fit_to(int body_width) {
  body_width_ = body_width;
  const int text_width = text_room(tk_, value_, body_width);
  tk_.call(caption_, "configure", "-text", fit_width(title_, text_width, text_width_in(tk_, caption_)),
           "-wraplength", text_width);
  // A card narrower than the wrap length has no room for its lines: there
  // the hint would break inside words and make every card of the row
  // taller, so it keeps one line, shortened.
  const std::string hint = text_width < CARD_TEXT_WRAP
                               ? fit_width(hint_text_, text_width, text_width_in(tk_, hint_))
                               : hint_text_;
  tk_.call(hint_, "configure", "-text", hint, "-wraplength", text_width);
  const std::string value = tk_.call(value_, "cget", "-text").str();
  const int size = fitting_font_size(VALUE_FONT_SIZE, VALUE_MIN_FONT_SIZE, text_width, [&](int size) {
    return tk_.call("font", "measure", ui_font(size, "bold"), "-displayof", value_, value).to_int();
  });
  tk_.call(value_, "configure", "-font", ui_font(size, "bold"));
}

// ------------------------------------------------------------------ BarRow

BarRow& BarRow::create(std::string_view parent, const ThemeManager& theme, std::string_view label,
                       std::string_view color) {
  return theme.tk().own(std::unique_ptr<BarRow>(new BarRow(parent, theme, label, color)));
}

BarRow::BarRow(std::string_view parent, const ThemeManager& theme, std::string_view label,
               std::string_view color)
    : tk_(theme.tk()),
      path_(tk_.child_path(parent, "bar")),
      caption_(path_ + ".label"),
      label_(label),
      bar_(path_ + ".track.bar"),
      value_(path_ + ".value") {
  tk::Interp& tk = tk_;
  const Palette& c = theme.colors();
  const std::string track = path_ + ".track";
  tk.call("frame", path_, "-background", c.surface);
  // The value is packed first: when the row is narrow, the caption and the
  // bar give way, never the count.
  tk.call("label", value_, "-text", "0", "-background", c.surface, "-foreground", c.muted, "-font",
          ui_font(9, "bold"), "-width", BAR_VALUE_CHARS, "-anchor", "e");
  tk.call("pack", value_, "-side", "right");
  tk.call("label", caption_, "-text", label, "-background", c.surface, "-foreground", c.text,
          "-font", ui_font(9), "-width", BAR_CAPTION_CHARS, "-anchor", "w");
  tk.call("pack", caption_, "-side", "left");
  tk.call("frame", track, "-background", c.surface_alt, "-height", 10);
  tk.call("pack", track, "-side", "left", "-fill", "x", "-expand", 1, "-padx", BAR_TRACK_PADX);
  tk.call("frame", bar_, "-background", color, "-height", 10);
  // A row is moved far more often than resized; only a new width refits it.
  refit_ = tk.bind(path_, "<Configure>", {"%w"}, [this](const tk::Args& width) {
    if (const int row_width = std::stoi(width.at(0)); row_width != fitted_width_) fit_caption(row_width);
  });
}

void BarRow::set_value(long long value, long long total) {
  tk_.call(value_, "configure", "-text", std::to_string(value), "-width",
           bar_value_chars(value, total));
  // A wider count takes room from the caption; a row not yet laid out
  // fits it on its first <Configure>.
  const int row_width = tk_.call("winfo", "width", path_).to_int();
  if (row_width > 1) fit_caption(row_width);
  const double share = bar_share(value, total);
  // Placed at no width, Tk would still draw a pixel of the bar.
  if (share > 0) {
    tk_.call("place", bar_, "-relx", 0, "-rely", 0, "-relwidth", share, "-relheight", 1);
  } else {
    tk_.call("place", "forget", bar_);
  }
}

void BarRow::fit_caption(int row_width) {
  fitted_width_ = row_width;
  const TextWidth caption_width = text_width_in(tk_, caption_);
  const int char_width = caption_width("0");
  const int chars = bar_caption_chars(row_width, tk_.call("winfo", "reqwidth", value_).to_int(),
                                      char_width);
  tk_.call(caption_, "configure", "-width", chars, "-text",
           fit_width(label_, chars * char_width, caption_width));
}

// ------------------------------------------------------------- text widths

TextWidth text_width_in(tk::Interp& tk, const std::string& widget) {
  std::string font = tk.call(widget, "cget", "-font").str();
  if (font.empty()) {  // a themed widget takes the font of its style
    std::string style = tk.call(widget, "cget", "-style").str();
    if (style.empty()) style = tk.call("winfo", "class", widget).str();
    font = tk.call("ttk::style", "lookup", style, "-font").str();
  }
  return [&tk, widget, font](std::string_view text) {
    return tk.call("font", "measure", font, "-displayof", widget, text).to_int();
  };
}

int text_room(tk::Interp& tk, const std::string& label, int width) {
  const int inset = tk.call(label, "cget", "-borderwidth").to_int() +
                    tk.call(label, "cget", "-padx").to_int();
  return std::max(width - 2 * inset, 1);
}

namespace {

// The space packed at the left and at the right of a widget.
std::pair<int, int> horizontal_pads(tk::Interp& tk, const std::string& widget) {
  const auto pads = tk.call("dict", "get", tk.call("pack", "info", widget), "-padx").to_strings();
  const int left = pads.empty() ? 0 : std::stoi(pads.front());
  return {left, pads.size() > 1 ? std::stoi(pads.back()) : left};
}

// The width a row `width` pixels wide leaves for `label` and its right-hand
// padding beside its other packed widgets and their padding.
int room_in_row(tk::Interp& tk, const std::string& row, const std::string& label, int width) {
  int used = 0;
  for (const std::string& slave : tk.call("pack", "slaves", row).to_strings()) {
    const auto [left, right] = horizontal_pads(tk, slave);
    used += left;
    if (slave != label) used += right + tk.call("winfo", "reqwidth", slave).to_int();
  }
  return width - used;
}

}  // namespace

tk::Handle keep_within_row(tk::Interp& tk, const std::string& row, const std::string& label,
                           std::string text) {
  const int trailing = horizontal_pads(tk, label).second;
  return tk.bind(row, "<Configure>", {"%w"},
                 [&tk, row, label, text = std::move(text), trailing](const tk::Args& width) {
                   if (tk.call(label, "cget", "-text").str().empty()) return;
                   // Tk sizes the label for its text at once. The space
                   // after it gives way first, then the text is shortened
                   // by what the label asks beyond the room.
                   tk.call(label, "configure", "-text", text);
                   const int room = room_in_row(tk, row, label, std::stoi(width.at(0)));
                   const int needed = tk.call("winfo", "reqwidth", label).to_int();
                   const int left = horizontal_pads(tk, label).first;
                   tk.call("pack", "configure", label, "-padx",
                           tk::list(left, std::clamp(room - needed, 0, trailing)));
                   if (needed <= room) return;
                   const TextWidth measure = text_width_in(tk, label);
                   const int text_width = room - (needed - measure(text));
                   tk.call(label, "configure", "-text", fit_width(text, text_width, measure));
                 });
}

// ------------------------------------------------------------- scroll links

tk::Handle forward_to(tk::Interp& tk, std::string widget, std::string subcommand,
                      std::string_view owner) {
  return tk.command(
      [&tk, widget = std::move(widget), subcommand = std::move(subcommand)](const tk::Args& args) {
        std::vector<tk::Obj> words{widget, subcommand};
        words.insert(words.end(), args.begin(), args.end());
        tk.call_words(words);
      },
      owner);
}

}  // namespace stakeholder_map::presentation

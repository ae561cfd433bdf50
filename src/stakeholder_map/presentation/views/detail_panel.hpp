#pragma once

// The detail panel beside the pages: one stakeholder (or none) in a card of
// fixed layout, with the contact data and notes below it in a scrolling
// area, and the add, edit and delete buttons underneath. Everything is built
// once; showing another stakeholder only changes texts and colours, so
// nothing on the card moves when the selection changes.
//
// What the card shows is computed by card_look() without Tk, so its rules
// are checked without a display; the panel only applies the look.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::views {

// The card's vertical layout in pixels (not scaled with the display); each
// gap is the space above the section it precedes. The heights are the least
// each section gets: a section whose labels need more in the fonts really
// used gets that, and the card holds its sections and its border exactly.
inline constexpr int MAX_TAGS = 6;
inline constexpr int H_NAME = 62;
inline constexpr int H_SUBTITLE = 52;
inline constexpr int H_BADGES = 24;
inline constexpr int H_METRIC = 30;
inline constexpr int H_QUADRANT = 74;
inline constexpr int H_TAGS = 24;
inline constexpr int H_INNER_PAD = 28;
inline constexpr int GAP_TIGHT = 3;
inline constexpr int GAP_BLOCK = 8;
inline constexpr int PAD_QUAD_TOP = 10;
inline constexpr int H_ENG_TITLE = 20;
inline constexpr int H_ENG_PLAN = 40;
inline constexpr int H_ENG_ROW = 20;
inline constexpr int GAP_ENG = 6;
inline constexpr int H_CARD = H_INNER_PAD + H_NAME + GAP_TIGHT + H_SUBTITLE + GAP_BLOCK + H_BADGES +
                              GAP_BLOCK + H_METRIC + PAD_QUAD_TOP + H_QUADRANT + GAP_BLOCK + H_TAGS +
                              GAP_BLOCK + H_ENG_TITLE + GAP_ENG + H_ENG_PLAN + GAP_ENG + H_ENG_ROW +
                              GAP_ENG + H_ENG_ROW;
inline constexpr int H_ACTIONS = 40;

// The info area's labels grow with their texts, and X draws no window
// taller than X_MAX_WINDOW_SIZE pixels. The notes show whole, in as many
// lines as they wrap into, up to what the body can hold below that size;
// a longer note shows the lines that fit, the last ending in "…". A contact
// value shows at most CONTACT_MAX_CHARACTERS characters.
inline constexpr int X_MAX_WINDOW_SIZE = 32767;
inline constexpr std::size_t CONTACT_MAX_CHARACTERS = 254;

// Badge colour by an attitude's stored value ("supporter", ...), the same in
// both themes.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ATTITUDE_COLORS{{
    {"supporter", "#16a34a"},
    {"neutral", "#64748b"},
    {"blocker", "#dc2626"},
    {"unknown", "#94a3b8"},
}};

// The colour ATTITUDE_COLORS holds for `value`, or none.
std::optional<std::string_view> attitude_color(std::string_view value);

// Canvas units the panel scrolls for a wheel delta of 120 per notch: minus
// the quotient rounded towards negative infinity, so -60 scrolls one unit
// down while 60 scrolls nothing.
int panel_wheel_units(int delta);

// The colours of the five bars of a scale: the first `value` in `color`,
// the rest in `empty_color`; 0 lights none, 5 or more all five.
std::array<std::string, 5> metric_bar_colors(int value, std::string_view color,
                                             std::string_view empty_color);

// A label's text with its background (badges, tag slots).
struct Pill {
  std::string text;
  std::string background;
  bool operator==(const Pill&) const = default;
};

// Everything the card and the info area show for one state: texts, and the
// colours that change between states. Colours that never change after the
// build (captions, value texts) are not part of it.
struct CardLook {
  std::string name, name_color;
  std::string subtitle;
  Pill category, attitude, type;
  std::array<std::string, 5> influence_bars, interest_bars;
  std::string quadrant, quadrant_color, strategy;
  std::array<Pill, MAX_TAGS> tags;
  std::string plan, frequency, channel, owner;
  std::string email, phone, notes;
  bool operator==(const CardLook&) const = default;
};

// The empty state: the two prompts, empty pills, unlit scales, "—" values.
CardLook empty_card_look(const Palette& colors);
// Stakeholder `s` as the card shows it.
CardLook card_look(const domain::Stakeholder& s, const Palette& colors);
// Role and organisation joined by " • ", or the type's label when both are empty.
std::string card_subtitle(const domain::Stakeholder& s);

// The panel. It belongs to its Tk window: create() builds it as a new child
// of `parent` and returns a reference that is valid until that window is
// destroyed (directly or with its parent). The caller places path().
class DetailPanel {
 public:
  using Callback = std::function<void()>;

  // The callbacks come in the order edit, delete, add; each runs when its
  // button is released over it.
  static DetailPanel& create(std::string_view parent, const ThemeManager& theme, Callback on_edit,
                             Callback on_delete, Callback on_add);
  DetailPanel(const DetailPanel&) = delete;
  DetailPanel& operator=(const DetailPanel&) = delete;

  const std::string& path() const { return path_; }

  // Shows `stakeholder`, or the empty state for none. Only values change.
  void show(std::shared_ptr<domain::Stakeholder> stakeholder);
  // The stakeholder last given to show(), or none.
  const std::shared_ptr<domain::Stakeholder>& current() const { return _stakeholder; }

  // A frame of exactly `height` pixels whose size follows none of its
  // children; unplaced. Returns its path.
  static std::string _fixed(tk::Interp& tk, std::string_view parent, int height,
                            std::string_view bg);

 private:
  DetailPanel(std::string_view parent, const ThemeManager& theme, Callback on_edit,
              Callback on_delete, Callback on_add);

  void build_scrolling_area();
  void build_action_bar();
  void _build_widgets();
  void build_card();
  void build_info_area();
  int reqheight(const std::string& widget);
  void fit_section(const std::string& section, int content_height);
  int metric_cell_height(const std::array<std::string, 5>& bars);
  int eng_cell_height(const std::string& value);
  int quadrant_box_height();
  std::string _make_badge(std::string_view parent, std::string_view color);
  std::array<std::string, 5> _make_metric_cell(std::string_view parent, std::string_view label,
                                               int column, const tk::Obj& padx);
  std::string _make_eng_cell(std::string_view parent, std::string_view label, int column,
                             const tk::Obj& padx);
  std::string _make_info_row(std::string_view parent, std::string_view label);
  std::string drawable_notes(const std::string& notes);
  int height_beside_notes();
  std::string plain_label(std::string_view parent, std::string_view stem);
  void apply(const CardLook& look);
  void set_pill(const std::string& label, const Pill& pill);

  void _on_canvas_configure(int width);
  void _on_body_configure();
  void _sync_scrollbar();
  void _bind_wheel();
  void _unbind_wheel(std::string_view detail);
  void scroll_units(int units);

  tk::Interp& tk_;
  const ThemeManager& _theme;
  Callback _on_edit, _on_delete, _on_add;
  std::shared_ptr<domain::Stakeholder> _stakeholder;
  std::string path_;
  std::string _canvas, _vbar, _body, _body_id, _actions;

  // The widgets whose values change with the state.
  std::string _name_label, _subtitle_label;
  std::string _badge_category, _badge_attitude, _badge_type;
  std::array<std::string, 5> _influence_bars, _interest_bars;
  std::string _quad_label, _quad_strategy;
  std::array<std::string, MAX_TAGS> _tag_labels;
  std::string _eng_plan, _eng_freq, _eng_channel, _eng_owner;
  std::string _email_value, _phone_value, _notes_title, _notes_value;
  int notes_line_height_ = 1, notes_inset_ = 0;  // the notes label's, measured at build

  std::vector<tk::Handle> handles_;  // scroll links and bindings, for the panel's life
  std::array<tk::Handle, 3> wheel_;  // the application-wide wheel bindings while inside
};

}  // namespace stakeholder_map::presentation::views

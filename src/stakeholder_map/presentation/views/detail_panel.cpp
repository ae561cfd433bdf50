#include "stakeholder_map/presentation/views/detail_panel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/text_shortening.hpp"
#include "stakeholder_map/presentation/views/view_parts.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::views {

namespace {

constexpr std::string_view EM_DASH = "\u2014";

// The card's border, and the spacing inside its scale cells and quadrant box.
constexpr int CARD_BORDER = 1;
constexpr int SCALE_GAP = 2;
constexpr int BAR_HEIGHT = 8;
constexpr int QUAD_PAD_TOP = 8;
constexpr int STRATEGY_GAP = 2;
constexpr int QUAD_PAD_BOTTOM = 8;

// The info area: the gap above it, the space above and below each contact
// row, the gap below the notes title and the notes' wrap length.
constexpr int INFO_GAP = 12;
constexpr int INFO_ROW_PAD = 2;
constexpr int NOTES_TITLE_GAP = 4;
constexpr int NOTES_WRAP = 300;

std::string or_dash(std::string_view text) { return std::string(text.empty() ? EM_DASH : text); }

}  // namespace

// ------------------------------------------------------------- card rules

std::optional<std::string_view> attitude_color(std::string_view value) {
  for (const auto& [key, color] : ATTITUDE_COLORS) {
    if (key == value) return color;
  }
  return std::nullopt;
}

int panel_wheel_units(int delta) { return -static_cast<int>(std::floor(delta / 120.0)); }

std::array<std::string, 5> metric_bar_colors(int value, std::string_view color,
                                             std::string_view empty_color) {
  std::array<std::string, 5> bars;
  for (int i = 0; i < 5; ++i) {
    bars[static_cast<std::size_t>(i)] = std::string(value > 0 && i + 1 <= value ? color : empty_color);
  }
  return bars;
}

std::string card_subtitle(const domain::Stakeholder& s) {
  std::string subtitle;
  for (const std::string* part : {&s.role, &s.organization}) {
    if (part->empty()) continue;
    if (!subtitle.empty()) subtitle += " \u2022 ";
    subtitle += *part;
  }
  return subtitle.empty() ? std::string(domain::label(s.stakeholder_type)) : subtitle;
}

CardLook empty_card_look(const Palette& c) {
  const std::string empty(c.surface_alt);
  const std::string dash(EM_DASH);
  CardLook look;
  look.name = "Belum ada yang dipilih";
  look.name_color = c.muted;
  look.subtitle = "Pilih stakeholder pada daftar atau matriks.";
  look.category = look.attitude = look.type = {"", empty};
  look.influence_bars = look.interest_bars = metric_bar_colors(0, empty, empty);
  look.quadrant_color = c.primary;
  look.tags.fill({"", empty});
  look.plan = look.frequency = look.channel = look.owner = dash;
  look.email = look.phone = look.notes = dash;
  return look;
}

CardLook card_look(const domain::Stakeholder& s, const Palette& c) {
  const domain::Quadrant quadrant = s.quadrant();
  const std::string_view qcolor = quadrant_color(quadrant);
  CardLook look;
  look.name = s.name;
  look.name_color = c.text;
  look.subtitle = card_subtitle(s);
  look.category = {std::string(domain::label(s.category)), std::string(c.primary)};
  look.attitude = {std::string(domain::label(s.attitude)),
                   std::string(attitude_color(domain::enum_value(s.attitude)).value_or(c.muted))};
  look.type = {std::string(domain::label(s.stakeholder_type)), std::string(c.muted)};
  look.influence_bars = metric_bar_colors(s.influence, qcolor, c.surface_alt);
  look.interest_bars = metric_bar_colors(s.interest, qcolor, c.surface_alt);
  look.quadrant = domain::short_label(quadrant);
  look.quadrant_color = qcolor;
  look.strategy = domain::strategy(quadrant);
  // Slots without a tag take the card's own colour and disappear; tags
  // beyond the slots are not shown.
  for (std::size_t i = 0; i < look.tags.size(); ++i) {
    look.tags[i] = i < s.tags.size() ? Pill{"#" + s.tags[i], std::string(c.surface_alt)}
                                     : Pill{"", std::string(c.surface)};
  }
  look.plan = or_dash(s.engagement_plan);
  look.frequency = s.comm_frequency == domain::CommFrequency::UNSET
                       ? std::string(EM_DASH)
                       : std::string(domain::label(s.comm_frequency));
  look.channel = s.comm_channel == domain::CommChannel::UNSET
                     ? std::string(EM_DASH)
                     : std::string(domain::label(s.comm_channel));
  look.owner = or_dash(s.engagement_owner);
  // An address keeps its domain when shortened.
  look.email = or_dash(shorten_middle(s.email, CONTACT_MAX_CHARACTERS));
  look.phone = or_dash(shorten_end(s.phone, CONTACT_MAX_CHARACTERS));
  // The panel fits the notes to what X can draw (drawable_notes).
  look.notes = or_dash(domain::make_valid_utf8(s.notes));
  return look;
}

// ------------------------------------------------------------ DetailPanel

DetailPanel& DetailPanel::create(std::string_view parent, const ThemeManager& theme,
                                 Callback on_edit, Callback on_delete, Callback on_add) {
  return theme.tk().own(std::unique_ptr<DetailPanel>(new DetailPanel(
      parent, theme, std::move(on_edit), std::move(on_delete), std::move(on_add))));
}

DetailPanel::DetailPanel(std::string_view parent, const ThemeManager& theme, Callback on_edit,
                         Callback on_delete, Callback on_add)
    : tk_(theme.tk()),
      _theme(theme),
      _on_edit(std::move(on_edit)),
      _on_delete(std::move(on_delete)),
      _on_add(std::move(on_add)),
      path_(tk_.child_path(parent, "detail")) {
  tk_.call("ttk::frame", path_, "-style", "TFrame", "-padding", 12);
  tk_.call("grid", "columnconfigure", path_, 0, "-weight", 1);
  tk_.call("grid", "columnconfigure", path_, 1, "-weight", 0);
  for (const int row : {0, 1, 2}) tk_.call("grid", "rowconfigure", path_, row, "-weight", row == 1 ? 1 : 0);
  const std::string title = path_ + ".title";
  tk_.call("ttk::label", title, "-text", "Detail Stakeholder", "-style", "Title.TLabel");
  tk_.call("grid", title, "-row", 0, "-column", 0, "-columnspan", 2, "-sticky", "w", "-pady",
           tk::list(0, 12));
  build_scrolling_area();
  _build_widgets();
  build_action_bar();
  show(nullptr);
}

void DetailPanel::build_scrolling_area() {
  const std::string bg(_theme.colors().bg);
  _canvas = path_ + ".canvas";
  _vbar = path_ + ".vbar";
  _body = _canvas + ".body";
  tk_.call("canvas", _canvas, "-background", bg, "-highlightthickness", 0, "-borderwidth", 0);
  tk_.call("grid", _canvas, "-row", 1, "-column", 0, "-sticky", "nsew");
  // The scrollbar and the canvas drive each other.
  handles_.push_back(forward_to(tk_, _canvas, "yview", path_));
  tk_.call("ttk::scrollbar", _vbar, "-orient", "vertical", "-command", handles_.back().name());
  handles_.push_back(forward_to(tk_, _vbar, "set", path_));
  tk_.call(_canvas, "configure", "-yscrollcommand", handles_.back().name());
  handles_.push_back(tk_.bind(_canvas, "<Configure>", {"%w"}, [this](const tk::Args& a) {
    _on_canvas_configure(std::stoi(a.at(0)));
  }));
  tk_.call("frame", _body, "-background", bg);
  _body_id = tk_.call(_canvas, "create", "window", 0, 0, "-anchor", "nw", "-window", _body).str();
  handles_.push_back(tk_.bind(_body, "<Configure>", [this] { _on_body_configure(); }));
  handles_.push_back(tk_.bind(_canvas, "<Enter>", [this] { _bind_wheel(); }));
  handles_.push_back(tk_.bind(_canvas, "<Leave>", {"%d"}, [this](const tk::Args& a) {
    _unbind_wheel(a.at(0));
  }));
}

void DetailPanel::build_action_bar() {
  _actions = path_ + ".actions";
  tk_.call("frame", _actions, "-background", _theme.colors().bg, "-height", H_ACTIONS);
  // The buttons never change the bar's height, whatever their natural size.
  tk_.call("pack", "propagate", _actions, 0);
  tk_.call("grid", "propagate", _actions, 0);
  tk_.call("grid", _actions, "-row", 2, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-pady",
           tk::list(12, 0));
  // Each button is packed against the right side of the space left, so they
  // read "Hapus", "Ubah", "Tambah" from left to right.
  const auto button = [this](const Callback& command, std::string_view glyph_name,
                             std::string text, std::string kind) {
    return IconButton::create(_actions, _theme, command,
                              {.glyph = glyph(glyph_name, tk_), .text = std::move(text),
                               .kind = std::move(kind)})
        .path();
  };
  tk_.call("pack", button(_on_add, "add", "Tambah", "primary"), "-side", "right");
  tk_.call("pack", button(_on_edit, "edit", "Ubah", "primary"), "-side", "right", "-padx", 8);
  tk_.call("pack", button(_on_delete, "delete", "Hapus", "danger"), "-side", "right");
}

std::string DetailPanel::_fixed(tk::Interp& tk, std::string_view parent, int height,
                                std::string_view bg) {
  const std::string frame = tk.child_path(parent, "section");
  tk.call("frame", frame, "-height", height, "-background", bg);
  tk.call("pack", "propagate", frame, 0);
  tk.call("grid", "propagate", frame, 0);
  return frame;
}

std::string DetailPanel::plain_label(std::string_view parent, std::string_view stem) {
  const std::string label = tk_.child_path(parent, stem);
  tk_.call("label", label, "-text", "");
  return label;
}

void DetailPanel::_build_widgets() {
  build_card();
  build_info_area();
}

void DetailPanel::build_card() {
  const Palette& c = _theme.colors();
  const std::string card = _body + ".card";
  const std::string inner = card + ".inner";
  tk_.call("frame", card, "-background", c.surface, "-highlightthickness", CARD_BORDER,
           "-highlightbackground", c.border, "-highlightcolor", c.border);
  tk_.call("pack", "propagate", card, 0);
  tk_.call("pack", card, "-side", "top", "-fill", "x");
  tk_.call("frame", inner, "-background", c.surface);
  tk_.call("pack", inner, "-fill", "both", "-expand", 1, "-padx", 12, "-pady", 14);
  // Each row of the card with the gap above it, to sum the card's height.
  std::vector<std::pair<std::string, int>> rows;
  const auto section = [&](int height, int gap, std::string_view bg) {
    const std::string frame = _fixed(tk_, inner, height, bg);
    tk_.call("pack", frame, "-fill", "x", "-pady", tk::list(gap, 0));
    rows.emplace_back(frame, gap);
    return frame;
  };
  const auto filling_label = [&](const std::string& parent, int size, std::string_view style,
                                 std::string_view fg, std::string_view anchor, int wrap) {
    const std::string label = plain_label(parent, "text");
    tk_.call(label, "configure", "-font", ui_font(size, style), "-foreground", fg, "-background",
             c.surface, "-anchor", anchor, "-wraplength", wrap, "-justify", "left");
    tk_.call("pack", label, "-fill", "both", "-expand", 1);
    return label;
  };

  _name_label = filling_label(section(H_NAME, 0, c.surface), 15, "bold", c.text, "w", 290);
  _subtitle_label = filling_label(section(H_SUBTITLE, GAP_TIGHT, c.surface), 9, "", c.muted, "w", 290);

  const std::string badges = section(H_BADGES, GAP_BLOCK, c.surface);
  _badge_category = _make_badge(badges, c.primary);
  _badge_attitude = _make_badge(badges, c.muted);
  _badge_type = _make_badge(badges, c.muted);
  fit_section(badges, reqheight(_badge_category));
  int column = 0;
  for (const auto& badge : {_badge_category, _badge_attitude, _badge_type}) {
    tk_.call("grid", "columnconfigure", badges, column, "-weight", 1);
    tk_.call("grid", badge, "-row", 0, "-column", column, "-sticky", "w", "-padx",
             tk::list(0, column < 2 ? 6 : 0));
    ++column;
  }

  const std::string metrics = section(H_METRIC, GAP_BLOCK, c.surface);
  tk_.call("grid", "columnconfigure", metrics, 0, "-weight", 1);
  tk_.call("grid", "columnconfigure", metrics, 1, "-weight", 1);
  _influence_bars = _make_metric_cell(metrics, "Pengaruh (Influence)", 0, tk::list(0, 8));
  _interest_bars = _make_metric_cell(metrics, "Kepentingan (Interest)", 1, 0);
  fit_section(metrics, metric_cell_height(_interest_bars));

  const std::string quad = section(H_QUADRANT, PAD_QUAD_TOP, c.surface_alt);
  _quad_label = plain_label(quad, "quadrant");
  tk_.call(_quad_label, "configure", "-font", ui_font(10, "bold"), "-foreground", c.primary,
           "-background", c.surface_alt, "-anchor", "w");
  tk_.call("pack", _quad_label, "-fill", "x", "-padx", 12, "-pady", tk::list(QUAD_PAD_TOP, 0));
  _quad_strategy = plain_label(quad, "strategy");
  tk_.call(_quad_strategy, "configure", "-font", ui_font(9), "-foreground", c.muted, "-background",
           c.surface_alt, "-anchor", "w", "-wraplength", 255, "-justify", "left");
  tk_.call("pack", _quad_strategy, "-fill", "x", "-padx", 12, "-pady",
           tk::list(STRATEGY_GAP, QUAD_PAD_BOTTOM));
  fit_section(quad, quadrant_box_height());

  const std::string tags = section(H_TAGS, GAP_BLOCK, c.surface);
  for (auto& slot : _tag_labels) {
    slot = plain_label(tags, "tag");
    tk_.call(slot, "configure", "-font", ui_font(8), "-background", c.surface_alt, "-foreground",
             c.muted, "-padx", 7, "-pady", 2);
    tk_.call("pack", slot, "-side", "left", "-padx", tk::list(0, 6));
  }
  fit_section(tags, reqheight(_tag_labels.front()));

  const std::string eng_title = inner + ".engagement";
  tk_.call("label", eng_title, "-text", "Rencana Engagement", "-font", ui_font(9, "bold"),
           "-foreground", c.text, "-background", c.surface, "-anchor", "w");
  tk_.call("pack", eng_title, "-fill", "x", "-pady", tk::list(GAP_BLOCK, 0));
  rows.emplace_back(eng_title, GAP_BLOCK);
  _eng_plan = filling_label(section(H_ENG_PLAN, GAP_ENG, c.surface), 9, "", c.text, "nw", 290);
  const std::string row1 = section(H_ENG_ROW, GAP_ENG, c.surface);
  tk_.call("grid", "columnconfigure", row1, 0, "-weight", 1);
  tk_.call("grid", "columnconfigure", row1, 1, "-weight", 1);
  _eng_freq = _make_eng_cell(row1, "Frekuensi", 0, tk::list(0, 8));
  _eng_channel = _make_eng_cell(row1, "Kanal", 1, 0);
  fit_section(row1, eng_cell_height(_eng_freq));
  const std::string row2 = section(H_ENG_ROW, GAP_ENG, c.surface);
  tk_.call("grid", "columnconfigure", row2, 0, "-weight", 1);
  _eng_owner = _make_eng_cell(row2, "Penanggung jawab", 0, 0);
  fit_section(row2, eng_cell_height(_eng_owner));

  // The card holds its rows with their real heights, its margins and its
  // border: the nominal heights reckon with neither the border nor the
  // fonts' real line heights, and the last row would lose its descenders.
  int height = H_INNER_PAD + 2 * CARD_BORDER;
  for (const auto& [row, gap] : rows) height += gap + reqheight(row);
  tk_.call(card, "configure", "-height", height);
}

int DetailPanel::reqheight(const std::string& widget) {
  return tk_.call("winfo", "reqheight", widget).to_int();
}

// A fixed section keeps its nominal height, or grows once, at build, to
// what its labels need in the fonts really used; it never follows the
// texts shown later.
void DetailPanel::fit_section(const std::string& section, int content_height) {
  if (content_height > reqheight(section)) tk_.call(section, "configure", "-height", content_height);
}

// A scale cell: its caption, the gap and the bars.
int DetailPanel::metric_cell_height(const std::array<std::string, 5>& bars) {
  const std::string cell = tk_.call("winfo", "parent", tk_.call("winfo", "parent", bars.front())).str();
  return reqheight(cell + ".caption") + SCALE_GAP + BAR_HEIGHT;
}

// An engagement cell: the taller of its caption and its value.
int DetailPanel::eng_cell_height(const std::string& value) {
  const std::string cell = tk_.call("winfo", "parent", value).str();
  return std::max(reqheight(cell + ".caption"), reqheight(value));
}

// The quadrant box holds its label and the longest strategy of the four,
// each measured in its font and wrap length.
int DetailPanel::quadrant_box_height() {
  int label = 0, strategy = 0;
  for (const auto& member : domain::EnumTable<domain::Quadrant>::members) {
    tk_.call(_quad_label, "configure", "-text", domain::short_label(member.member));
    tk_.call(_quad_strategy, "configure", "-text", domain::strategy(member.member));
    label = std::max(label, reqheight(_quad_label));
    strategy = std::max(strategy, reqheight(_quad_strategy));
  }
  return QUAD_PAD_TOP + label + STRATEGY_GAP + strategy + QUAD_PAD_BOTTOM;
}

void DetailPanel::build_info_area() {
  const Palette& c = _theme.colors();
  const std::string info = _body + ".info";
  tk_.call("frame", info, "-background", c.bg);
  tk_.call("pack", info, "-side", "top", "-fill", "x", "-pady", tk::list(INFO_GAP, 0));
  // The body only hears of a new size once the canvas redraws its window
  // item, and the canvas skips an item scrolled out of view: after a long
  // note was scrolled down, a short one would leave the old scroll region
  // and the bar behind, over an empty area. This area is the part of the
  // body that changes height, and it is resized as soon as its text
  // changes, so the region follows from here too.
  handles_.push_back(tk_.bind(info, "<Configure>", [this] { _on_body_configure(); }));
  _email_value = _make_info_row(info, "Email");
  _phone_value = _make_info_row(info, "Telepon");
  _notes_title = info + ".notes_title";
  tk_.call("label", _notes_title, "-text", "Catatan", "-font", ui_font(9, "bold"), "-foreground",
           c.muted, "-background", c.bg, "-anchor", "w");
  tk_.call("pack", _notes_title, "-fill", "x", "-pady", tk::list(GAP_BLOCK, NOTES_TITLE_GAP));
  _notes_value = info + ".notes";
  tk_.call("label", _notes_value, "-text", EM_DASH, "-font", ui_font(9), "-foreground", c.text,
           "-background", c.bg, "-anchor", "nw", "-wraplength", NOTES_WRAP, "-justify", "left");
  tk_.call("pack", _notes_value, "-fill", "x");
  notes_line_height_ = std::max(
      tk_.call("font", "metrics", ui_font(9), "-displayof", _notes_value, "-linespace").to_int(), 1);
  notes_inset_ = reqheight(_notes_value) - notes_line_height_;  // it shows one line now
}

std::string DetailPanel::_make_badge(std::string_view parent, std::string_view color) {
  const std::string badge = plain_label(parent, "badge");
  tk_.call(badge, "configure", "-background", color, "-foreground", "#ffffff", "-font",
           ui_font(8, "bold"), "-padx", 10, "-pady", 3);
  return badge;
}

std::array<std::string, 5> DetailPanel::_make_metric_cell(std::string_view parent,
                                                          std::string_view label, int column,
                                                          const tk::Obj& padx) {
  const Palette& c = _theme.colors();
  const std::string cell = tk_.child_path(parent, "metric");
  tk_.call("frame", cell, "-background", c.surface);
  tk_.call("grid", cell, "-row", 0, "-column", column, "-sticky", "ew", "-padx", padx);
  const std::string caption = cell + ".caption";
  tk_.call("label", caption, "-text", label, "-font", ui_font(9), "-foreground", c.muted,
           "-background", c.surface, "-anchor", "w");
  tk_.call("pack", caption, "-fill", "x");
  const std::string scale = cell + ".scale";
  tk_.call("frame", scale, "-background", c.surface_alt);
  tk_.call("pack", scale, "-fill", "x", "-pady", tk::list(SCALE_GAP, 0));
  std::array<std::string, 5> bars;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    bars[i] = scale + ".bar" + std::to_string(i);
    tk_.call("frame", bars[i], "-background", c.surface_alt, "-height", BAR_HEIGHT);
    tk_.call("pack", bars[i], "-side", "left", "-fill", "x", "-expand", 1, "-padx", 1);
  }
  return bars;
}

std::string DetailPanel::_make_eng_cell(std::string_view parent, std::string_view label,
                                        int column, const tk::Obj& padx) {
  const Palette& c = _theme.colors();
  const std::string cell = tk_.child_path(parent, "cell");
  tk_.call("frame", cell, "-background", c.surface);
  tk_.call("grid", cell, "-row", 0, "-column", column, "-sticky", "ew", "-padx", padx);
  const std::string caption = cell + ".caption";
  tk_.call("label", caption, "-text", std::string(label) + ":", "-font", ui_font(8), "-foreground",
           c.muted, "-background", c.surface, "-anchor", "w");
  tk_.call("pack", caption, "-side", "left");
  const std::string value = cell + ".value";
  tk_.call("label", value, "-text", "", "-font", ui_font(8, "bold"), "-foreground", c.text,
           "-background", c.surface, "-anchor", "w");
  tk_.call("pack", value, "-side", "left", "-padx", tk::list(4, 0), "-fill", "x", "-expand", 1);
  return value;
}

std::string DetailPanel::_make_info_row(std::string_view parent, std::string_view label) {
  const Palette& c = _theme.colors();
  const std::string row = tk_.child_path(parent, "row");
  tk_.call("frame", row, "-background", c.bg);
  tk_.call("pack", row, "-side", "top", "-fill", "x", "-pady", INFO_ROW_PAD);
  const std::string caption = row + ".caption";
  tk_.call("label", caption, "-text", label, "-font", ui_font(9, "bold"), "-foreground", c.muted,
           "-background", c.bg, "-width", 9, "-anchor", "w");
  tk_.call("pack", caption, "-side", "left");
  const std::string value = row + ".value";
  tk_.call("label", value, "-text", "", "-font", ui_font(9), "-foreground", c.text, "-background",
           c.bg, "-anchor", "w", "-wraplength", 240, "-justify", "left");
  tk_.call("pack", value, "-side", "left", "-fill", "x", "-expand", 1);
  return value;
}

// ------------------------------------------------------------------ state

void DetailPanel::show(std::shared_ptr<domain::Stakeholder> stakeholder) {
  _stakeholder = std::move(stakeholder);
  apply(_stakeholder ? card_look(*_stakeholder, _theme.colors()) : empty_card_look(_theme.colors()));
}

void DetailPanel::set_pill(const std::string& label, const Pill& pill) {
  tk_.call(label, "configure", "-text", pill.text, "-background", pill.background);
}

void DetailPanel::apply(const CardLook& look) {
  tk_.call(_name_label, "configure", "-text", look.name, "-foreground", look.name_color);
  tk_.call(_subtitle_label, "configure", "-text", look.subtitle);
  set_pill(_badge_category, look.category);
  set_pill(_badge_attitude, look.attitude);
  set_pill(_badge_type, look.type);
  for (std::size_t i = 0; i < 5; ++i) {
    tk_.call(_influence_bars[i], "configure", "-background", look.influence_bars[i]);
    tk_.call(_interest_bars[i], "configure", "-background", look.interest_bars[i]);
  }
  tk_.call(_quad_label, "configure", "-text", look.quadrant, "-foreground", look.quadrant_color);
  tk_.call(_quad_strategy, "configure", "-text", look.strategy);
  for (std::size_t i = 0; i < _tag_labels.size(); ++i) set_pill(_tag_labels[i], look.tags[i]);
  const std::pair<const std::string*, const std::string*> values[] = {
      {&_eng_plan, &look.plan},   {&_eng_freq, &look.frequency}, {&_eng_channel, &look.channel},
      {&_eng_owner, &look.owner}, {&_email_value, &look.email},  {&_phone_value, &look.phone}};
  for (const auto& [label, text] : values) tk_.call(*label, "configure", "-text", *text);
  // Last: the room left for the notes follows from the contact rows' heights.
  tk_.call(_notes_value, "configure", "-text", drawable_notes(look.notes));
}

// The notes label and the body holding it grow with the note, and X draws
// no window taller than X_MAX_WINDOW_SIZE. A note shows whole while its
// wrapped lines fit in the room the rest of the body leaves under that;
// a longer one shows the lines that fit, the last ending in "…", with a
// line kept spare in case the "…" moves the last word down.
std::string DetailPanel::drawable_notes(const std::string& notes) {
  const int room = X_MAX_WINDOW_SIZE - 1 - height_beside_notes() - notes_inset_;
  const int max_lines = std::max(room / notes_line_height_ - 1, 1);
  // Taking each character as at least a pixel wide, no more of a huge
  // note can reach those lines: only that much of it is laid out.
  const std::string reachable =
      shorten_end(notes, static_cast<std::size_t>(max_lines) * (NOTES_WRAP + 1));
  const auto shown = tk_.characters_in_lines(_notes_value, tk_.call(_notes_value, "cget", "-font"),
                                             reachable, NOTES_WRAP, max_lines);
  return shown ? shorten_end(reachable, *shown) : reachable;
}

// The body's height without the notes label, from what its parts request
// now (the frames holding them learn theirs only when the loop is idle):
// the card, the gap above the info area, the contact rows and the notes title.
int DetailPanel::height_beside_notes() {
  int height = reqheight(_body + ".card") + INFO_GAP + GAP_BLOCK + reqheight(_notes_title) +
               NOTES_TITLE_GAP;
  for (const std::string* value : {&_email_value, &_phone_value}) {
    const std::string row = tk_.call("winfo", "parent", *value).str();
    height += 2 * INFO_ROW_PAD + std::max(reqheight(row + ".caption"), reqheight(*value));
  }
  return height;
}

// -------------------------------------------------------------- scrolling

void DetailPanel::_on_canvas_configure(int width) {
  tk_.call(_canvas, "itemconfigure", _body_id, "-width", width);
  _sync_scrollbar();
}

void DetailPanel::_on_body_configure() {
  tk_.call(_canvas, "configure", "-scrollregion", tk_.call(_canvas, "bbox", "all"));
  _sync_scrollbar();
}

// Only heights decide: placing the scrollbar narrows the canvas and the
// body but changes neither height, and the body's height does not depend on
// its width (every text wraps at a fixed length), so the resize this causes
// reaches the same decision and the bar cannot flip back and forth.
void DetailPanel::_sync_scrollbar() {
  const bool need = tk_.call("winfo", "reqheight", _body).to_int() >
                    tk_.call("winfo", "height", _canvas).to_int();
  const bool shown = !tk_.call("winfo", "manager", _vbar).str().empty();
  if (need && !shown) {
    tk_.call("grid", _vbar, "-row", 1, "-column", 1, "-sticky", "ns");
  } else if (!need && shown) {
    tk_.call("grid", "forget", _vbar);
    tk_.call(_canvas, "yview", "moveto", 0);
  }
}

// While the pointer is over the scrolling area the wheel scrolls it wherever
// the event lands inside. The bindings sit on "all" and are owned by this
// panel, so they go when the pointer leaves or when the panel is destroyed,
// whichever comes first. X11 reports wheel notches as buttons 4 and 5.
void DetailPanel::_bind_wheel() {
  wheel_[0] = tk_.bind("all", "<MouseWheel>", {"%D"}, [this](const tk::Args& a) {
    scroll_units(panel_wheel_units(std::stoi(a.at(0))));
  });
  wheel_[1] = tk_.bind("all", "<Button-4>", [this] { scroll_units(-1); });
  wheel_[2] = tk_.bind("all", "<Button-5>", [this] { scroll_units(1); });
}

void DetailPanel::_unbind_wheel(std::string_view detail) {
  // Moving onto the body, a child of the canvas, is reported as leaving the
  // canvas "towards an inferior": the pointer is still inside the area.
  if (detail == "NotifyInferior") return;
  for (auto& handle : wheel_) handle.remove();
}

void DetailPanel::scroll_units(int units) {
  // Content that fits never moves.
  if (tk_.call("winfo", "manager", _vbar).str().empty() || units == 0) return;
  tk_.call(_canvas, "yview", "scroll", units, "units");
}

}  // namespace stakeholder_map::presentation::views

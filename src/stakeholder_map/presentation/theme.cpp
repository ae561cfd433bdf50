#include "stakeholder_map/presentation/theme.hpp"

#include <stdexcept>

#include "tk/error.hpp"

namespace stakeholder_map::presentation {

std::string_view quadrant_color(domain::Quadrant quadrant) {
  for (const auto& [q, color] : QUADRANT_COLORS) {
    if (q == quadrant) return color;
  }
  throw std::out_of_range("quadrant without a colour");
}

const std::array<std::pair<std::string_view, std::string_view Palette::*>, 26> COLOR_KEYS{{
    {"bg", &Palette::bg},
    {"surface", &Palette::surface},
    {"surface_alt", &Palette::surface_alt},
    {"surface_hover", &Palette::surface_hover},
    {"surface_pressed", &Palette::surface_pressed},
    {"text", &Palette::text},
    {"muted", &Palette::muted},
    {"border", &Palette::border},
    {"shadow", &Palette::shadow},
    {"primary", &Palette::primary},
    {"primary_active", &Palette::primary_active},
    {"primary_soft", &Palette::primary_soft},
    {"sidebar_bg", &Palette::sidebar_bg},
    {"sidebar_fg", &Palette::sidebar_fg},
    {"sidebar_hover", &Palette::sidebar_hover},
    {"sidebar_active_bg", &Palette::sidebar_active_bg},
    {"sidebar_active_fg", &Palette::sidebar_active_fg},
    {"sidebar_accent", &Palette::sidebar_accent},
    {"toolbar_bg", &Palette::toolbar_bg},
    {"status_bg", &Palette::status_bg},
    {"danger", &Palette::danger},
    {"danger_active", &Palette::danger_active},
    {"success", &Palette::success},
    {"warning", &Palette::warning},
    {"grid_line", &Palette::grid_line},
    {"selection", &Palette::selection},
}};

std::string_view Palette::at(std::string_view key) const {
  for (const auto& [name, field] : COLOR_KEYS) {
    if (name == key) return this->*field;
  }
  throw std::out_of_range("no colour key '" + std::string(key) + "'");
}

const std::array<NamedPalette, 2> PALETTES{{
    {"terang",
     {
         .bg = "#f5f5fa",
         .surface = "#ffffff",
         .surface_alt = "#f0f0f5",
         .surface_hover = "#e8e8ee",
         .surface_pressed = "#dddde6",
         .text = "#1a1a2e",
         .muted = "#6c6c8a",
         .border = "#d1d1d9",
         .shadow = "#000000",
         .primary = "#86198f",
         .primary_active = "#701a75",
         .primary_soft = "#f3d9f7",
         .sidebar_bg = "#1a1a2e",
         .sidebar_fg = "#a8a8b8",
         .sidebar_hover = "#2a2a3e",
         .sidebar_active_bg = "#86198f",
         .sidebar_active_fg = "#ffffff",
         .sidebar_accent = "#a21caf",
         .toolbar_bg = "#ffffff",
         .status_bg = "#ebebf5",
         .danger = "#dc2626",
         .danger_active = "#b91c1c",
         .success = "#059669",
         .warning = "#d97706",
         .grid_line = "#d1d1d9",
         .selection = "#f3d9f7",
     }},
    {"gelap",
     {
         .bg = "#160d28",
         .surface = "#1f1435",
         .surface_alt = "#2a1c45",
         .surface_hover = "#352457",
         .surface_pressed = "#3f2c66",
         .text = "#f4efff",
         .muted = "#9d8ec4",
         .border = "#3a2b5e",
         .shadow = "#000000",
         .primary = "#a855f7",
         .primary_active = "#9333ea",
         .primary_soft = "#3b1d6e",
         .sidebar_bg = "#0f0820",
         .sidebar_fg = "#9d8ec4",
         .sidebar_hover = "#1a1030",
         .sidebar_active_bg = "#4c1d95",
         .sidebar_active_fg = "#ffffff",
         .sidebar_accent = "#c084fc",
         .toolbar_bg = "#1a0f2e",
         .status_bg = "#120a22",
         .danger = "#f43f5e",
         .danger_active = "#fb7185",
         .success = "#34d399",
         .warning = "#fbbf24",
         .grid_line = "#3a2b5e",
         .selection = "#3b1d6e",
     }},
}};

const NamedPalette& palette_or_default(std::string_view name) {
  for (const auto& entry : PALETTES) {
    if (entry.name == name) return entry;
  }
  return PALETTES.front();
}

ButtonColors button_colors(const Palette& colors, std::string_view kind) {
  constexpr std::string_view white = "#ffffff";
  if (kind == "primary") return {colors.primary, white, colors.primary_active, white};
  if (kind == "danger") return {colors.danger, white, colors.danger_active, white};
  if (kind == "ghost") return {colors.toolbar_bg, colors.text, colors.surface_hover, colors.text};
  if (kind == "nav") {
    return {colors.sidebar_bg, colors.sidebar_fg, colors.sidebar_hover, colors.sidebar_active_fg};
  }
  return {colors.surface_alt, colors.text, colors.surface_hover, colors.text};
}

std::vector<std::string> ui_font(int size, std::string_view style) {
  std::vector<std::string> font{std::string(FONT_UI), std::to_string(size)};
  if (!style.empty()) font.emplace_back(style);
  return font;
}

namespace {

StyleOption opt(std::string option, std::string_view value) {
  return {std::move(option), {std::string(value)}};
}

StyleOption opt_list(std::string option, std::vector<std::string> value) {
  return {std::move(option), std::move(value)};
}

// A map option: the colour the option takes while the widget is in `state`.
StyleOption when(std::string option, std::string_view state, std::string_view color) {
  return {std::move(option), {std::string(state), std::string(color)}};
}

// The option-database entries that colour the plain Tk widgets which ttk
// styles do not reach and Tk makes light grey or white on X11. A widget
// reads them when it is made, so those made after a theme change follow it:
// - a combobox's drop-down list, a listbox made when the combobox first
//   opens;
// - the classic scrollbar (the licence window's), in the colours of the
//   themed one; its arrows and slider keep a 1-px relief, as they have no
//   colour of their own.
std::array<std::pair<std::string_view, std::string_view>, 11> plain_widget_options(const Palette& c) {
  return {{{"*TCombobox*Listbox.background", c.surface},
           {"*TCombobox*Listbox.foreground", c.text},
           {"*TCombobox*Listbox.selectBackground", c.selection},
           {"*TCombobox*Listbox.selectForeground", c.text},
           {"*Scrollbar.background", c.surface_alt},
           {"*Scrollbar.activeBackground", c.surface_hover},
           {"*Scrollbar.troughColor", c.bg},
           {"*Scrollbar.highlightBackground", c.bg},
           {"*Scrollbar.highlightColor", c.bg},
           {"*Scrollbar.borderWidth", "0"},
           {"*Scrollbar.elementBorderWidth", "1"}}};
}

}  // namespace

std::vector<StyleSetting> style_settings(const Palette& c) {
  using enum StyleCall;
  // Comboboxes and spinboxes also have arrow buttons, which "clam" fills with
  // the page background and draws a black arrow on: invisible on the dark
  // theme. They take the colours of the scrollbars' arrow buttons.
  const auto arrowed_field = [&](std::string style) -> StyleSetting {
    return {configure,
            std::move(style),
            {opt("-fieldbackground", c.surface), opt("-foreground", c.text), opt("-padding", "6"),
             opt("-background", c.surface_alt), opt("-arrowcolor", c.muted)}};
  };
  return {
      // "clam" gives every themed widget its own light greys for frames, the
      // inner light and dark lines of fields, tabs and scrollbars, and
      // troughs, and its blue for selected text: they would glow on the dark
      // theme, so the root style takes the palette's border, a flat
      // surface_alt and the palette's selection colours instead.
      {configure,
       ".",
       {opt("-background", c.bg), opt("-foreground", c.text), opt_list("-font", ui_font(10)),
        opt("-bordercolor", c.border), opt("-lightcolor", c.surface_alt), opt("-darkcolor", c.surface_alt),
        opt("-troughcolor", c.bg), opt("-selectbackground", c.selection), opt("-selectforeground", c.text)}},
      // The root's state colours as well: "clam" lightens whatever the
      // pointer is over (scrollbar thumbs and arrows, notebook tabs), greys
      // out disabled widgets (a scrollbar with nothing to scroll) and greys
      // the selection of an unfocused field.
      {map,
       ".",
       {opt_list("-background", {"disabled", std::string(c.bg), "active", std::string(c.surface_hover)}),
        when("-selectbackground", "!focus", c.selection), when("-selectforeground", "!focus", c.text)}},
      {configure, "TFrame", {opt("-background", c.bg)}},
      {configure, "Surface.TFrame", {opt("-background", c.surface)}},
      {configure, "Toolbar.TFrame", {opt("-background", c.toolbar_bg)}},
      {configure, "Sidebar.TFrame", {opt("-background", c.sidebar_bg)}},
      {configure, "StatusBar.TFrame", {opt("-background", c.status_bg)}},
      {configure, "TLabel", {opt("-background", c.bg), opt("-foreground", c.text)}},
      {configure, "Surface.TLabel", {opt("-background", c.surface), opt("-foreground", c.text)}},
      {configure,
       "Title.TLabel",
       {opt("-background", c.bg), opt("-foreground", c.text), opt_list("-font", ui_font(14, "bold"))}},
      {configure,
       "Subtitle.TLabel",
       {opt("-background", c.bg), opt("-foreground", c.muted), opt_list("-font", ui_font(10))}},
      {configure, "Muted.TLabel", {opt("-background", c.bg), opt("-foreground", c.muted)}},
      {configure, "Card.TLabel", {opt("-background", c.surface), opt("-foreground", c.text)}},
      {configure, "CardMuted.TLabel", {opt("-background", c.surface), opt("-foreground", c.muted)}},
      {configure,
       "Status.TLabel",
       {opt("-background", c.status_bg), opt("-foreground", c.muted), opt_list("-font", ui_font(9))}},
      {configure,
       "TLabelframe",
       {opt("-background", c.bg), opt("-bordercolor", c.border), opt("-relief", "solid"),
        opt("-borderwidth", "1")}},
      {configure,
       "TLabelframe.Label",
       {opt("-background", c.bg), opt("-foreground", c.text), opt_list("-font", ui_font(10, "bold"))}},
      {configure, "TSeparator", {opt("-background", c.border)}},
      {configure,
       "Treeview",
       {opt("-background", c.surface), opt("-fieldbackground", c.surface), opt("-foreground", c.text),
        opt("-bordercolor", c.border), opt("-rowheight", "34")}},
      {configure,
       "Treeview.Heading",
       {opt("-background", c.surface_alt), opt("-foreground", c.muted), opt("-relief", "flat"),
        opt_list("-font", ui_font(9, "bold")), opt_list("-padding", {"10", "9"})}},
      {map, "Treeview", {when("-background", "selected", c.selection), when("-foreground", "selected", c.text)}},
      {map, "Treeview.Heading", {when("-background", "active", c.surface_hover)}},
      {configure,
       "TEntry",
       {opt("-fieldbackground", c.surface), opt("-foreground", c.text), opt("-bordercolor", c.border),
        opt("-insertcolor", c.text), opt_list("-padding", {"8", "5"})}},
      // The focus ring's inner lines too, which "clam" draws in its light blue.
      {map,
       "TEntry",
       {when("-bordercolor", "focus", c.primary), when("-lightcolor", "focus", c.primary),
        when("-darkcolor", "focus", c.primary)}},
      arrowed_field("TCombobox"),
      arrowed_field("TSpinbox"),
      // "clam" writes a focused read-only combobox's text in white for its
      // blue field; on the palette's field it must stay the text colour.
      {map,
       "TCombobox",
       {when("-fieldbackground", "readonly", c.surface), when("-foreground", "readonly", c.text),
        when("-background", "active", c.surface_hover)}},
      {map, "TSpinbox", {when("-background", "active", c.surface_hover)}},
      {configure, "TCheckbutton", {opt("-background", c.bg), opt("-foreground", c.text)}},
      {configure, "TRadiobutton", {opt("-background", c.bg), opt("-foreground", c.text)}},
      {configure,
       "TNotebook",
       {opt("-background", c.bg), opt("-bordercolor", c.border), opt_list("-tabmargins", {"2", "6", "2", "0"})}},
      {configure,
       "TNotebook.Tab",
       {opt("-background", c.surface_alt), opt("-foreground", c.muted), opt_list("-padding", {"16", "8"}),
        opt_list("-font", ui_font(9, "bold"))}},
      // "clam" maps a light inner line onto every tab and shrinks the
      // selected tab's padding to its own small size: the selected tab keeps
      // a flat surface and the padding of the others.
      {map,
       "TNotebook.Tab",
       {when("-background", "selected", c.surface), when("-foreground", "selected", c.primary),
        when("-lightcolor", "selected", c.surface), opt_list("-padding", {"selected", "16 8"})}},
      {configure,
       "TScrollbar",
       {opt("-background", c.surface_alt), opt("-troughcolor", c.bg), opt("-bordercolor", c.bg),
        opt("-arrowcolor", c.muted)}},
      {configure, "TPanedwindow", {opt("-background", c.bg)}},
  };
}

ThemeManager::ThemeManager(tk::Interp& tk, std::string root)
    : tk_(tk), root_(std::move(root)), name_(PALETTES.front().name), colors_(&PALETTES.front().colors) {}

const Palette& ThemeManager::apply(std::string_view name) {
  const NamedPalette& entry = palette_or_default(name);
  name_ = entry.name;
  colors_ = &entry.colors;
  try {
    tk_.call("ttk::style", "theme", "use", "clam");
  } catch (const tk::Error&) {
    // A Tk build without "clam": the styles still go on top of whatever theme is current.
  }
  tk_.call(root_, "configure", "-background", colors_->bg);
  for (const StyleSetting& setting : style_settings(*colors_)) configure_style(setting);
  // Above Tk's own defaults and any X resources, so a widget never mixes a
  // resource's background with the palette's text.
  for (const auto& [pattern, value] : plain_widget_options(*colors_)) {
    tk_.call("option", "add", pattern, value, "interactive");
  }
  return *colors_;
}

void ThemeManager::configure_style(const StyleSetting& setting) {
  std::vector<tk::Obj> words{"ttk::style", setting.call == StyleCall::configure ? "configure" : "map",
                             setting.style};
  for (const auto& [option, value] : setting.options) {
    words.emplace_back(option);
    // A one-element list object would print a colour as "{#rrggbb}", which Tk
    // cannot parse as a colour: single values go as plain words.
    words.push_back(value.size() == 1 ? tk::Obj(value.front()) : tk::Obj(value));
  }
  tk_.call_words(words);
}

}  // namespace stakeholder_map::presentation

/*
 * Builds the sidebar from a header, page buttons, file actions and a footer, and switches it
 * between a full and a collapsed form. The constructor creates every widget once; toggling
 * afterwards only repacks and reconfigures them, so collapse() and expand() must undo each other
 * exactly. Because Tk's packer places children in packing order, much of the code is about
 * restoring that order. Page buttons report their key through on_navigate_, while action buttons
 * run commands from the table. The button lists filled while building are what the later state
 * changes work on.
 */
#include "stakeholder_map/presentation/sidebar.hpp"

#include <memory>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/presentation/icons.hpp"

namespace stakeholder_map::presentation {

namespace {

// The logo's four squares: the power/interest grid in miniature.
struct BrandCell {
  int x1, y1, x2, y2;
  domain::Quadrant quadrant;
};
// The canvas's y grows downward, so the first two cells form the top row. Each square is 12 pixels
// wide, with a margin of 2 and a gap of 4 on the 32-pixel canvas: 2 to 14, then 18 to 30.
constexpr std::array<BrandCell, 4> BRAND_CELLS{{
    {2, 2, 14, 14, domain::Quadrant::KEEP_SATISFIED},
    {18, 2, 30, 14, domain::Quadrant::KEY_PLAYER},
    {2, 18, 14, 30, domain::Quadrant::MONITOR},
    {18, 18, 30, 30, domain::Quadrant::KEEP_INFORMED},
}};

// The footer's padding of 14 on each side takes 28 of these 40 pixels, which leaves 12 over.
constexpr int PROJECT_WRAP = config::SIDEBAR_WIDTH - 40;
// A long project name takes no more lines than this, so the buttons above
// the footer keep their room.
constexpr std::size_t PROJECT_MAX_LINES = 3;

}  // namespace

Sidebar& Sidebar::create(std::string_view parent, const ThemeManager& theme, Navigate on_navigate,
                         const CommandTable& commands) {
  // The interpreter takes ownership, so the caller gets a plain reference and must not delete it.
  return theme.tk().own(
                       std::unique_ptr<Sidebar>(new Sidebar(parent, theme, std::move(on_navigate), commands)));
}

Sidebar::Sidebar(std::string_view parent, const ThemeManager& theme, Navigate on_navigate,
                 const CommandTable& commands)
    : tk_(theme.tk()),
      theme_(theme),
      colors_(theme.colors()),
      on_navigate_(std::move(on_navigate)),
      path_(tk_.child_path(parent, "sidebar")) {
  tk_.call("ttk::frame", path_, "-style", "Sidebar.TFrame", "-width", config::SIDEBAR_WIDTH);
  // The frame keeps the width it is given, whatever its children ask for.
  tk_.call("pack", "propagate", path_, 0);
  _build_header();
  _build_nav();
  // The footer goes before the actions: both are packed against the bottom, and the one packed
  // first gets the lowest place.
  _build_footer();
  _build_actions(commands);
  // Runs last, since it reconfigures widgets that the four steps above create; it brings them in
  // line with collapsed_.
  _apply_collapsed_state();
}

std::string Sidebar::frame(const std::string& path) {
  tk_.call("frame", path, "-background", colors_.sidebar_bg);
  return path;
}

void Sidebar::_build_header() {
  header_ = frame(path_ + ".header");
  tk_.call("pack", header_, "-side", "top", "-fill", "x", "-padx", 8, "-pady", tk::list(12, 8));
  brand_canvas_ = _build_brand(header_);
  tk_.call("pack", brand_canvas_, "-side", "left");
  titles_ = frame(header_ + ".titles");
  tk_.call("pack", titles_, "-side", "left", "-anchor", "w", "-padx", tk::list(8, 0));
  name_label_ = titles_ + ".name";
  tk_.call("label", name_label_, "-text", config::APP_NAME, "-background", colors_.sidebar_bg, "-foreground",
           "#ffffff", "-font", ui_font(13, "bold"), "-anchor", "w");
  tk_.call("pack", name_label_, "-fill", "x");
  toggle_btn_ = header_ + ".toggle";
  tk_.call("label", toggle_btn_, "-text", "\u2630", "-background", colors_.sidebar_bg, "-foreground",
           colors_.sidebar_fg, "-font", ui_font(16), "-cursor", "hand2", "-padx", 6, "-pady", 2);
  tk_.call("pack", toggle_btn_, "-side", "right");
  // A Tk label has no -command option, so the click arrives through a binding.
  toggle_press_ = tk_.bind(toggle_btn_, "<Button-1>", [this] { toggle(); });
}

std::string Sidebar::_build_brand(const std::string& parent) {
  const std::string canvas = parent + ".brand";
  tk_.call("canvas", canvas, "-width", 32, "-height", 32, "-background", colors_.sidebar_bg,
           "-highlightthickness", 0, "-borderwidth", 0);
  for (const BrandCell& cell : BRAND_CELLS) {
    // Width 0 leaves out the outline that Tk would otherwise draw around each square.
    tk_.call(canvas, "create", "rectangle", cell.x1, cell.y1, cell.x2, cell.y2, "-fill",
             quadrant_color(cell.quadrant), "-width", 0);
  }
  return canvas;
}

void Sidebar::_build_nav() {
  nav_container_ = frame(path_ + ".nav");
  tk_.call("pack", nav_container_, "-side", "top", "-fill", "x", "-padx", 8, "-pady", 4);
  for (const SidebarItem& item : NAV_ITEMS) {
    // The callback captures its own copy of the key, to be passed on at each press.
    const std::string key(item.key);
    auto& button = IconButton::create(nav_container_, theme_, [this, key] { on_navigate_(key); },
                                      {.glyph = glyph(item.glyph, tk_),
                                       .text = std::string(item.label),
                                       .kind = "nav",
                                       .pady = 10,
                                       .indicator = true});
    tk_.call("pack", button.path(), "-fill", "x", "-pady", 1);
    // expand() pairs this list with NAV_ITEMS by index, so every item must add exactly one button,
    // in order.
    buttons_.emplace_back(key, &button);
    if (button.text_label()) {
      caption_fits_.push_back(keep_within_row(tk_, button.path(), *button.text_label(), std::string(item.label)));
    }
  }
}

void Sidebar::_build_footer() {
  footer_ = frame(path_ + ".footer");
  tk_.call("pack", footer_, "-side", "bottom", "-fill", "x", "-padx", 14, "-pady", 14);
  const std::string divider = footer_ + ".divider";
  tk_.call("frame", divider, "-background", colors_.sidebar_hover, "-height", 1);
  tk_.call("pack", divider, "-fill", "x", "-pady", tk::list(0, 10));
  project_label_ = footer_ + ".project";
  // Shows the placeholder until set_project_name() replaces it.
  tk_.call("label", project_label_, "-text", NO_PROJECT_LABEL, "-background", colors_.sidebar_bg,
           "-foreground", colors_.sidebar_fg, "-font", ui_font(9, "italic"), "-anchor", "w", "-wraplength",
           PROJECT_WRAP, "-justify", "left");
  tk_.call("pack", project_label_, "-fill", "x");
  version_label_ = footer_ + ".version";
  std::string version = "v";  // appended in place: g++ 12 misreads "v" + text as an overlapping copy
  version += config::APP_VERSION;
  tk_.call("label", version_label_, "-text", version, "-background",
           colors_.sidebar_bg, "-foreground", colors_.muted, "-font", ui_font(8), "-anchor", "w");
  tk_.call("pack", version_label_, "-fill", "x", "-pady", tk::list(6, 0));
}

void Sidebar::_build_actions(const CommandTable& commands) {
  actions_container_ = frame(path_ + ".actions");
  tk_.call("pack", actions_container_, "-side", "bottom", "-fill", "x", "-padx", 8, "-pady", tk::list(6, 10));
  actions_label_ = actions_container_ + ".label";
  tk_.call("label", actions_label_, "-text", "BERKAS", "-background", colors_.sidebar_bg, "-foreground",
           colors_.muted, "-font", ui_font(8, "bold"), "-anchor", "w");
  tk_.call("pack", actions_label_, "-fill", "x", "-padx", 10, "-pady", tk::list(0, 4));
  for (const SidebarItem& item : ACTION_ITEMS) {
    const Command* command = find_command(commands, item.key);
    // An item without a command gets no button, so action_buttons_ can be shorter than
    // ACTION_ITEMS and is matched by key, not by index.
    if (command == nullptr) continue;
    auto& button = IconButton::create(
        actions_container_, theme_, *command,
        {.glyph = glyph(item.glyph, tk_), .text = std::string(item.label), .kind = "nav", .pady = 8});
    tk_.call("pack", button.path(), "-fill", "x", "-pady", 1);
    action_buttons_.emplace_back(std::string(item.key), &button);
    if (button.text_label()) {
      caption_fits_.push_back(keep_within_row(tk_, button.path(), *button.text_label(), std::string(item.label)));
    }
    // Remembered as the place before which expand() packs the heading again; it stays null when no
    // item has a command.
    if (first_action_button_ == nullptr) first_action_button_ = &button;
  }
}

void Sidebar::toggle() {
  collapsed_ = !collapsed_;
  _apply_collapsed_state();
}

void Sidebar::_apply_collapsed_state() {
  if (collapsed_) {
    collapse();
  } else {
    expand();
  }
}

namespace {

// Collapsed, a button shows its glyph alone. A button without a glyph keeps
// its caption: clipped is better than blank.
void hide_caption(tk::Interp& tk, const IconButton& button) {
  if (!button.text_label() || !button.glyph_label()) return;
  tk.call(*button.text_label(), "configure", "-text", "");
  tk.call("pack", "configure", *button.text_label(), "-padx", 0);
}

void show_caption(tk::Interp& tk, const IconButton& button, std::string_view label) {
  if (!button.text_label()) return;
  // Writes the caption afresh from the item's label, because hide_caption() has blanked the
  // widget's text and it cannot be read back from there.
  tk.call(*button.text_label(), "configure", "-text", label);
  tk.call("pack", "configure", *button.text_label(), "-padx", tk::list(0, 12));
}

}  // namespace

void Sidebar::collapse() {
  tk_.call(path_, "configure", "-width", SIDEBAR_COLLAPSED_WIDTH);
  // This is the frame's inner padding; the 8 pixels given to the packer in _build_header() stay in
  // both states.
  tk_.call(header_, "configure", "-padx", 0);
  tk_.call("pack", "forget", brand_canvas_, titles_);
  // Unpacking first drops the old packing options; a widget still packed keeps those that a new
  // call doesn't name.
  tk_.call("pack", "forget", toggle_btn_);
  tk_.call("pack", toggle_btn_, "-side", "top", "-pady", 4);
  tk_.call(toggle_btn_, "configure", "-text", "\u00bb");
  tk_.call(nav_container_, "configure", "-padx", 4);
  for (const auto& [key, button] : buttons_) hide_caption(tk_, *button);
  tk_.call("pack", "configure", actions_container_, "-padx", 4);
  tk_.call("pack", "forget", actions_label_);
  for (const auto& [key, button] : action_buttons_) hide_caption(tk_, *button);
  tk_.call("pack", "forget", footer_);
}

// Also runs from the constructor when the sidebar starts expanded, so each step must do no harm to
// widgets that are already packed.
void Sidebar::expand() {
  tk_.call(path_, "configure", "-width", config::SIDEBAR_WIDTH);
  tk_.call(header_, "configure", "-padx", 8);
  tk_.call("pack", brand_canvas_, "-side", "left");
  tk_.call("pack", titles_, "-side", "left", "-anchor", "w", "-padx", tk::list(8, 0));
  // After a collapse the button still has its vertical padding of 4 and stands ahead of the logo
  // and titles in the packing order. Forgetting it clears the padding and lets it be packed last,
  // at the right edge.
  tk_.call("pack", "forget", toggle_btn_);
  tk_.call("pack", toggle_btn_, "-side", "right");
  tk_.call(toggle_btn_, "configure", "-text", "\u2630");
  tk_.call(nav_container_, "configure", "-padx", 8);
  // Safe to index NAV_ITEMS with i, as _build_nav() adds one button per item.
  for (std::size_t i = 0; i < buttons_.size(); ++i) show_caption(tk_, *buttons_[i].second, NAV_ITEMS[i].label);
  tk_.call("pack", "configure", actions_container_, "-padx", 8);
  // The heading heads the group's first button; with no button there is no
  // group to head, as built and after every toggle alike.
  if (first_action_button_ != nullptr) {
    // Without -before, the heading would be packed after the buttons and appear below them.
    tk_.call("pack", actions_label_, "-fill", "x", "-padx", 10, "-pady", tk::list(0, 4), "-before",
             first_action_button_->path());
  } else {
    tk_.call("pack", "forget", actions_label_);
  }
  // Matched by key because skipped items shift the positions: if the second item had no command,
  // the second button would belong to the third item.
  for (const SidebarItem& item : ACTION_ITEMS) {
    for (const auto& [key, button] : action_buttons_) {
      if (key == item.key) show_caption(tk_, *button, item.label);
    }
  }
  // Collapsing took the footer out of the packing order. Packed anew without -before, it would
  // come after the actions and sit above them instead of at the bottom.
  tk_.call("pack", footer_, "-side", "bottom", "-fill", "x", "-padx", 14, "-pady", 14, "-before",
           actions_container_);
}

void Sidebar::set_active(std::string_view key) {
  // Every button is told its state, so the previous page's mark goes in the same pass; a key that
  // matches no page clears them all.
  for (const auto& [page, button] : buttons_) button->set_active(page == key);
}

void Sidebar::set_project_name(std::optional<std::string_view> name) {
  // A missing name and an empty one both show the placeholder, so the label is not left blank.
  const std::string_view shown = name && !name->empty() ? *name : NO_PROJECT_LABEL;
  const int room = text_room(tk_, project_label_, PROJECT_WRAP);
  // The line breaks are worked out before the text reaches Tk, because -wraplength wraps a long
  // name but sets no limit on the number of lines.
  tk_.call(project_label_, "configure", "-text",
           joined_lines(fit_lines(shown, room, PROJECT_MAX_LINES, text_width_in(tk_, project_label_))));
}

}  // namespace stakeholder_map::presentation

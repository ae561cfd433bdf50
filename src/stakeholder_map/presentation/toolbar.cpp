/*
 * Builds a strip of Tk widgets from a command table and turns edits of its search box into
 * callback calls. Construction creates the frame first, then the buttons and search area inside
 * it, and last the write trace on the search variable. The entry and that variable share one text,
 * which is sometimes the placeholder, so two flags tell the trace which writes are real searches.
 * Focus events switch the placeholder on and off, and the flag changes before the text because the
 * trace reads it during the write.
 */
#include "stakeholder_map/presentation/toolbar.hpp"

#include <memory>

#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation {

namespace {

// The name of the theme the theme button switches to, capitalised: the
// button's caption where no icon font draws its glyph.
std::string_view next_theme_label(std::string_view theme) { return theme == "terang" ? "Gelap" : "Terang"; }

}  // namespace

// The constructor is private, so std::make_unique cannot reach it; the new object goes straight
// into a unique_ptr that is handed to the interpreter.
Toolbar& Toolbar::create(std::string_view parent, const ThemeManager& theme, const CommandTable& commands,
                         SearchCallback on_search) {
  return theme.tk().own(
                       std::unique_ptr<Toolbar>(new Toolbar(parent, theme, commands, std::move(on_search))));
}

Toolbar::Toolbar(std::string_view parent, const ThemeManager& theme, const CommandTable& commands,
                 SearchCallback on_search)
    : tk_(theme.tk()),
      theme_(theme),
      on_search_(std::move(on_search)),
      path_(tk_.child_path(parent, "toolbar")),
      placeholder_colour_(theme.colors().muted),
      text_colour_(theme.colors().text),
      search_var_(tk_, "") {
  tk_.call("ttk::frame", path_, "-style", "Toolbar.TFrame", "-padding", tk::list(12, 10));
  _build(commands);
  // Only now: building put the placeholder in, which is no search.
  search_trace_ = search_var_.on_write([this] { _on_var_write(); });
}

void Toolbar::_build(const CommandTable& commands) {
  // Packed before the buttons and the search area: the packer gives space in order, so the line
  // claims the full width at the bottom first.
  const std::string rule = path_ + ".rule";
  tk_.call("frame", rule, "-background", theme_.colors().border, "-height", 1);
  tk_.call("pack", rule, "-side", "bottom", "-fill", "x");
  _build_actions(commands);
  _build_search(commands);
}

void Toolbar::_build_actions(const CommandTable& commands) {
  for (const ToolbarAction& action : LEFT_ACTIONS) {
    const Command* command = find_command(commands, action.key);
    if (command == nullptr) continue;
    auto& button = IconButton::create(path_, theme_, *command,
                                      {.glyph = glyph(action.glyph, tk_),
                                       .text = std::string(action.label),
                                       .kind = std::string(action.kind)});
    tk_.call("pack", button.path(), "-side", "left", "-padx", tk::list(0, 6));
  }
}

void Toolbar::_build_search(const CommandTable& commands) {
  const Palette& c = theme_.colors();
  const std::string area = path_ + ".search";
  tk_.call("frame", area, "-background", c.toolbar_bg);
  tk_.call("pack", area, "-side", "right");
  if (const std::string search = glyph("search", tk_); !search.empty()) {
    const std::string label = area + ".glyph";
    tk_.call("label", label, "-text", search, "-background", c.toolbar_bg, "-foreground", c.muted, "-font",
             tk::list(icon_font(tk_).value_or(""), 11));
    tk_.call("pack", label, "-side", "left", "-padx", tk::list(0, 6));
  }
  // Set before _install_placeholder(), which binds to this path and reads the entry through it.
  search_entry_ = area + ".entry";
  tk_.call("ttk::entry", search_entry_, "-textvariable", search_var_.name(), "-width", 42);
  tk_.call("pack", search_entry_, "-side", "left");
  _install_placeholder();
  const Command* toggle = find_command(commands, "toggle_theme");
  if (toggle == nullptr) return;
  // The glyph stands for the theme a click leads to: under "terang" it is the moon.
  const std::string moon_or_sun = glyph(theme_.name() == "terang" ? "moon" : "sun", tk_);
  // Without an icon font the glyph is empty; the caption keeps the button
  // from being a blank patch.
  auto& button = IconButton::create(
      area, theme_, *toggle,
      {.glyph = moon_or_sun,
       .text = moon_or_sun.empty() ? std::string(next_theme_label(theme_.name())) : std::string(),
       .kind = "ghost",
       .padx = 8,
       .pady = 5});
  tk_.call("pack", button.path(), "-side", "left", "-padx", tk::list(8, 0));
  theme_button_ = button.path();
}

void Toolbar::_install_placeholder() {
  focus_in_ = tk_.bind(search_entry_, "<FocusIn>", [this] { on_focus_in(); });
  focus_out_ = tk_.bind(search_entry_, "<FocusOut>", [this] { on_focus_out(); });
  show_placeholder();
}

// Asks the widget for its text, so a shown placeholder counts as not empty.
bool Toolbar::entry_empty() const { return tk_.call(search_entry_, "get").str().empty(); }

void Toolbar::show_placeholder() {
  if (!entry_empty()) return;
  // Raised before the write below, so that _on_var_write() ignores the placeholder.
  placeholder_active_ = true;
  tk_.call(search_entry_, "configure", "-foreground", placeholder_colour_);
  search_var_.set(SEARCH_PLACEHOLDER);
}

void Toolbar::on_focus_in() {
  if (!placeholder_active_) return;
  // Lowered before the variable is cleared, so that this write reaches the callback as "" and ends
  // up as an empty search.
  placeholder_active_ = false;
  search_var_.set("");
  tk_.call(search_entry_, "configure", "-foreground", text_colour_);
}

void Toolbar::on_focus_out() {
  if (entry_empty()) show_placeholder();
}

void Toolbar::_on_var_write() {
  // An edit to "ali" passes both flags and is reported whole; the same text set by show_query()
  // stops at reporting_.
  if (placeholder_active_ || !reporting_) return;
  if (on_search_) on_search_(search_var_.str());
}

void Toolbar::show_query(std::string_view text) {
  if (text.empty()) return;
  // Without this, query() would return "" and the next focus would wipe the text just shown.
  placeholder_active_ = false;
  tk_.call(search_entry_, "configure", "-foreground", text_colour_);
  reporting_ = false;
  search_var_.set(text);
  reporting_ = true;
}

std::string Toolbar::query() const { return placeholder_active_ ? std::string() : search_var_.str(); }

void Toolbar::focus_search() {
  tk_.call("focus", search_entry_);
  tk_.call(search_entry_, "selection", "range", 0, "end");
}

}  // namespace stakeholder_map::presentation

#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"

#include <array>
#include <utility>

#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/text_shortening.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::dialogs {

namespace {

struct KindRow {
  std::string_view kind;
  MessageKindStyle style;
};

// The first row is also the look of unknown kinds.
constexpr std::array<KindRow, 5> KINDS{{
    {"info", {"info", "primary"}},
    {"success", {"success", "success"}},
    {"warning", {"warning", "warning"}},
    {"error", {"error", "danger"}},
    {"question", {"question", "primary"}},
}};

}  // namespace

MessageKindStyle message_kind_style(std::string_view kind) {
  for (const auto& row : KINDS) {
    if (row.kind == kind) return row.style;
  }
  return KINDS.front().style;
}

std::string bounded_message(std::string_view message, std::size_t max_characters) {
  const std::string lines = shorten_lines(message, MESSAGE_MAX_LINES, std::string::npos);
  std::string shown;
  std::string_view rest = lines;
  while (true) {
    const std::size_t line_break = rest.find('\n');
    shown += shorten_middle(rest.substr(0, line_break), MESSAGE_MAX_LINE_CHARACTERS);
    if (line_break == std::string_view::npos) break;
    shown += '\n';
    rest.remove_prefix(line_break + 1);
  }
  return shorten_end(shown, max_characters);
}

MessageDialogOptions notice_options(std::string kind, std::string title, std::string message,
                                    std::string ok_text) {
  return {std::move(kind),
          std::move(title),
          std::move(message),
          {{std::move(ok_text), "primary", true}},
          true,
          true};
}

MessageDialogOptions confirm_options(std::string title, std::string message,
                                     const ConfirmTexts& texts) {
  return {"question",
          std::move(title),
          std::move(message),
          {{texts.no_text, "default", false},
           {texts.yes_text, texts.danger ? "danger" : "primary", true}},
          true,
          false};
}

MessageDialogOptions yes_no_cancel_options(std::string title, std::string message,
                                           const YesNoCancelTexts& texts) {
  return {"question",
          std::move(title),
          std::move(message),
          {{texts.cancel_text, "default", std::nullopt},
           {texts.no_text, "default", false},
           {texts.yes_text, "primary", true}},
          true,
          std::nullopt};
}

std::optional<bool> MessageDialog::open(std::string_view parent, const ThemeManager& theme,
                                        const MessageDialogOptions& options) {
  MessageDialog dialog(parent, theme, options);
  theme.tk().wait_window(dialog.path_);
  return dialog.result_;
}

MessageDialog::MessageDialog(std::string_view parent, const ThemeManager& theme,
                             const MessageDialogOptions& options)
    : tk_(theme.tk()),
      theme_(theme),
      path_(tk_.child_path(parent, "message")),
      result_(options.on_escape) {
  tk_.call("toplevel", path_);
  try {
    show(parent, options);
  } catch (...) {
    // The buttons already made call back into this object, which the
    // exception is about to end: take their window down with it.
    destroy_window();
    throw;
  }
}

void MessageDialog::show(std::string_view parent, const MessageDialogOptions& options) {
  tk::Interp& tk = tk_;
  const MessageKindStyle style = message_kind_style(options.kind);
  glyph_char_ = glyph(style.glyph_name, tk);
  accent_ = theme_.colors().at(style.color_key);
  tk.set_title(path_, options.title);
  tk.call(path_, "configure", "-background", theme_.colors().bg);
  tk.call("wm", "resizable", path_, 0, 0);
  tk.call("wm", "transient", path_, tk.call("winfo", "toplevel", parent));
  build(options);
  // Whatever the parent's place, the box and its buttons stay in reach.
  move_over(tk, path_, parent, place_over, std::nullopt, ScreenEdges::kept);
  previous_grab_ = tk.call("grab", "current").str();
  tk.grab_when_viewable(path_);
  // Without a window manager nobody hands a new window the focus; take it so
  // that Enter and Escape reach the box wherever it runs, and give it back
  // when the user closes the box.
  previous_focus_ = tk.call("focus").str();
  tk.call("focus", "-force", path_);
  const auto on_escape = options.on_escape;
  handles_.push_back(tk.command([this, on_escape] { choose(on_escape); }, path_));
  tk.call("wm", "protocol", path_, "WM_DELETE_WINDOW", handles_.back().name());
  handles_.push_back(tk.bind(path_, "<Escape>", [this, on_escape] { choose(on_escape); }));
  if (const auto value = options.default_value) {
    handles_.push_back(tk.bind(path_, "<Return>", [this, value] { choose(value); }));
  }
}

MessageDialog::~MessageDialog() { destroy_window(); }

void MessageDialog::destroy_window() {
  // The buttons' commands point at this object: their window must not
  // outlive it.
  try {
    if (tk_.exists(path_)) tk_.call("destroy", path_);
  } catch (const tk::Error&) {
    // The interpreter is already taking its windows down.
  }
}

void MessageDialog::build(const MessageDialogOptions& options) {
  const Palette& c = theme_.colors();
  const std::string body = path_ + ".body";
  tk_.call("frame", body, "-background", c.bg);
  tk_.call("pack", body, "-padx", 30, "-pady", 24);
  if (!glyph_char_.empty()) {
    const std::string icon = body + ".glyph";
    tk_.call("label", icon, "-text", glyph_char_, "-foreground", accent_, "-background", c.bg,
             "-font", tk::list(icon_font(tk_).value_or(""), 30));
    tk_.call("pack", icon);
  }
  const std::string title = body + ".title";
  tk_.call("label", title, "-text", shorten_end(options.title, TITLE_MAX_CHARACTERS), "-foreground",
           c.text, "-background", c.bg,
           "-font", ui_font(13, "bold"));
  tk_.call("pack", title, "-pady", tk::list(4, 0));
  const std::string line = body + ".line";
  tk_.call("frame", line, "-background", c.border, "-height", 1);
  tk_.call("pack", line, "-fill", "x", "-pady", 14);
  const std::string message = body + ".message";
  tk_.call("label", message, "-foreground", c.muted, "-background", c.bg, "-font", ui_font(10),
           "-anchor", "w", "-justify", "left", "-wraplength", MESSAGE_WRAP);
  show_message(message, options.message);
  tk_.call("pack", message, "-fill", "x");
  const std::string row = body + ".buttons";
  tk_.call("frame", row, "-background", c.bg);
  tk_.call("pack", row, "-pady", tk::list(20, 0));
  bool first = true;
  for (const auto& entry : options.buttons) {
    const auto value = entry.value;
    auto& button = IconButton::create(row, theme_, [this, value] { choose(value); },
                                      {.text = entry.label, .kind = entry.kind});
    tk_.call("pack", button.path(), "-side", "left", "-padx", tk::list(first ? 0 : 10, 0));
    first = false;
  }
}

// The message takes at most half the screen's height, which leaves the
// glyph, the title and the buttons far more room than they need. Lines of
// wide characters wrap into more lines than the character budget reckons
// with, so the budget shrinks until the label, measured, fits.
void MessageDialog::show_message(const std::string& label, std::string_view message) {
  const int room = tk_.call("winfo", "screenheight", path_).to_int() / 2;
  std::size_t budget = MESSAGE_MAX_CHARACTERS;
  tk_.call(label, "configure", "-text", bounded_message(message, budget));
  while (budget > 1 && tk_.call("winfo", "reqheight", label).to_int() > room) {
    budget /= 2;
    tk_.call(label, "configure", "-text", bounded_message(message, budget));
  }
}

void MessageDialog::choose(std::optional<bool> value) {
  result_ = value;
  // Tk hands the focus of a destroyed window to nobody; without a window
  // manager to step in, the keyboard would be dead until the next click.
  if (!previous_focus_.empty() && tk_.exists(previous_focus_)) {
    tk_.call("focus", "-force", previous_focus_);
  }
  tk_.call("destroy", path_);
  // The window the box stood over (an information window, a form) blocks
  // the rest of the program again.
  if (!previous_grab_.empty() && tk_.exists(previous_grab_)) tk_.grab_when_viewable(previous_grab_);
}

namespace {

void show_notice(std::string_view parent, const ThemeManager& theme, std::string kind,
                 std::string title, std::string message, std::string ok_text) {
  MessageDialog::open(
      parent, theme,
      notice_options(std::move(kind), std::move(title), std::move(message), std::move(ok_text)));
}

}  // namespace

void show_info(std::string_view parent, const ThemeManager& theme, std::string title,
               std::string message, std::string ok_text) {
  show_notice(parent, theme, "info", std::move(title), std::move(message), std::move(ok_text));
}

void show_success(std::string_view parent, const ThemeManager& theme, std::string title,
                  std::string message, std::string ok_text) {
  show_notice(parent, theme, "success", std::move(title), std::move(message), std::move(ok_text));
}

void show_warning(std::string_view parent, const ThemeManager& theme, std::string title,
                  std::string message, std::string ok_text) {
  show_notice(parent, theme, "warning", std::move(title), std::move(message), std::move(ok_text));
}

void show_error(std::string_view parent, const ThemeManager& theme, std::string title,
                std::string message, std::string ok_text) {
  show_notice(parent, theme, "error", std::move(title), std::move(message), std::move(ok_text));
}

bool ask_confirm(std::string_view parent, const ThemeManager& theme, std::string title,
                 std::string message, const ConfirmTexts& texts) {
  const auto answer = MessageDialog::open(
      parent, theme, confirm_options(std::move(title), std::move(message), texts));
  return answer.value_or(false);
}

std::optional<bool> ask_yes_no_cancel(std::string_view parent, const ThemeManager& theme,
                                      std::string title, std::string message,
                                      const YesNoCancelTexts& texts) {
  return MessageDialog::open(parent, theme,
                             yes_no_cancel_options(std::move(title), std::move(message), texts));
}

}  // namespace stakeholder_map::presentation::dialogs

#include "stakeholder_map/presentation/dialogs/form_window.hpp"

#include <utility>

#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"

namespace stakeholder_map::presentation::dialogs {

void create_form_window(tk::Interp& tk, const std::string& path, std::string_view parent,
                        std::string_view title, const Palette& colors) {
  tk.call("toplevel", path);
  tk.set_title(path, title);
  tk.call(path, "configure", "-background", colors.bg);
  tk.call("wm", "resizable", path, 0, 0);
  tk.call("wm", "transient", path, tk.call("winfo", "toplevel", parent));
}

void destroy_form_window(tk::Interp& tk, const std::string& path) {
  try {
    if (tk.exists(path)) tk.call("destroy", path);
  } catch (const tk::Error&) {
    // The interpreter is already taking its windows down.
  }
}

void create_field_label(tk::Interp& tk, const std::string& path, std::string_view text,
                        const Palette& colors, int size) {
  tk.call("label", path, "-text", text, "-font", ui_font(size, "bold"), "-foreground", colors.text,
          "-background", colors.bg, "-anchor", "w");
}

void create_text_field(tk::Interp& tk, const std::string& path, const Palette& colors, int height,
                       int width) {
  tk.call("text", path, "-height", height, "-wrap", "word", "-relief", "flat",
          "-highlightthickness", 1, "-highlightbackground", colors.border, "-background",
          colors.surface, "-foreground", colors.text, "-insertbackground", colors.text);
  if (width > 0) tk.call(path, "configure", "-width", width);
}

std::string text_content(tk::Interp& tk, std::string_view text_widget) {
  return tk.call(text_widget, "get", "1.0", "end").str();
}

namespace {

bool inside(std::string_view widget, std::string_view window) {
  return widget == window ||
         (widget.size() > window.size() && widget.starts_with(window) &&
          widget[window.size()] == '.');
}

}  // namespace

void take_back_form(tk::Interp& tk, const std::string& form, const std::string& focus_target,
                    std::string_view gone) {
  // "winfo exists" already answers no for a window whose destruction is
  // under way, so a dying form never gets the grab.
  if (!tk.exists(form)) return;
  tk.grab_when_viewable(form);
  const std::string focus = tk.call("focus").str();
  // Tk hands the focus of a dying toplevel to nobody or to the main window;
  // either way it has left the form, which holds the grab.
  const bool lost = !inside(focus, form) || (!gone.empty() && inside(focus, gone));
  if (!lost) return;
  // Without a window manager to step in, the keyboard would be dead until
  // the next click. A target on a hidden tab cannot take the focus: the
  // form's own window then does, so that its keys (Escape) still work.
  const bool can_take = tk.exists(focus_target) &&
                        tk.call("winfo", "viewable", focus_target).to_bool();
  tk.call("focus", "-force", can_take ? focus_target : form);
}

void warn_over_form(const ThemeManager& theme, const std::string& form, std::string title,
                    std::string message, const std::string& focus_target) {
  show_warning(form, theme, std::move(title), std::move(message));
  take_back_form(theme.tk(), form, focus_target);
}

}  // namespace stakeholder_map::presentation::dialogs

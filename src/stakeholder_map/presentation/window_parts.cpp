/*
 * Builds the widgets that small windows share by sending commands to Tk through the interpreter.
 * The window comes first, since Tk needs a parent to exist before labels or a button row can be
 * made below its path. The placement rule stands apart: it is arithmetic on boxes and sends Tk
 * nothing.
 */
#include "stakeholder_map/presentation/window_parts.hpp"

#include <algorithm>
#include <utility>

#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation {

std::string secondary_window(tk::Interp& tk, std::string_view root, std::string_view stem,
                             std::string_view title, std::string_view background) {
  const std::string path = tk.child_path(root, stem);
  tk.call("toplevel", path, "-background", background);
  tk.set_title(path, title);
  tk.call("wm", "resizable", path, 0, 0);
  tk.call("wm", "transient", path, root);
  return path;
}

void plain_label(const ThemeManager& theme, const std::string& path, std::string_view text, int size,
                 std::string_view style, std::string_view color) {
  theme.tk().call("label", path, "-text", text, "-font", ui_font(size, style), "-foreground", color,
                  "-background", theme.colors().bg);
}

tk::Handle link_label(const ThemeManager& theme, const std::string& path, std::string_view text,
                      int size, std::function<void()> on_press) {
  tk::Interp& tk = theme.tk();
  const Palette& c = theme.colors();
  tk.call("label", path, "-text", text, "-font", ui_font(size, "underline"), "-foreground",
          c.primary, "-background", c.bg, "-cursor", "hand2");
  return tk.bind(path, "<Button-1>", std::move(on_press));
}

void support_buttons(const ThemeManager& theme, const std::string& row,
                     std::function<void()> open_support, std::function<void()> close) {
  tk::Interp& tk = theme.tk();
  // The frame must exist before the buttons, which are its children; it is left unpacked, so
  // placing the row is up to the caller.
  tk.call("frame", row, "-background", theme.colors().bg);
  auto& support = IconButton::create(row, theme, std::move(open_support),
                                     {.glyph = glyph("heart", tk), .text = "Buka Saweria", .kind = "primary"});
  tk.call("pack", support.path(), "-side", "left");
  auto& closing = IconButton::create(row, theme, std::move(close),
                                     {.glyph = glyph("close", tk), .text = "Tutup", .kind = "default"});
  // The padding is left 10, right 0: a gap between the two buttons and none after the last.
  tk.call("pack", closing.path(), "-side", "left", "-padx", tk::list(10, 0));
}

tk::Handle close_on_escape(tk::Interp& tk, const std::string& path) {
  tk.call("focus", "-force", path);
  // `path` is captured by copy because the handler runs after this call has returned; `tk` is
  // captured by reference and must outlive the binding.
  return tk.bind(path, "<Escape>", [&tk, path] { tk.call("destroy", path); });
}

// For a reference at x 100, 800 wide, a width of 300 gives 100 + 250 = 350, while a width of 1000
// gives 100.
dialogs::ScreenPoint place_centered(const dialogs::ScreenBox& reference, int width, int height) {
  // Truncation equals the floor here: negative free space is clamped to 0.
  return {reference.x + std::max(0, (reference.width - width) / 2),
          reference.y + std::max(0, (reference.height - height) / 2)};
}

}  // namespace stakeholder_map::presentation

#pragma once

// Pieces shared by the program's small information windows (About, licence,
// donation reminder, update window): the secondary toplevel, link labels,
// the support button row and the centred placement rule.

#include <functional>
#include <string>
#include <string_view>

#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// Opens an address ("https://...", "mailto:...") with the desktop's default
// handler; the program passes platform::open_address, tests record the calls.
using AddressOpener = std::function<void(const std::string& address)>;

// A new toplevel child of `root` named after `stem`: titled, in the
// background colour, not resizable, transient for `root`. Returns its path.
std::string secondary_window(tk::Interp& tk, std::string_view root, std::string_view stem,
                             std::string_view title, std::string_view background);

// A plain label in the theme's background colour, not placed; `style` is
// "", "bold" or another Tk font style.
void plain_label(const ThemeManager& theme, const std::string& path, std::string_view text, int size,
                 std::string_view style, std::string_view color);

// A label that acts as a link: `text` underlined in the theme's primary
// colour with the pointing-hand cursor, no hover effect; a press of mouse
// button 1 on it runs `on_press`. Not placed. The binding goes with the label.
tk::Handle link_label(const ThemeManager& theme, const std::string& path, std::string_view text,
                      int size, std::function<void()> on_press);

// The row of the support button ("Buka Saweria", which runs `open_support`)
// and the close button ("Tutup", which runs `close`), packed left to right.
void support_buttons(const ThemeManager& theme, const std::string& row,
                     std::function<void()> open_support, std::function<void()> close);

// Escape destroys the window `path` (and so the window with the focus
// closes, not another). Takes the focus for it: without a window manager no
// one hands a new window the focus.
tk::Handle close_on_escape(tk::Interp& tk, const std::string& path);

// Centred over the reference both ways, never left of or above it.
dialogs::ScreenPoint place_centered(const dialogs::ScreenBox& reference, int width, int height);

}  // namespace stakeholder_map::presentation

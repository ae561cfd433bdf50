#pragma once

// What the program's two modal forms, the stakeholder form and the
// new-project dialog, share: their window settings, label and text-field
// looks, and how a form takes its grab and focus back after a window that
// stood over it (a warning box, a guide) has gone.

#include <string>
#include <string_view>

#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::dialogs {

// Creates the toplevel `path` as a form over `parent`: titled `title`, in the
// palette's background, fixed in size and transient for parent's window.
void create_form_window(tk::Interp& tk, const std::string& path, std::string_view parent,
                        std::string_view title, const Palette& colors);

// Destroys the form's window when it still exists: a form object that dies
// takes its window along, since the window's commands call into it.
void destroy_form_window(tk::Interp& tk, const std::string& path);

// A label for a field: bold "Segoe UI" at `size` points in the text colour,
// anchored west. Not placed.
void create_field_label(tk::Interp& tk, const std::string& path, std::string_view text,
                        const Palette& colors, int size);

// A multi-line text field that wraps at words, on the surface colour with a
// 1-pixel frame in the border colour. `width` 0 keeps Tk's default of 80
// characters. Not placed.
void create_text_field(tk::Interp& tk, const std::string& path, const Palette& colors, int height,
                       int width = 0);

// The whole content of a text widget, "1.0" to "end" (with the line break a
// text widget always ends with).
std::string text_content(tk::Interp& tk, std::string_view text_widget);

// For when a window that stood over the form has gone (`gone`; empty when
// its path is unknown): the form, if it still stands and is not being
// destroyed, holds the grab again, and takes the keyboard focus into
// `focus_target` (or, when that is not shown, the form's window) when the
// focus is outside the form or in the gone window.
void take_back_form(tk::Interp& tk, const std::string& form, const std::string& focus_target,
                    std::string_view gone = {});

// Shows the themed warning box over the form and waits for it; afterwards the
// form takes its grab and focus back (take_back_form). The form may have been
// destroyed meanwhile (closed by the window manager, or with its parent):
// check before touching it.
void warn_over_form(const ThemeManager& theme, const std::string& form, std::string title,
                    std::string message, const std::string& focus_target);

}  // namespace stakeholder_map::presentation::dialogs

#pragma once

// Fitting text of any length into a few lines of a given pixel width. A
// label that shows user text grows with it, and X ends the program for a
// window past 32,767 px; these rules decide what part of the text is shown.
// The width of a text comes from a function passed in (Tk's `font measure`
// in the program), so the rules are checked without a display.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::presentation {

// The width in pixels of a text in one font.
using TextWidth = std::function<int(std::string_view)>;

// The text when it is at most `width` pixels wide, else its longest
// beginning that with "…" after it is; just "…" when not even one character
// fits before it.
std::string fit_width(std::string_view text, int width, const TextWidth& measure);

// The text broken into at most `max_lines` lines of at most `width` pixels,
// at blanks where possible and inside a word too wide for a line alone.
// When text is left over, the last line ends with "…".
std::vector<std::string> fit_lines(std::string_view text, int width, std::size_t max_lines,
                                   const TextWidth& measure);

// The names joined with ", " in at most `max_lines` lines of `width`
// pixels. When they do not all fit, as many as fit from the front,
// followed by "… dan N lainnya" with N the number left out.
std::vector<std::string> fit_name_list(const std::vector<std::string>& names, int width,
                                       std::size_t max_lines, const TextWidth& measure);

// The lines joined with line breaks, as a label shows them.
std::string joined_lines(const std::vector<std::string>& lines);

}  // namespace stakeholder_map::presentation

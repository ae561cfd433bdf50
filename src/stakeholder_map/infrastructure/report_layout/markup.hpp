#pragma once

// The report's small paragraph mark-up: "<b>" and "</b>" around bold text,
// and the entities "&nbsp;" (a non-breaking space), "&amp;", "&lt;" and
// "&gt;". Nothing else is mark-up. Texts typed by the user are escaped
// before they join a paragraph, so that they always show as typed.

#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// "&" -> "&amp;", then "<" -> "&lt;" and ">" -> "&gt;"; all else unchanged.
std::string escape_markup(std::string_view text);

// The runs of a mark-up text set in the `base` weight, "<b>" switching to
// bold and "</b>" back to the base; adjacent runs of one weight merged. Anything
// that is not one of the marks above (an unknown tag or entity, a lone "&"
// or "<") is kept as text. Invalid UTF-8 is repaired first.
std::vector<TextRun> parse_markup(std::string_view markup, FontWeight base = FontWeight::regular);

}  // namespace stakeholder_map::infrastructure::report_layout

#pragma once

// Breaking a paragraph's text into lines of a given width.

#include <span>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/display_list.hpp"
#include "stakeholder_map/infrastructure/report_layout/style.hpp"
#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure::report_layout {

struct TextLine {
  std::vector<TextRun> runs;
  double width = 0;
};

// The lines of `runs` set in `size` points within `width`. Every run of
// white space, line breaks included, becomes one blank and lines break only
// there; no-break spaces (U+00A0, U+2007, U+202F) join. White space at the
// start and end of a line is dropped, so a blank text gives no lines. A word
// wider than a line is cut between clusters, never inside what is drawn as
// one character (a letter and its marks, a flag, an emoji sequence); a
// cluster wider than a line stands alone on one. Control characters show as
// U+FFFD. The runs must be valid UTF-8.
std::vector<TextLine> break_lines(const std::vector<TextRun>& runs, double size, double width, TextMetrics& metrics);

// Adds the lines to the page one leading apart, the first line's top at
// `top`, each aligned within the `width` from `x`, in the style's size and
// colour. The first baseline lies one font size below `top`.
void draw_lines(Page& page, std::span<const TextLine> lines, const ParagraphStyle& style, double x, double top,
                double width);

}  // namespace stakeholder_map::infrastructure::report_layout

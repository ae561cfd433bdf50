#pragma once

// How wide text is. The layout measures with this interface only, so that
// it runs without a font back end in tests; the report measures with the
// fonts it draws with (PangoTextMetrics).

#include <string_view>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The width of one line of runs set 1 pt high, as it is drawn. A line is
  // measured whole: where a fallback font sets some of its characters, a
  // character's width can depend on its neighbours (a blank takes the font
  // of the text beside it), so widths of pieces need not add up.
  virtual double line_width(const std::vector<TextRun>& runs) = 0;
};

// The width of one line of UTF-8 `text` in `weight` set `size` points high.
double text_width(TextMetrics& metrics, std::string_view text, FontWeight weight, double size);

}  // namespace stakeholder_map::infrastructure::report_layout

#pragma once

// How wide text is. The layout measures with this interface only, so that
// it runs without a font back end in tests; the report measures with the
// fonts it draws with (PangoTextMetrics).

#include <string_view>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// Bounds on a width, in points or in points per point of size.
struct WidthRange {
  double least = 0;
  double most = 0;
};

// What is known of one character set 1 pt high without laying out the line
// that holds it. Where the report font sets it, its share is one width and
// its blank spread 0: a line of such characters is exactly as wide as their
// widths added up. Where a fallback font sets it, bounds on its share and
// on the blanks beside it tell how far a line's width can lie from the sum.
struct CharacterWidth {
  // Its share of a line's width, with what it changes around it (the glyphs
  // it is shaped with, the font of the character beside it).
  WidthRange share;
  // How much wider or narrower the blanks on either side of it can be set,
  // together, than in the report font: a blank takes the font of the text
  // beside it.
  double blank_spread = 0;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The width of one line of runs set 1 pt high, as it is drawn. A line is
  // measured whole: where a fallback font sets some of its characters, a
  // character's width can depend on its neighbours (a blank takes the font
  // of the text beside it), so widths of pieces need not add up.
  virtual double line_width(const std::vector<TextRun>& runs) = 0;
  // A character alone: cheap, so that a line is laid out whole only when its
  // summed width leaves in doubt whether it fits.
  virtual CharacterWidth character_width(char32_t character, FontWeight weight) = 0;
};

// The width of one line of UTF-8 `text` in `weight` set `size` points high.
double text_width(TextMetrics& metrics, std::string_view text, FontWeight weight, double size);

}  // namespace stakeholder_map::infrastructure::report_layout

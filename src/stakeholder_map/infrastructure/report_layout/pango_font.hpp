#pragma once

// The one font setup that measuring and drawing share, so that a line is
// drawn exactly as wide as it was measured.

#include <pango/pango.h>

#include <memory>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// Helvetica of the weight, `size` points high (absolute, whatever the
// resolution).
FontDescription report_font(FontWeight weight, double size);

// Outline metrics without hinting and unrounded glyph positions, as on a
// PDF page, shaping without kerning or ligatures, and a left-to-right base
// direction.
void prepare_report_context(PangoContext* context);

// Sets `layout` to one line of the runs, `size` points high, bold where a
// run is bold, without kerning or ligatures, on the context's
// left-to-right base whatever script the line starts with.
void set_report_line(PangoLayout* layout, const std::vector<TextRun>& runs, double size);

}  // namespace stakeholder_map::infrastructure::report_layout

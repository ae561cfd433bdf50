#pragma once

// The one font setup that measuring and drawing share, so that a line is
// drawn exactly as wide as it was measured.

#include <pango/pango.h>

#include <memory>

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
// PDF page, and shaping without kerning or ligatures.
void prepare_report_context(PangoContext* context);

// The attribute that turns kerning and ligatures off for a whole layout.
PangoAttribute* new_plain_shaping_attribute();

}  // namespace stakeholder_map::infrastructure::report_layout

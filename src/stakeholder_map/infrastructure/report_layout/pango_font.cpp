#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace stakeholder_map::infrastructure::report_layout {

FontDescription report_font(FontWeight weight, double size) {
  FontDescription description(pango_font_description_new());
  pango_font_description_set_family_static(description.get(), "Helvetica");
  pango_font_description_set_weight(description.get(),
                                    weight == FontWeight::bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
  return description;
}

void prepare_report_context(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
}

PangoAttribute* new_plain_shaping_attribute() {
  return pango_attr_font_features_new("-kern,-liga,-clig");
}

}  // namespace stakeholder_map::infrastructure::report_layout

#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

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
  // A report paragraph reads left to right; see set_report_line.
  pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
}

void set_report_line(PangoLayout* layout, const std::vector<TextRun>& runs, double size) {
  std::string joined;
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new("-kern,-liga,-clig"));
  for (const TextRun& run : runs) {
    if (run.weight == FontWeight::bold) {
      PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
      bold->start_index = static_cast<guint>(joined.size());
      bold->end_index = static_cast<guint>(joined.size() + run.text.size());
      pango_attr_list_insert(attributes, bold);
    }
    joined += run.text;
  }
  const FontDescription font = report_font(FontWeight::regular, size);
  pango_layout_set_font_description(layout, font.get());
  pango_layout_set_text(layout, joined.data(), static_cast<int>(joined.size()));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  // Each line of a paragraph is laid out on its own: left to guess, a line
  // that starts with right-to-left words would turn around and carry its
  // other words to the far side. Every line keeps the paragraph's
  // left-to-right base instead; right-to-left runs still read right to left.
  pango_layout_set_auto_dir(layout, FALSE);
}

}  // namespace stakeholder_map::infrastructure::report_layout

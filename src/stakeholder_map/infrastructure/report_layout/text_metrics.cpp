#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

#include <glib.h>

namespace stakeholder_map::infrastructure::report_layout {

double text_width(TextMetrics& metrics, std::string_view text, FontWeight weight, double size) {
  double width = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); at < end; at = g_utf8_next_char(at)) {
    width += metrics.advance(g_utf8_get_char(at), weight);
  }
  return width * size;
}

}  // namespace stakeholder_map::infrastructure::report_layout

/*
 * Scales a width measured at 1 pt to the wanted size: 5.2 becomes 52 at 10 pt.
 */
#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

#include <string>

namespace stakeholder_map::infrastructure::report_layout {

double text_width(TextMetrics& metrics, std::string_view text, FontWeight weight, double size) {
  return metrics.line_width({{std::string(text), weight}}) * size;
}

}  // namespace stakeholder_map::infrastructure::report_layout

#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"

#include <glib.h>
#include <pango/pangocairo.h>

#include <stdexcept>
#include <string>

#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// Characters are measured this high and scaled down: with unhinted metrics
// advances grow in proportion to the size.
constexpr double kMeasuringSize = 100;

std::size_t weight_index(FontWeight weight) { return weight == FontWeight::bold ? 1 : 0; }

}  // namespace

struct PangoTextMetrics::PangoObjects {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;

  PangoObjects() {
    context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    if (context == nullptr) throw std::runtime_error("cannot create a Pango context");
    prepare_report_context(context);
    layout = pango_layout_new(context);
  }
  ~PangoObjects() {
    g_object_unref(layout);
    g_object_unref(context);
  }
  PangoObjects(const PangoObjects&) = delete;
  PangoObjects& operator=(const PangoObjects&) = delete;
};

PangoTextMetrics::PangoTextMetrics() : pango_(std::make_unique<PangoObjects>()) {
  for (auto& table : ascii_) table.fill(-1);
}

PangoTextMetrics::~PangoTextMetrics() = default;

double PangoTextMetrics::advance(char32_t character, FontWeight weight) {
  const std::size_t index = weight_index(weight);
  if (character < kAsciiCount) {
    double& known = ascii_[index][character];
    if (known < 0) known = measure(character, weight);
    return known;
  }
  auto [entry, added] = others_[index].try_emplace(character, 0.0);
  if (added) entry->second = measure(character, weight);
  return entry->second;
}

double PangoTextMetrics::measure(char32_t character, FontWeight weight) {
  char utf8[6];
  const gint length = g_unichar_to_utf8(character, utf8);
  set_report_line(pango_->layout, {{std::string(utf8, static_cast<std::size_t>(length)), weight}}, kMeasuringSize);
  PangoRectangle logical{};
  pango_layout_get_extents(pango_->layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE / kMeasuringSize;
}

}  // namespace stakeholder_map::infrastructure::report_layout

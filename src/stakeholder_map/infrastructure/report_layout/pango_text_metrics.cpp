#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"

#include <glib.h>
#include <pango/pangocairo.h>

#include <stdexcept>
#include <string>

#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// Text is measured this high and scaled down: with unhinted metrics
// advances grow in proportion to the size.
constexpr double kMeasuringSize = 100;

std::size_t weight_index(FontWeight weight) { return weight == FontWeight::bold ? 1 : 0; }

// Marks combine with the character before them and format characters
// (joiners, direction marks) act on their neighbours; Pango gives control
// and format characters and line separators the font of the text beside
// them. None of these is as wide in a line as alone.
bool shaped_with_neighbours(char32_t character) {
  switch (g_unichar_type(character)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return g_unichar_ismark(character);
  }
}

// The one font the layout's single line is set in, or null when it takes
// more than one.
PangoFont* only_font(PangoLayout* layout) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) return nullptr;
  return static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
}

}  // namespace

struct PangoTextMetrics::PangoObjects {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  // Per weight, the font a blank is set in when nothing beside it chooses
  // one: the report font itself.
  std::array<PangoFont*, 2> report_fonts{};

  PangoObjects() {
    context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    if (context == nullptr) throw std::runtime_error("cannot create a Pango context");
    prepare_report_context(context);
    layout = pango_layout_new(context);
    for (const FontWeight weight : {FontWeight::regular, FontWeight::bold}) {
      set_report_line(layout, {{" ", weight}}, kMeasuringSize);
      PangoFont* font = only_font(layout);
      report_fonts[weight_index(weight)] = font == nullptr ? nullptr : PANGO_FONT(g_object_ref(font));
    }
  }
  ~PangoObjects() {
    for (PangoFont* font : report_fonts) {
      if (font != nullptr) g_object_unref(font);
    }
    g_object_unref(layout);
    g_object_unref(context);
  }
  PangoObjects(const PangoObjects&) = delete;
  PangoObjects& operator=(const PangoObjects&) = delete;
};

PangoTextMetrics::PangoTextMetrics() : pango_(std::make_unique<PangoObjects>()) {
  for (auto& table : ascii_) table.fill(Advance{-1, false});
}

PangoTextMetrics::~PangoTextMetrics() = default;

double PangoTextMetrics::line_width(const std::vector<TextRun>& runs) {
  double width = 0;
  for (const TextRun& run : runs) {
    const char* const end = run.text.data() + run.text.size();
    for (const char* at = run.text.data(); at < end; at = g_utf8_next_char(at)) {
      const Advance& known = advance(g_utf8_get_char(at), run.weight);
      if (!known.adds_up) return laid_out_width(runs);
      width += known.width;
    }
  }
  return width;
}

const PangoTextMetrics::Advance& PangoTextMetrics::advance(char32_t character, FontWeight weight) {
  const std::size_t index = weight_index(weight);
  if (character < kAsciiCount) {
    Advance& known = ascii_[index][character];
    if (known.width < 0) known = measure(character, weight);
    return known;
  }
  auto [entry, added] = others_[index].try_emplace(character);
  if (added) entry->second = measure(character, weight);
  return entry->second;
}

PangoTextMetrics::Advance PangoTextMetrics::measure(char32_t character, FontWeight weight) {
  char utf8[6];
  const gint length = g_unichar_to_utf8(character, utf8);
  const double width = laid_out_width({{std::string(utf8, static_cast<std::size_t>(length)), weight}});
  // The layout still holds the character alone: which font sets it?
  PangoFont* const report_font = pango_->report_fonts[weight_index(weight)];
  const bool adds_up =
      report_font != nullptr && only_font(pango_->layout) == report_font && !shaped_with_neighbours(character);
  return {width, adds_up};
}

double PangoTextMetrics::laid_out_width(const std::vector<TextRun>& runs) {
  set_report_line(pango_->layout, runs, kMeasuringSize);
  PangoRectangle logical{};
  pango_layout_get_extents(pango_->layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE / kMeasuringSize;
}

}  // namespace stakeholder_map::infrastructure::report_layout

#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"
#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

using enum FontWeight;

// The width Pango gives a line laid out on a PDF page as the back end does.
double drawn_width(const std::vector<TextRun>& runs, double size) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(nullptr, nullptr, 595, 842);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = pango_cairo_create_context(cr);
  prepare_report_context(context);
  PangoLayout* layout = pango_layout_new(context);
  set_report_line(layout, runs, size);
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

TEST(PangoTextMetricsTest, ALineIsDrawnAsWideAsItIsMeasured) {
  const std::vector<std::vector<TextRun>> lines{
      {{"Halaman 12", regular}},
      {{"Dr. Bambang Sasmita Adiwangsa, M.Si.", regular}},
      {{"AVATAR Tova Wafi flat office", bold}},  // kerning pairs and ligature candidates
      {{"Anggota:", bold}, {" Ani, Budi", regular}},
      {{"a\u00A0\u00B7\u00A0b \u2014 \u00DCn\u00EFc\u00F6d\u00E9 \u6F22\u5B57 \U0001F600", regular}},
      // The blank after a character from a fallback font is set in that font.
      {{"Setuju \u2713 ya \u2713 tidak", regular}},
      {{"\u2713 \u2713", bold}, {" \u2713", regular}},
  };
  PangoTextMetrics metrics;
  for (const double size : {8.5, 13.0, 20.0}) {
    for (const auto& runs : lines) {
      const double measured = metrics.line_width(runs) * size;
      EXPECT_NEAR(measured, drawn_width(runs, size), 0.01 * size) << runs.front().text << " at " << size;
    }
  }
}

// Lines broken to a width with the fonts they are drawn in: each is drawn
// as wide as its measured width, and no wider than the room it was given.
TEST(PangoTextMetricsTest, BrokenLinesAreDrawnWithinTheirWidth) {
  const std::vector<TextRun> paragraph{{"Setuju \u2713 ya \u2713 tidak \u2713 \u2713 \u2713 mungkin", regular},
                                       {" \u2713 \u2713 Ani \u2713", bold}};
  PangoTextMetrics metrics;
  const double size = 10;
  const double whole = drawn_width(paragraph, size);
  for (const double share : {1.0, 0.7, 0.45, 0.3}) {
    const double room = whole * share;
    const std::vector<TextLine> lines = break_lines(paragraph, size, room, metrics);
    ASSERT_FALSE(lines.empty());
    for (const TextLine& line : lines) {
      const double drawn = drawn_width(line.runs, size);
      EXPECT_NEAR(line.width, drawn, 0.01 * size) << line.runs.front().text << " in " << room;
      EXPECT_LE(drawn, room + 0.01 * size) << line.runs.front().text << " in " << room;
    }
  }
}

TEST(PangoTextMetricsTest, BoldIsWiderAndWidthGrowsWithTheSize) {
  PangoTextMetrics metrics;
  const double regular_width = text_width(metrics, "Rencana Engagement", regular, 10);
  EXPECT_GT(text_width(metrics, "Rencana Engagement", bold, 10), regular_width);
  EXPECT_NEAR(text_width(metrics, "Rencana Engagement", regular, 20), 2 * regular_width, 1e-9);
  EXPECT_GT(text_width(metrics, " ", regular, 10), 0);
}

}  // namespace
}  // namespace stakeholder_map::infrastructure::report_layout

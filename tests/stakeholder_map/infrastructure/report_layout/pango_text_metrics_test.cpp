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
// Where fallback fonts set the text, lines are laid out whole only near the
// limit, so the bounds from single characters must hold.
TEST(PangoTextMetricsTest, BrokenLinesAreDrawnWithinTheirWidth) {
  const std::vector<std::vector<TextRun>> paragraphs{
      {{"Setuju \u2713 ya \u2713 tidak \u2713 \u2713 \u2713 mungkin", regular}, {" \u2713 \u2713 Ani \u2713", bold}},
      // One long word of ideographs and full-width punctuation, cut between characters.
      {{"\u6BCF\u6708\u4E0E\u53BF\u8D38\u6613\u5C40\u5C40\u957F\u53EC\u5F00\u534F\u8C03\u4F1A\u8BAE\uFF0C"
        "\u6BCF\u5B63\u5EA6\u672B\u63D0\u4EA4\u4E66\u9762\u62A5\u544A\uFF1B\u8BBA\u575B\u7F16\u53F7"
        "\u4E3A12\u3002",
        regular}},
      // Ideographs, kana and symbols as words among Latin words, in both weights.
      {{"Rapat \u6BCF\u6708 dengan \u30AB\u30BF\u30AB\u30CA \u534F\u8C03\u4F1A\u8BAE, \u2460 kepala ", regular},
       {"\u62A5\u544A \u2713 dinas \u6F22\u5B57", bold},
       {" Cafe\u0301 \u00BD \u5546\u8D29\u3001\u8BBA\u575B", regular}},
      // Letters that join, a long word of them cut between characters,
      // stacked marks and a keycap sequence.
      {{"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
        "\u0627\u0644\u0645\u0633\u062A\u0634\u0627\u0631\u064A\u0646\u0627\u0644\u0645\u062D\u0644\u064A"
        "\u064A\u0646\u0648\u0627\u0644\u0645\u0633\u062A\u062B\u0645\u0631\u064A\u0646 "
        "e\u0301\u0323 1\uFE0F\u20E3 \u2713\uFE0F done",
        regular}},
  };
  PangoTextMetrics metrics;
  const double size = 10;
  for (const auto& paragraph : paragraphs) {
    const double whole = drawn_width(paragraph, size);
    for (const double share : {1.0, 0.7, 0.45, 0.3, 0.17}) {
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
}

// Counts the lines measured whole.
class CountingMetrics final : public TextMetrics {
 public:
  double line_width(const std::vector<TextRun>& runs) override {
    ++lines_measured;
    return metrics_.line_width(runs);
  }
  CharacterWidth character_width(char32_t character, FontWeight weight) override {
    return metrics_.character_width(character, weight);
  }

  int lines_measured = 0;

 private:
  PangoTextMetrics metrics_;
};

// Chinese costs about what Latin text does: a line is measured whole at most
// a couple of times, not once a character.
TEST(PangoTextMetricsTest, ChineseIsMeasuredWholeAFewTimesALine) {
  std::string plan;
  for (int i = 0; i < 20; ++i) {
    plan += "\u6BCF\u6708\u4E0E\u53BF\u8D38\u6613\u5C40\u5C40\u957F\u53EC\u5F00\u534F\u8C03\u4F1A\u8BAE\uFF0C"
            "\u6BCF\u5B63\u5EA6\u672B\u63D0\u4EA4\u4E66\u9762\u62A5\u544A\uFF1B";
  }
  CountingMetrics metrics;
  const std::size_t lines = break_lines({{plan, regular}}, 8.5, 128, metrics).size();
  EXPECT_GE(lines, 20u);
  EXPECT_LE(metrics.lines_measured, static_cast<int>(2 * lines)) << lines << " lines";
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

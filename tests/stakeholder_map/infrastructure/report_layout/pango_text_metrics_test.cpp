#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "stakeholder_map/infrastructure/exporters/pdf_report_exporter.hpp"
#include "stakeholder_map/infrastructure/report_layout/flow_layout.hpp"
#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"
#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"
#include "support/report_pages.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

using enum FontWeight;
using sandikar_test::repeated;

// One line of runs laid out on a PDF page as the back end does.
class PdfLine {
 public:
  PdfLine(const std::vector<TextRun>& runs, double size)
      : surface_(cairo_pdf_surface_create_for_stream(nullptr, nullptr, 595, 842)),
        cr_(cairo_create(surface_)),
        context_(pango_cairo_create_context(cr_)) {
    prepare_report_context(context_);
    layout_ = pango_layout_new(context_);
    set_report_line(layout_, runs, size);
  }
  ~PdfLine() {
    g_object_unref(layout_);
    g_object_unref(context_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  PdfLine(const PdfLine&) = delete;
  PdfLine& operator=(const PdfLine&) = delete;

  // The width Pango gives the line.
  double width() const {
    PangoRectangle logical{};
    pango_layout_get_extents(layout_, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
  }
  // Per character offset, the end included: whether Pango puts a cursor
  // there, that is, whether it lies between clusters.
  std::vector<bool> cursor_positions() const {
    gint count = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout_, &count);
    std::vector<bool> positions;
    for (gint at = 0; at < count; ++at) positions.push_back(attributes[at].is_cursor_position);
    return positions;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  PangoContext* context_;
  PangoLayout* layout_ = nullptr;
};

double drawn_width(const std::vector<TextRun>& runs, double size) { return PdfLine(runs, size).width(); }

std::string text_of(const std::vector<TextRun>& runs) {
  std::string joined;
  for (const TextRun& run : runs) joined += run.text;
  return joined;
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

struct CutWordCase {
  const char* name;
  std::vector<TextRun> word;
};

class CutWordTest : public ::testing::TestWithParam<CutWordCase> {};

// A word wider than its column is cut only between clusters, where Pango
// puts a cursor in the whole word: never inside what is drawn as one
// character. A line of more than one cluster is drawn within its column; a
// cluster wider than the column stands alone on its line.
TEST_P(CutWordTest, CutsBetweenClustersAndEachLineOfSeveralFits) {
  const double size = 10;
  const std::vector<TextRun>& word = GetParam().word;
  const PdfLine whole(word, size);
  const std::vector<bool> cursor = whole.cursor_positions();
  PangoTextMetrics metrics;
  for (const double share : {0.6, 0.37, 0.23, 0.11, 0.01}) {
    const double column = whole.width() * share;
    std::string joined;
    std::size_t start = 0;  // the line's first character in the word
    for (const TextLine& line : break_lines(word, size, column, metrics)) {
      const std::string text = text_of(line.runs);
      const std::size_t end = start + static_cast<std::size_t>(g_utf8_strlen(text.c_str(), -1));
      ASSERT_LT(end, cursor.size()) << text << " in " << column;
      EXPECT_TRUE(cursor[end]) << "cut inside a cluster after " << text << " in " << column;
      const auto clusters = std::count(cursor.begin() + static_cast<std::ptrdiff_t>(start) + 1,
                                       cursor.begin() + static_cast<std::ptrdiff_t>(end) + 1, true);
      if (clusters > 1) {
        EXPECT_LE(drawn_width(line.runs, size), column + 0.01 * size) << text << " in " << column;
      }
      joined += text;
      start = end;
    }
    EXPECT_EQ(joined, text_of(word)) << "in " << column;
  }
}

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";

INSTANTIATE_TEST_SUITE_P(
    Words, CutWordTest,
    ::testing::Values(
        CutWordCase{"FamiliesJoinedByZeroWidthJoiners", {{repeated(kFamily, 8), regular}}},
        // A rainbow flag, a woman technologist of a skin tone, a heart on fire.
        CutWordCase{"OtherJoinedEmoji",
                    {{repeated("\U0001F3F3\uFE0F\u200D\U0001F308\U0001F469\U0001F3FD\u200D\U0001F4BB"
                               "\u2764\uFE0F\u200D\U0001F525",
                               4),
                      regular}}},
        // One letter first, so that every flag starts at an odd offset.
        CutWordCase{"FlagsAfterALetter",
                    {{"a" + repeated("\U0001F1EE\U0001F1E9\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA", 4), regular}}},
        CutWordCase{"Keycaps", {{repeated("1\uFE0F\u20E32\uFE0F\u20E3#\uFE0F\u20E3", 5), regular}}},
        CutWordCase{"SkinTones",
                    {{repeated("\U0001F44D\U0001F3FD\U0001F44B\U0001F3FF\U0001F64F\U0001F3FB", 5), regular}}},
        // Conjuncts of consonants joined by a virama, and vowel signs.
        CutWordCase{"Devanagari",
                    {{repeated("\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F\u0938\u094D\u0924\u094D"
                               "\u0930\u0940\u092A\u094D\u0930\u0924\u093F\u0928\u093F\u0927\u093F",
                               3),
                      regular}}},
        // Letters with vowel marks above and below, read right to left.
        CutWordCase{"ArabicWithVowelMarks",
                    {{repeated("\u0628\u0650\u0633\u0652\u0645\u0650\u0627\u0644\u0644\u0651\u064E\u0647\u0650", 4),
                      regular}}},
        CutWordCase{"ThaiWithToneMarks",
                    {{repeated("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E19\u0E31\u0E49\u0E19\u0E07"
                               "\u0E48\u0E32\u0E22",
                               4),
                      regular}}},
        // A bold run that ends inside a family: the clusters are those of
        // the word's whole text, not of each run.
        CutWordCase{"ARunEndsInsideACluster",
                    {{"Rencana" + kFamily + "\U0001F468\u200D\U0001F469", bold},
                     {"\u200D\U0001F467\u200D\U0001F466" + repeated(kFamily, 3) + "e\u0301\u0323", regular}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LongWordCase {
  const char* name;
  std::string words_before;  // short enough to share a line
  std::string word;
};

class LongWordTest : public ::testing::TestWithParam<LongWordCase> {};

// A word tens of thousands of characters long that a fallback font sets is
// cut within its column like a shorter one, and words before it that fit
// on a line keep it. (Laid out whole to learn whether it fits, such a word
// is too wide for Pango's units and reads as 0 wide.)
TEST_P(LongWordTest, IsCutWithinItsColumn) {
  const double size = 10;
  const double column = 481;
  const LongWordCase& given = GetParam();
  const bool words_before = !given.words_before.empty();
  const std::string text = words_before ? given.words_before + " " + given.word : given.word;
  PangoTextMetrics metrics;
  const std::vector<TextLine> lines = break_lines({{text, regular}}, size, column, metrics);
  ASSERT_FALSE(lines.empty());
  std::string joined;
  for (const TextLine& line : lines) {
    const std::string line_text = text_of(line.runs);
    EXPECT_LE(drawn_width(line.runs, size), column + 0.01 * size)
        << "a line of " << g_utf8_strlen(line_text.c_str(), -1) << " characters";
    joined += line_text;
  }
  // The texts are too long to print whole.
  if (words_before) {
    EXPECT_TRUE(text_of(lines.front().runs) == given.words_before) << "first line: " << lines.front().width << " pt";
    joined.erase(0, given.words_before.size());
  }
  EXPECT_TRUE(joined == given.word) << "the lines hold " << joined.size() << " of the word's " << given.word.size()
                                    << " bytes";
}

const std::string kArabicLetterWithMark = "\u0639\u064E";

INSTANTIATE_TEST_SUITE_P(
    Words, LongWordTest,
    ::testing::Values(
        // Where a fallback font draws flags, as one with emoji does; where
        // none does, as with the tests' fonts, each is two boxes of one
        // exact width.
        LongWordCase{"Flags", "", repeated("\U0001F1EE\U0001F1E9\U0001F1EF\U0001F1F5", 12500)},
        LongWordCase{"ArabicWithMarks", "", repeated(kArabicLetterWithMark, 50000)},
        // The last word before it is narrow, yet its characters alone allow
        // it to be several columns wide.
        LongWordCase{"CheckMarksAfterWordsThatFitTheirLine", "Rapat dengan " + repeated(kArabicLetterWithMark, 60),
                     repeated("\u2713", 30000)}),
    [](const auto& info) { return std::string(info.param.name); });

// Titles and table cells break their text as paragraphs do: a long word in
// either is drawn within the frame, a centred title line included.
TEST(PangoTextMetricsTest, ALongWordInATitleOrATableCellIsDrawnWithinTheFrame) {
  const PageGeometry page = PdfReportExporter::page_geometry();
  const std::string hebrew = repeated("\u05D0\u05D1", 20000);
  const ParagraphStyle title{.size = 20, .leading = 24, .alignment = Alignment::centre};
  const Story story{Paragraph{{{hebrew, bold}}, title}, Table{{page.frame_width()}, {{PlainText{hebrew}}}, 0, {}}};
  PangoTextMetrics metrics;
  const DisplayList list = lay_out(story, page, metrics, {});
  for (const Page& laid : list.pages) {
    for (const TextItem* item : sandikar_test::items_of<TextItem>(laid)) {
      const double drawn = drawn_width(item->runs, item->size);
      EXPECT_GE(item->x, page.frame_left() - 0.01 * item->size) << item->size << " pt";
      EXPECT_LE(item->x + drawn, page.frame_left() + page.frame_width() + 0.01 * item->size) << item->size << " pt";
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

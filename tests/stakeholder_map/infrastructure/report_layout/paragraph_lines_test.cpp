#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_pages.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

using enum FontWeight;
using sandikar_test::repeated;

std::vector<std::string> texts_of(const std::vector<TextLine>& lines) {
  std::vector<std::string> texts;
  for (const TextLine& line : lines) {
    std::string joined;
    for (const TextRun& run : line.runs) joined += run.text;
    texts.push_back(joined);
  }
  return texts;
}

// At 10 pt every character, blanks included, is 5 pt wide.
std::vector<std::string> lines_of(const std::string& text, double width) {
  sandikar_test::HalfEmMetrics metrics;
  return texts_of(break_lines({{text, regular}}, 10, width, metrics));
}

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";

struct BreakCase {
  const char* name;
  std::string text;
  double width;
  std::vector<std::string> lines;
};

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, BreaksAsExpected) {
  EXPECT_EQ(lines_of(GetParam().text, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLinesTest,
    ::testing::Values(
        BreakCase{"WrapsAtBlanks", "aaaa bbbb cccc", 50, {"aaaa bbbb", "cccc"}},
        BreakCase{"AnExactFitStays", "aaaa bbbbb", 50, {"aaaa bbbbb"}},
        BreakCase{"FoldsWhiteSpaceAndLineBreaks", "  a \t\n\r\n b  ", 50, {"a b"}},
        BreakCase{"BlankTextHasNoLines", " \n\t ", 50, {}},
        BreakCase{"EmptyTextHasNoLines", "", 50, {}},
        BreakCase{"NoBreakSpacesJoin", "aa bbbb\u00A0cc", 40, {"aa", "bbbb\u00A0cc"}},
        BreakCase{"OrdinaryBlanksBreak", "aa bbbb cc", 40, {"aa bbbb", "cc"}},
        BreakCase{"CutsAWordWiderThanALine", "abcdefghijklmnopqrstuvwxyz", 50,
                  {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        BreakCase{"TheRestOfACutWordTakesTheNextWords", "abcdefghijkl mn op", 50, {"abcdefghij", "kl mn op"}},
        BreakCase{"ControlCharactersShowAsReplacement", "a\x01" "b", 50, {"a\uFFFD" "b"}},
        // Each character 5 pt: a combining accent is never cut from its
        // letter, and a piece is measured with all of its last cluster, so
        // two accented letters (20 pt) do not fit in 15 pt.
        BreakCase{"NeverCutsBeforeACombiningMark", "e\u0301e\u0301e\u0301", 15, {"e\u0301", "e\u0301", "e\u0301"}},
        // One letter before three flags, each two regional indicators: a
        // flag is never cut in two, whatever its offset in the word.
        BreakCase{"NeverCutsAFlag", "a\U0001F1EE\U0001F1E9\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA", 10,
                  {"a", "\U0001F1EE\U0001F1E9", "\U0001F1EF\U0001F1F5", "\U0001F1E9\U0001F1EA"}},
        // A family of four joined by zero-width joiners is seven characters,
        // 35 pt: wider than the line, it stands alone, whole.
        BreakCase{"AnEmojiSequenceWiderThanALineStandsAlone", kFamily + kFamily, 20, {kFamily, kFamily}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BreakLinesWeightsTest, KeepsBoldRunsAndTheWeightOfTheBlankBetweenThem) {
  sandikar_test::HalfEmMetrics metrics;
  const std::vector<TextLine> lines = break_lines({{"Anggota:", bold}, {" \u2014", regular}}, 10, 200, metrics);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].runs, (std::vector<TextRun>{{"Anggota:", bold}, {" \u2014", regular}}));
  EXPECT_DOUBLE_EQ(lines[0].width, 50);
}

// Characters from U+2E80 on stand for characters a fallback font sets: at
// 10 pt each is only known to take 4 to 6 pt of a line, where it is drawn
// `drawn_em` wide. Other characters, blanks included, are set by the report
// font, 5 pt wide exactly. Counts the lines laid out whole.
class FallbackMetrics final : public TextMetrics {
 public:
  explicit FallbackMetrics(double drawn_em) : drawn_em_(drawn_em) {}

  double line_width(const std::vector<TextRun>& runs) override {
    ++layouts;
    double width = 0;
    for (const TextRun& run : runs) {
      for (const char* at = run.text.c_str(); *at != 0; at = g_utf8_next_char(at)) {
        width += is_fallback(g_utf8_get_char(at)) ? drawn_em_ : 0.5;
      }
    }
    return width;
  }
  CharacterWidth character_width(char32_t character, FontWeight) override {
    return {is_fallback(character) ? WidthRange{0.4, 0.6} : WidthRange{0.5, 0.5}, 0};
  }

  int layouts = 0;

 private:
  static bool is_fallback(char32_t character) { return character >= 0x2E80; }
  double drawn_em_;
};

const std::string kHan = "\u6F22";

struct FallbackCase {
  const char* name;
  double drawn_em;
  std::string text;
  double width;
  std::vector<std::string> lines;
};

class FallbackBreakTest : public ::testing::TestWithParam<FallbackCase> {};

// Where the summed widths leave it in doubt, the line as drawn decides, and
// each line is as wide as drawn.
TEST_P(FallbackBreakTest, BreaksWhereTheDrawnLineFits) {
  FallbackMetrics metrics(GetParam().drawn_em);
  const std::vector<TextLine> lines = break_lines({{GetParam().text, regular}}, 10, GetParam().width, metrics);
  EXPECT_EQ(texts_of(lines), GetParam().lines);
  for (const TextLine& line : lines) EXPECT_DOUBLE_EQ(line.width, metrics.line_width(line.runs) * 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallbackBreakTest,
    ::testing::Values(
        FallbackCase{"AWordDrawnWiderThanAlone", 0.55, repeated(kHan, 30), 50,
                     {repeated(kHan, 9), repeated(kHan, 9), repeated(kHan, 9), repeated(kHan, 3)}},
        FallbackCase{"AWordDrawnNarrowerThanAlone", 0.45, repeated(kHan, 30), 50,
                     {repeated(kHan, 11), repeated(kHan, 11), repeated(kHan, 8)}},
        FallbackCase{"WordsDrawnWiderThanAlone", 0.55, repeated(kHan + kHan + kHan + " ", 3), 51,
                     {repeated(kHan, 3) + " " + repeated(kHan, 3), repeated(kHan, 3)}},
        FallbackCase{"WordsDrawnNarrowerThanAlone", 0.45, repeated(kHan + kHan + kHan + " ", 3), 51,
                     {repeated(kHan, 3) + " " + repeated(kHan, 3) + " " + repeated(kHan, 3)}},
        FallbackCase{"NeverCutsBeforeACombiningMark", 0.5, repeated(kHan + "\u3099", 4), 20,
                     {kHan + "\u3099" + kHan + "\u3099", kHan + "\u3099" + kHan + "\u3099"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text set by a fallback font is laid out whole a few times a line, not once
// a character or a word.
TEST(FallbackLayoutsTest, AFewPerLineNotOnePerCharacterOrWord) {
  for (const std::string& text : {repeated(kHan, 600), repeated(kHan + kHan + " ", 200)}) {
    FallbackMetrics metrics(0.5);
    const std::size_t lines = break_lines({{text, regular}}, 10, 50, metrics).size();
    EXPECT_GE(lines, 60u);
    EXPECT_LE(metrics.layouts, static_cast<int>(3 * lines)) << lines << " lines";
  }
}

TEST(DrawLinesTest, AlignsEachLineInItsWidthOneLeadingApart) {
  sandikar_test::HalfEmMetrics metrics;
  const std::vector<TextLine> lines = break_lines({{"aaaa bb", regular}}, 10, 20, metrics);  // "aaaa", "bb"
  const std::vector<std::pair<Alignment, std::vector<double>>> cases{
      {Alignment::left, {100, 100}}, {Alignment::centre, {100, 105}}, {Alignment::right, {100, 110}}};
  for (const auto& [alignment, starts] : cases) {
    Page page;
    const ParagraphStyle style{.size = 10, .leading = 13, .color = {1, 2, 3}, .alignment = alignment};
    draw_lines(page, lines, style, 100, 40, 20);
    const auto texts = sandikar_test::items_of<TextItem>(page);
    ASSERT_EQ(texts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(texts[i]->x, starts[i]);
      EXPECT_DOUBLE_EQ(texts[i]->baseline, 50 + 13.0 * static_cast<double>(i));
      EXPECT_EQ(texts[i]->color, (Color{1, 2, 3}));
    }
  }
}

}  // namespace
}  // namespace stakeholder_map::infrastructure::report_layout

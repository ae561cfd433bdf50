#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_pages.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

using enum FontWeight;

// At 10 pt every character, blanks included, is 5 pt wide.
std::vector<std::string> lines_of(const std::string& text, double width) {
  sandikar_test::HalfEmMetrics metrics;
  std::vector<std::string> texts;
  for (const TextLine& line : break_lines({{text, regular}}, 10, width, metrics)) {
    std::string joined;
    for (const TextRun& run : line.runs) joined += run.text;
    texts.push_back(joined);
  }
  return texts;
}

struct BreakCase {
  const char* name;
  const char* text;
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
        // Each character 5 pt: a combining accent is never cut from its letter.
        BreakCase{"NeverCutsBeforeACombiningMark", "e\u0301e\u0301e\u0301", 15, {"e\u0301e\u0301", "e\u0301"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BreakLinesWeightsTest, KeepsBoldRunsAndTheWeightOfTheBlankBetweenThem) {
  sandikar_test::HalfEmMetrics metrics;
  const std::vector<TextLine> lines = break_lines({{"Anggota:", bold}, {" \u2014", regular}}, 10, 200, metrics);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].runs, (std::vector<TextRun>{{"Anggota:", bold}, {" \u2014", regular}}));
  EXPECT_DOUBLE_EQ(lines[0].width, 50);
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

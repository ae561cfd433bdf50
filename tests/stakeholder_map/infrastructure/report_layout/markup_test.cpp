/*
 * Checks the two directions of the report's small mark-up: escape_markup makes plain text harmless
 * to the parser, and parse_markup turns mark-up into runs of text with a weight.
 */
#include "stakeholder_map/infrastructure/report_layout/markup.hpp"

#include <gtest/gtest.h>

namespace stakeholder_map::infrastructure::report_layout {
namespace {

using enum FontWeight;

// Text that already looks escaped is escaped again, so that parsing gives back exactly what was
// put in. Quotes stay as they are.
TEST(MarkupTest, EscapingTurnsTheThreeMarkupCharactersIntoEntities) {
  EXPECT_EQ(escape_markup("PT <Maju> & \"Sejahtera\" 'x'"), "PT &lt;Maju&gt; &amp; \"Sejahtera\" 'x'");
  EXPECT_EQ(escape_markup("&amp;"), "&amp;amp;");
  EXPECT_EQ(escape_markup(""), "");
}

// The base is the weight of text outside <b>.
struct ParseCase {
  const char* markup;
  FontWeight base;
  std::vector<TextRun> runs;
};

class ParseMarkupTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMarkupTest, GivesTheRunsOfTheMarkup) {
  EXPECT_EQ(parse_markup(GetParam().markup, GetParam().base), GetParam().runs);
}

// Entities are decoded once, and a < that comes from one opens no tag. Neighbouring text of one
// weight forms a single run, and an empty tag leaves no run.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMarkupTest,
    ::testing::Values(
        ParseCase{"teks biasa", regular, {{"teks biasa", regular}}},
        ParseCase{"<b>Anggota:</b> \u2014", regular, {{"Anggota:", bold}, {" \u2014", regular}}},
        ParseCase{"a &nbsp;\u00B7&nbsp; b", regular, {{"a \u00A0\u00B7\u00A0 b", regular}}},
        ParseCase{"&lt;b&gt;x&lt;/b&gt; &amp;amp;", regular, {{"<b>x</b> &amp;", regular}}},
        // What is not the report's mark-up stays text.
        ParseCase{"<span foreground=\"red\">m</span> &copy; & <", regular,
                  {{"<span foreground=\"red\">m</span> &copy; & <", regular}}},
        ParseCase{"<B>x</B> <b >y", regular, {{"<B>x</B> <b >y", regular}}},
        // A bold style stays bold inside and after <b>.
        ParseCase{"Judul <b>tebal</b> lagi", bold, {{"Judul tebal lagi", bold}}},
        ParseCase{"<b></b>", regular, {}},
        // Broken UTF-8 is repaired before it reaches the fonts.
        ParseCase{"a\xFF" "b", regular, {{"a\uFFFD" "b", regular}}}));

}  // namespace
}  // namespace stakeholder_map::infrastructure::report_layout

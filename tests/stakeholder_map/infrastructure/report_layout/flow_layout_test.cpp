/*
 * Lays out small stories with lay_out and checks the pages that come back, as well as the size
 * png_pixel_size reads from image bytes. The helpers build paragraphs and tables whose lines are
 * 10 pt high, so a frame of 160 pt holds 16 of them and the expected breaks can be worked out by
 * hand. Each layout test passes its story through flow() and then looks up text, rectangles, rules
 * or images on the resulting pages. Positions count down from the top of the page, so the first
 * baseline of a full page is 20 + 10 = 30.
 */
#include "stakeholder_map/infrastructure/report_layout/flow_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/report_pages.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

using sandikar_test::find_text;
using sandikar_test::items_of;
using sandikar_test::page_lines;

// A 200 x 200 page with a 160 x 160 frame at (20, 20). At 10 pt every
// character is 5 pt wide, so a 30-character word fills a line of its own.
constexpr PageGeometry kPage{.width = 200,
                             .height = 200,
                             .left_margin = 15,
                             .right_margin = 15,
                             .top_margin = 15,
                             .bottom_margin = 15,
                             .frame_padding = 5};
// With the leading equal to the size, n lines are exactly 10n pt high; the page breaks and
// baselines expected below rest on this.
const ParagraphStyle kText{.name = "Text", .size = 10, .leading = 10};
constexpr Color kZebra{250, 245, 252};

// At 150 pt, two such words can't share a line of the 160 pt frame.
std::string word(char letter) { return std::string(30, letter); }

// The content is read as mark-up, so a literal < or & in it would have to be escaped first.
Paragraph text(const std::string& content, ParagraphStyle style = kText) {
  return Paragraph::from_markup(content, std::move(style));
}

// Line `i` of a paragraph made by lines(): one word of 20 characters
// (100 pt), so that no two share a line of the frame.
std::string line_text(int i) {
  // The zero keeps numbers below 100 at two digits, so the width stays 100 pt and no line's text
  // is the beginning of another's.
  return "b" + std::string(i < 10 ? "0" : "") + std::to_string(i) + std::string(17, '_');
}

// The blank after each word is where the paragraph breaks: two words and a blank would need 41
// characters, 205 pt, against a frame of 160 pt.
Paragraph lines(int count) {
  std::string content;
  for (int i = 0; i < count; ++i) content += line_text(i) + " ";
  return text(content);
}

// Without a decoration the pages hold the story's own items alone, which lets tests count lines
// and rectangles exactly.
DisplayList flow(const Story& story, const PageDecoration& decorate = {}) {
  sandikar_test::HalfEmMetrics metrics;
  return lay_out(story, kPage, metrics, decorate);
}

// A missing line is reported here and gives -1, which no expected baseline equals, so the caller's
// comparison fails too instead of reading through a null pointer.
double baseline_of(const Page& page, const std::string& line) {
  const TextItem* item = find_text(page, line);
  EXPECT_NE(item, nullptr) << line;
  return item == nullptr ? -1 : item->baseline;
}

// A one-column table as wide as the frame: a heading row, then `rows` body
// rows reading "row 1", "row 2", ..., each 10 pt high, zebra from row 1.
Table striped_table(int rows) {
  using namespace table_style;
  // The 1 is the number of heading rows repeated on each page the table reaches; a table with no
  // heading passes 0.
  Table table{{160}, {{text("heading")}}, 1, {}};
  for (int i = 1; i <= rows; ++i) table.rows.push_back({text("row " + std::to_string(i))});
  const CellRange all{0, 0, -1, -1};
  // An index of -1 means the last column or row, so the ranges still cover the table after a test
  // adds columns or rows. The zero paddings keep a row at the 10 pt of its single line.
  table.commands = {Background{{0, 0, -1, 0}, {134, 25, 143}},
                    RowBackgrounds{{0, 1, -1, -1}, {kWhite, kZebra}},
                    Grid{all, 0.5, {209, 209, 217}},
                    Padding{all, Side::left, 0},
                    Padding{all, Side::right, 0},
                    Padding{all, Side::top, 0},
                    Padding{all, Side::bottom, 0}};
  return table;
}

// The background under a text item.
std::optional<Color> background_under(const Page& page, const TextItem& item) {
  std::optional<Color> found;
  for (const RectItem* rect : items_of<RectItem>(page)) {
    // The top edge is left out and the foot included because a baseline lies on the foot of its 10
    // pt row: a baseline of 40 belongs to the row from 30 to 40, not to the one from 40 to 50.
    if (item.x >= rect->x && item.x < rect->x + rect->width && item.baseline > rect->y &&
        item.baseline <= rect->y + rect->height) {
      // The search goes on after a match, so of several rectangles the last in the page's list
      // wins, as the one painted on top.
      found = rect->fill;
    }
  }
  return found;
}

TEST(FlowLayoutTest, AParagraphSplitsBetweenLinesAcrossPages) {
  const DisplayList list = flow({lines(20)});
  ASSERT_EQ(list.pages.size(), 2u);
  EXPECT_EQ(page_lines(list.pages[0]).size(), 16u);
  EXPECT_EQ(page_lines(list.pages[1]).size(), 4u);
  EXPECT_DOUBLE_EQ(baseline_of(list.pages[0], line_text(0)), 30);
  EXPECT_DOUBLE_EQ(baseline_of(list.pages[1], line_text(16)), 30);
}

TEST(FlowLayoutTest, TheGapIsTheLargerSpaceAndASpacerAddsItsHeight) {
  ParagraphStyle after5 = kText;
  after5.space_after = 5;
  ParagraphStyle before12 = kText;
  before12.space_before = 12;
  ParagraphStyle before3 = kText;
  before3.space_before = 3;
  // The spacer stands between d and e, so their spaces are not merged into the larger one: 5 after
  // d, 7 of spacer and 3 before e add up to 15.
  const DisplayList list = flow({text("a", before12), text("b", after5), text("c", before12), text("d", after5),
                                 Spacer{7}, text("e", before3)});
  const Page& page = list.pages.at(0);
  EXPECT_DOUBLE_EQ(baseline_of(page, "a"), 30);  // the first element gets no space before
  EXPECT_DOUBLE_EQ(baseline_of(page, "b"), 40);
  EXPECT_DOUBLE_EQ(baseline_of(page, "c"), 40 + 12 + 10);  // max(5, 12), not 17
  EXPECT_DOUBLE_EQ(baseline_of(page, "d"), 62 + 10);
  EXPECT_DOUBLE_EQ(baseline_of(page, "e"), 72 + 5 + 7 + 3 + 10);
}

TEST(FlowLayoutTest, AnElementMovedToANewPageLosesItsSpaceBefore) {
  ParagraphStyle heading = kText;
  heading.space_before = 12;
  // Fifteen lines leave 10 pt, and the heading asks for 12 + 10. On the new page its baseline is
  // 30 and not 42, as the space before is dropped there.
  const DisplayList list = flow({lines(15), text(word('h') + " " + word('i'), heading)});
  ASSERT_EQ(list.pages.size(), 2u);
  EXPECT_EQ(find_text(list.pages[0], word('h')), nullptr) << "12 pt of space and one line do not fit in 10 pt";
  EXPECT_DOUBLE_EQ(baseline_of(list.pages[1], word('h')), 30);
}

TEST(FlowLayoutTest, ASpacerThatDoesNotFitEndsThePage) {
  // Only 10 of the spacer's 20 pt are left on the page. The rest is not carried over, or "next"
  // would stand lower than 30.
  const DisplayList list = flow({lines(15), Spacer{20}, text("next")});
  ASSERT_EQ(list.pages.size(), 2u);
  EXPECT_DOUBLE_EQ(baseline_of(list.pages[1], "next"), 30);
}

TEST(FlowLayoutTest, ATableSplitsBetweenRowsAndRepeatsItsHeading) {
  // A page holds the heading and 15 body rows, so 40 rows are shared out as 15, 15 and 10.
  const DisplayList list = flow({striped_table(40)});
  ASSERT_EQ(list.pages.size(), 3u);
  for (const Page& page : list.pages) EXPECT_EQ(page_lines(page).front(), "heading");
  EXPECT_EQ(page_lines(list.pages[0]).back(), "row 15");
  EXPECT_EQ(page_lines(list.pages[1])[1], "row 16");
  EXPECT_EQ(page_lines(list.pages[2]).back(), "row 40");
  std::size_t body_rows = 0;
  // The repeated heading is taken off each page's count, so the sum shows that no body row is lost
  // or set twice.
  for (const Page& page : list.pages) body_rows += page_lines(page).size() - 1;
  EXPECT_EQ(body_rows, 40u);
}

TEST(FlowLayoutTest, ZebraRowsKeepTheirColourAfterASplit) {
  const DisplayList list = flow({striped_table(20)});
  ASSERT_EQ(list.pages.size(), 2u);
  for (const Page& page : list.pages) {
    for (const TextItem* item : items_of<TextItem>(page)) {
      const std::string line = item->text();
      if (line == "heading") continue;
      // The number follows the four characters of "row ", and its parity in the whole table, not
      // its place on the page, decides the colour.
      const int row = std::stoi(line.substr(4));
      EXPECT_EQ(background_under(page, *item), row % 2 == 1 ? kWhite : kZebra) << line;
    }
  }
  // Row 16 opens the second page under the heading, still in zebra.
  EXPECT_DOUBLE_EQ(baseline_of(list.pages[1], "row 16"), 40);
  // Were the stripes counted afresh on each page, row 16 would be the first under the heading and
  // come out white.
  EXPECT_EQ(background_under(list.pages[1], *find_text(list.pages[1], "row 16")), kZebra);
}

// Three cells in one row show which setting wins. The middle column leaves 40 - 16 = 24 pt for
// text, enough for one 15 pt word but not for two, and its three lines set the height against
// which the first cell is centred.
TEST(FlowLayoutTest, CellsTakeTheirPaddingsAlignmentAndTextColourFromTheCommands) {
  using namespace table_style;
  const CellRange all{0, 0, -1, -1};
  ParagraphStyle red = kText;
  red.color = {200, 0, 0};
  ParagraphStyle right = kText;
  right.alignment = Alignment::right;
  const Table table{{60, 40, 60},
                    {{text("a", red), text("bb1 bb2 bb3", right), PlainText{"7"}}},
                    0,
                    {TextColor{all, {0, 0, 200}}, Valign{{0, 0, 0, 0}, VerticalAlignment::middle},
                     Valign{{1, 0, -1, 0}, VerticalAlignment::top}, Padding{all, Side::top, 4},
                     Padding{all, Side::bottom, 4}, Padding{all, Side::left, 8}, Padding{all, Side::right, 8}}};
  // "bb1 bb2 bb3" wraps to three lines in 24 pt, so the row is 3 x 10 + 8 high.
  const DisplayList list = flow({table});
  const Page& page = list.pages.at(0);
  const TextItem* a = find_text(page, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_DOUBLE_EQ(a->x, 20 + 8);
  EXPECT_DOUBLE_EQ(a->baseline, 20 + 4 + 10 + 10) << "centred: 10 pt free above and below";
  EXPECT_EQ(a->color, (Color{200, 0, 0})) << "a paragraph keeps its style's colour";
  const TextItem* b1 = find_text(page, "bb1");
  ASSERT_NE(b1, nullptr);
  // Right alignment ends the word at the right edge of the second column less its padding: 20 + 60
  // + 40 - 8 = 112.
  EXPECT_DOUBLE_EQ(b1->x + b1->width, 20 + 100 - 8);
  EXPECT_DOUBLE_EQ(b1->baseline, 20 + 4 + 10);
  const TextItem* seven = find_text(page, "7");
  ASSERT_NE(seven, nullptr);
  EXPECT_DOUBLE_EQ(seven->baseline, 20 + 4 + 10) << "plain text: 10 pt on a 12 pt leading, set from the top";
  EXPECT_EQ(seven->color, (Color{0, 0, 200}));
  EXPECT_DOUBLE_EQ(seven->size, 10);
}

// The zebra range starts at row 1 while the last row is row 0, so it is empty; the range must not
// wrap round and paint the heading.
TEST(FlowLayoutTest, ATableOfItsHeadingRowAloneHasNoZebraRow) {
  const DisplayList list = flow({striped_table(0)});
  const auto rects = items_of<RectItem>(list.pages.at(0));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->fill, (Color{134, 25, 143}));
  EXPECT_DOUBLE_EQ(rects[0]->height, 10);
}

TEST(FlowLayoutTest, ARowTallerThanAPageSplitsBetweenTheLinesOfItsCells) {
  Table table = striped_table(0);
  // The second column must hold the 100 pt lines unbroken, and the first the 35 pt of "heading".
  table.column_widths = {40, 120};
  table.rows[0].push_back(text("notes"));
  table.rows.push_back({text("Ani"), lines(40)});
  const DisplayList list = flow({text("before"), table, text("after")});
  ASSERT_EQ(list.pages.size(), 3u);
  std::vector<std::string> seen;
  for (const Page& page : list.pages) {
    EXPECT_NE(find_text(page, "heading"), nullptr);
    EXPECT_NE(find_text(page, "notes"), nullptr);
    for (const std::string& line : page_lines(page)) {
      // Only the lines made by lines() end in underscores, so the headings, "Ani", "before" and
      // "after" stay out of the count.
      if (line.ends_with("___")) seen.push_back(line);
    }
  }
  ASSERT_EQ(seen.size(), 40u);
  // Comparing in page order shows that the split neither drops, repeats nor reorders a line.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[i], line_text(i));
  // Page 1: "before", the heading, then 14 lines; page 2: heading and 15 lines.
  EXPECT_EQ(find_text(list.pages[0], line_text(13))->baseline, 180);  // ends at the frame's foot
  EXPECT_EQ(find_text(list.pages[1], line_text(14))->baseline, 40);
  // Pages 1 and 2 take 14 + 15 = 29 lines, which leaves 11 for page 3: its first baseline is 40
  // and its last 100 pt further down.
  EXPECT_EQ(find_text(list.pages[2], line_text(39))->baseline, 40 + 10 * 10);
  EXPECT_NE(find_text(list.pages[0], "Ani"), nullptr);
  EXPECT_NE(find_text(list.pages[2], "after"), nullptr);
}

TEST(FlowLayoutTest, ATableWhoseFirstRowDoesNotFitMovesWholeInsteadOfLeavingItsHeadingBehind) {
  // The 10 pt left would hold the heading but not row 1 as well, so the table starts on the next
  // page.
  const DisplayList list = flow({lines(15), striped_table(3)});
  ASSERT_EQ(list.pages.size(), 2u);
  EXPECT_EQ(find_text(list.pages[0], "heading"), nullptr);
  EXPECT_EQ(page_lines(list.pages[1]), (std::vector<std::string>{"heading", "row 1", "row 2", "row 3"}));
}

TEST(FlowLayoutTest, AWideTableIsCentredOnTheFrame) {
  Table table = striped_table(1);
  table.column_widths = {180};
  const DisplayList list = flow({table});
  const auto lines = items_of<LineItem>(list.pages.at(0));
  const auto leftmost = std::min_element(lines.begin(), lines.end(), [](auto a, auto b) { return a->x1 < b->x1; });
  // The table is 20 pt wider than the frame and sticks out by half of that on either side: 20 +
  // (160 - 180) / 2 = 10.
  EXPECT_DOUBLE_EQ((*leftmost)->x1, 10);
}

TEST(FlowLayoutTest, AnImageTakesItsWidthAndProportionalHeightCentred) {
  const auto png = sandikar_test::flat_png(160, 100);
  const DisplayList list = flow({Image::scaled_to_width(png, 100)});
  const auto images = items_of<ImageItem>(list.pages.at(0));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0]->width, 100);
  // The height follows the picture's proportions, 100 x 100 / 160 = 62.5, and the left edge is 20
  // + (160 - 100) / 2 = 50.
  EXPECT_DOUBLE_EQ(images[0]->height, 62.5);
  EXPECT_DOUBLE_EQ(images[0]->x, 50);
  EXPECT_DOUBLE_EQ(images[0]->y, 20);
}

TEST(FlowLayoutTest, AnImageNeverSplitsAndOneTallerThanTheFrameShrinksToIt) {
  const auto wide = sandikar_test::flat_png(160, 100);
  const auto tall = sandikar_test::flat_png(10, 100);
  // Ten lines leave 60 pt, too little for the first image at 160 x 100. The second would be 1600
  // pt high at full width, so both its sides shrink tenfold, to 16 x 160, and it needs a page of
  // its own.
  const DisplayList list = flow({lines(10), Image::scaled_to_width(wide, 160), Image::scaled_to_width(tall, 160)});
  ASSERT_EQ(list.pages.size(), 3u);
  const auto second = items_of<ImageItem>(list.pages[1]);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_DOUBLE_EQ(second[0]->y, 20) << "100 pt of image do not fit below 10 lines";
  const auto third = items_of<ImageItem>(list.pages[2]);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_DOUBLE_EQ(third[0]->height, 160);
  EXPECT_DOUBLE_EQ(third[0]->width, 16);
  EXPECT_DOUBLE_EQ(third[0]->x, 20 + 72);
}

TEST(FlowLayoutTest, EveryPageIsDecoratedWithItsNumber) {
  std::vector<int> numbers;
  // The decoration runs once a page, in page order and counting from 1. Its text at 195 lies below
  // the frame's foot at 180, clear of the story.
  const DisplayList list = flow({lines(40)}, [&](PageCanvas& canvas, const PageGeometry& geometry, int number) {
    numbers.push_back(number);
    canvas.draw_right_string(geometry.width - 10, 195, "p" + std::to_string(number), FontWeight::regular, 10,
                             kBlack);
  });
  ASSERT_EQ(list.pages.size(), 3u);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  const TextItem* footer = find_text(list.pages[2], "p3");
  ASSERT_NE(footer, nullptr);
  EXPECT_DOUBLE_EQ(footer->x + footer->width, 190);
}

// Even with nothing to place, a page is opened and decorated, so the list is not empty.
TEST(FlowLayoutTest, AnEmptyStoryGivesOneDecoratedPage) {
  int decorated = 0;
  const DisplayList list = flow({}, [&](PageCanvas&, const PageGeometry&, int) { ++decorated; });
  EXPECT_EQ(list.pages.size(), 1u);
  EXPECT_EQ(decorated, 1);
}

TEST(PngPixelSizeTest, ReadsTheHeaderAndRefusesWhatIsNoPicture) {
  const auto png = sandikar_test::flat_png(1600, 1000);
  EXPECT_EQ(png_pixel_size(png).width, 1600u);
  EXPECT_EQ(png_pixel_size(png).height, 1000u);
  // A PNG keeps its width in bytes 16 to 19 and its height in bytes 20 to 23, so this cut leaves
  // the width but no height.
  const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 20);
  std::vector<std::uint8_t> empty_picture = png;
  // This sets the width to zero and leaves the rest of the header as it was.
  std::fill(empty_picture.begin() + 16, empty_picture.begin() + 20, 0);
  // At 33 bytes the text is long enough to hold both size fields, so its length alone is no reason
  // to refuse it.
  const std::string text = "not a png at all, just some bytes";
  const std::vector<std::uint8_t> not_png(text.begin(), text.end());
  for (const auto& bytes : {truncated, empty_picture, not_png, std::vector<std::uint8_t>{}}) {
    EXPECT_THROW(png_pixel_size(bytes), std::invalid_argument);
  }
}

}  // namespace
}  // namespace stakeholder_map::infrastructure::report_layout

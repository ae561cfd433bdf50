/*
 * Checks the calculations behind the on-screen matrix without opening a window. matrix_scene turns
 * a canvas size, a palette, the stakeholders and a selected id into a list of items in drawing
 * order, where later items lie on top. Many checks address items by their index, so adding an item
 * or changing the order in the scene shifts them. The remaining tests cover the parts on their
 * own: colour blending, score scaling, name wrapping, grouping into cells and the placing of the
 * hover card.
 */
#include "stakeholder_map/presentation/views/matrix_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::views;
namespace dom = stakeholder_map::domain;
using Kind = CanvasItem::Kind;
using Hit = CanvasItem::Hit;

const Palette& terang() { return palette_or_default("terang").colors; }

std::shared_ptr<dom::Stakeholder> person(std::string name, int influence, int interest) {
  return std::make_shared<dom::Stakeholder>(
      dom::StakeholderFields{.name = std::move(name), .influence = influence, .interest = interest});
}

// Copies the matching items in scene order, so it can be given a temporary scene.
std::vector<CanvasItem> of_hit(const std::vector<CanvasItem>& scene, Hit hit) {
  std::vector<CanvasItem> found;
  std::copy_if(scene.begin(), scene.end(), std::back_inserter(found),
               [&](const CanvasItem& item) { return item.hit == hit; });
  return found;
}

// Returns a reference into the scene, so the scene must be kept in a variable while the result is
// used. The first match wins, and a missing text throws, which fails the test with the text in the
// message.
const CanvasItem& text_of(const std::vector<CanvasItem>& scene, std::string_view text) {
  for (const auto& item : scene) {
    if (item.kind == Kind::text && item.text == text) return item;
  }
  throw std::runtime_error("no text " + std::string(text));
}

// ---- colours ----------------------------------------------------------------

TEST(MatrixColours, HexToRgbSkipsEveryLeadingHashAndReadsEitherCase) {
  // After the hashes only the first six digits count, which is why the trailing ff in the third
  // case changes nothing.
  EXPECT_EQ(_hex_to_rgb("##e11d48"), (std::array<int, 3>{225, 29, 72}));
  EXPECT_EQ(_hex_to_rgb("E11D48"), (std::array<int, 3>{225, 29, 72}));
  EXPECT_EQ(_hex_to_rgb("#e11d48ff"), (std::array<int, 3>{225, 29, 72}));
  // "+1" is here because common number parsers take a sign, while a colour may hold nothing but
  // hex digits.
  for (const char* bad : {"#e11d4", "#e11d4g", "", "###", "#+1d48a"}) {
    EXPECT_THROW(_hex_to_rgb(bad), std::invalid_argument) << bad;
  }
}

// The ratio is the share of the accent. In the first case red is 255 * 0.88 + 225 * 0.12 = 251.4,
// so 251, or fb. The ends of the range give back one colour unchanged except that its letters
// become lower case.
TEST(MatrixColours, BlendRoundsHalfToEven) {
  struct Case {
    const char *base, *accent;
    double ratio;
    const char* expected;
  };
  const Case cases[] = {
      {"#ffffff", "#e11d48", 0.12, "#fbe4e9"},
      {"#000000", "#ffffff", 0.5, "#808080"},  // 127.5 -> 128
      {"#000000", "#050505", 0.5, "#020202"},  // 2.5 -> 2
      {"#123456", "#ABCDEF", 0.0, "#123456"},
      {"#123456", "#ABCDEF", 1.0, "#abcdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_blend(c.base, c.accent, c.ratio), c.expected) << c.base << " " << c.accent;
  }
}

TEST(MatrixColours, LightThemeQuadrantTints) {
  const auto scene = matrix_scene(800, 600, terang(), {}, std::nullopt);
  // The four tints come first: top left, top right, bottom left, bottom right.
  EXPECT_EQ(scene[0].fill, "#fef3e2");  // keep satisfied
  EXPECT_EQ(scene[1].fill, "#fbe4e9");  // key player
  EXPECT_EQ(scene[2].fill, "#e2f7f0");  // monitor
  EXPECT_EQ(scene[3].fill, "#e7f0fe");  // keep informed
}

// ---- geometry at 800 x 600 ----------------------------------------------------

TEST(MatrixScene, ScoresMapToTheDocumentedCentres) {
  // Each end keeps a margin of 14 percent and each score adds 18 percent. Score 1 between 70 and
  // 770 is 70 + 0.14 * 700 = 168, and score 5 is 70 + 0.86 * 700 = 672.
  const double xs[] = {168, 294, 420, 546, 672};
  const double ys[] = {475.68, 387.84, 300, 212.16, 124.32};
  for (int score = 1; score <= 5; ++score) {
    EXPECT_DOUBLE_EQ(_scale(score, 70, 770), xs[score - 1]) << score;
    // The range runs from 544 down to 56 because canvas y grows downwards and a high score belongs
    // at the top.
    EXPECT_NEAR(_scale(score, 544, 56), ys[score - 1], 1e-9) << score;
  }
}

TEST(MatrixScene, EmptyListDrawsGridLabelsCaptionsAndTheEmptyText) {
  const auto scene = matrix_scene(800, 600, terang(), {}, std::nullopt);
  // Four tints, two mid lines, the frame, two axis labels, eight caption texts and the empty text
  // make 18.
  ASSERT_EQ(scene.size(), 18u);
  const auto& c = terang();
  // The plot area is (70, 56) to (770, 544), so its middle, where this tint ends, is (420, 300).
  const std::vector<double> keep_satisfied{70, 56, 420, 300};
  EXPECT_EQ(scene[0].coords, keep_satisfied);
  EXPECT_EQ(scene[0].outline, c.grid_line);
  EXPECT_EQ(scene[4].kind, Kind::line);
  EXPECT_EQ(scene[4].coords, (std::vector<double>{70, 300, 770, 300}));
  EXPECT_EQ(scene[5].coords, (std::vector<double>{420, 56, 420, 544}));
  EXPECT_EQ(scene[6].coords, (std::vector<double>{70, 56, 770, 544}));
  EXPECT_EQ(scene[6].fill, "");
  EXPECT_EQ(scene[6].outline, c.border);

  const auto& interest = text_of(scene, "Kepentingan (Interest) →");
  EXPECT_EQ(interest.coords, (std::vector<double>{420, 578}));
  const auto& influence = text_of(scene, "Pengaruh");
  EXPECT_EQ(influence.coords, (std::vector<double>{26, 300}));
  EXPECT_EQ(influence.angle, 90);

  // The empty text comes last, so it lies above the grid.
  const auto& empty = scene.back();
  EXPECT_EQ(empty.text, "Belum ada stakeholder untuk dipetakan.");
  EXPECT_EQ(empty.coords, (std::vector<double>{420, 320}));
  EXPECT_EQ(empty.font_style, "italic");
  EXPECT_TRUE(of_hit(scene, Hit::bubble).empty());
  EXPECT_TRUE(of_hit(scene, Hit::name).empty());
}

TEST(MatrixScene, CaptionsSitInTheirCornersAndStrategiesWrapAt320) {
  const auto scene = matrix_scene(800, 600, terang(), {}, std::nullopt);
  struct Case {
    const char* title;
    double x, title_y, strategy_y;
    const char* anchor;
  };
  // Captions keep 14 pixels from the side of the frame: 70 + 14 = 84 and 770 - 14 = 756. In the
  // lower quadrants the strategy stands above its title and is anchored at the bottom, so a
  // wrapped text grows upwards, away from the title.
  const Case cases[] = {{"Keep Satisfied", 84, 66, 84, "nw"},
                        {"Key Player", 756, 66, 84, "ne"},
                        {"Monitor", 84, 526, 506, "sw"},
                        {"Keep Informed", 756, 526, 506, "se"}};
  // Items 0 to 8 are the tints, lines, frame and axis labels; from 9 on, title and strategy
  // alternate.
  for (std::size_t i = 0; i < 4; ++i) {
    const CanvasItem& title = scene[9 + 2 * i];
    const CanvasItem& strategy = scene[10 + 2 * i];
    EXPECT_EQ(title.text, cases[i].title);
    EXPECT_EQ(title.coords, (std::vector<double>{cases[i].x, cases[i].title_y}));
    EXPECT_EQ(title.anchor, cases[i].anchor);
    EXPECT_EQ(strategy.coords, (std::vector<double>{cases[i].x, cases[i].strategy_y}));
    EXPECT_EQ(strategy.anchor, cases[i].anchor);
    // A quadrant is 350 pixels wide here, so a text starting at 84 ends by 404, short of the mid
    // line at 420.
    EXPECT_EQ(strategy.wrap_width, 320);
    EXPECT_EQ(strategy.fill, terang().muted);
  }
  EXPECT_EQ(scene[11].fill, "#e11d48");  // Key Player's caption colour
}

TEST(MatrixScene, TinyCanvasDrawsNothing) {
  const StakeholderList one{person("Ani", 3, 3)};
  // A side of 1 pixel is what Tk reports for a window not yet laid out. Two pixels each way is the
  // smallest size that draws.
  for (auto [w, h] : {std::pair{1, 600}, {800, 1}, {0, 0}}) {
    EXPECT_TRUE(matrix_scene(w, h, terang(), one, std::nullopt).empty()) << w << "x" << h;
  }
  EXPECT_FALSE(matrix_scene(2, 2, terang(), one, std::nullopt).empty());
}

TEST(MatrixScene, BubblesSitAtTheirScoresInTheirQuadrantColour) {
  const StakeholderList items{person("Tengah", 3, 3), person("Kiri", 3, 1)};
  const auto bubbles = of_hit(matrix_scene(800, 600, terang(), items, std::nullopt), Hit::bubble);
  ASSERT_EQ(bubbles.size(), 2u);
  // A bubble has a radius of 16 around its centre: 420 and 300, plus and minus 16.
  EXPECT_EQ(bubbles[0].coords, (std::vector<double>{404, 284, 436, 316}));
  EXPECT_EQ(bubbles[0].fill, "#e11d48");  // key player
  // Interest 1 is centred at x = 168, and influence 3 still counts as high, hence keep satisfied.
  EXPECT_EQ(bubbles[1].coords, (std::vector<double>{152, 284, 184, 316}));
  EXPECT_EQ(bubbles[1].fill, "#f59e0b");  // keep satisfied
  EXPECT_EQ(bubbles[0].outline, "#111827");
  EXPECT_EQ(bubbles[0].width, 2);
}

TEST(MatrixScene, ASharedCellShowsItsLastMemberWithCountAndNamesFromTheFirst) {
  const StakeholderList items{person("A", 4, 2), person("B", 4, 2)};
  const auto scene = matrix_scene(800, 600, terang(), items, std::nullopt);
  const auto bubbles = of_hit(scene, Hit::bubble);
  // A lies fully under B, so only B's bubble is drawn; hits are the same.
  ASSERT_EQ(bubbles.size(), 1u);
  // The number is an index into the list passed in, so B is 1.
  EXPECT_EQ(bubbles[0].stakeholder, 1u);
  const auto& digit = text_of(scene, "4");
  // The cell's centre is (294, 212.16). The digit stands 4 pixels left of it, and the member count
  // 4 pixels right and 7 higher.
  EXPECT_NEAR(digit.coords[0], 290, 1e-9);
  EXPECT_NEAR(digit.coords[1], 212.16, 1e-9);
  const auto& badge = text_of(scene, "2");
  EXPECT_EQ(badge.anchor, "w");
  EXPECT_EQ(badge.font_size, 6);
  EXPECT_NEAR(badge.coords[0], 298, 1e-9);
  EXPECT_NEAR(badge.coords[1], 205.16, 1e-9);
  const auto names = of_hit(scene, Hit::name);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].text, "A; B");
  // The label belongs to the first member while the bubble belongs to the last, so the two lead to
  // different stakeholders.
  EXPECT_EQ(names[0].stakeholder, 0u);
  EXPECT_NEAR(names[0].coords[1], 212.16 + 28, 1e-9);
  EXPECT_EQ(names[0].justify, "center");
  // Names lie above every bubble.
  EXPECT_EQ(scene.back().hit, Hit::name);
}

TEST(MatrixScene, SelectedMemberIsOutlinedAndDrawnInItsTurn) {
  const StakeholderList items{person("A", 4, 2), person("B", 4, 2), person("C", 1, 1)};
  const auto bubbles =
      of_hit(matrix_scene(800, 600, terang(), items, items[0]->id), Hit::bubble);
  // A is not left out this time: its outline is 4 wide against 2 for B, so it shows around B's
  // bubble.
  ASSERT_EQ(bubbles.size(), 3u);
  EXPECT_EQ(bubbles[0].stakeholder, 0u);
  EXPECT_EQ(bubbles[0].outline, "#000000");
  EXPECT_EQ(bubbles[0].width, 4);
  EXPECT_EQ(bubbles[1].stakeholder, 1u);  // B still on top of A
  EXPECT_EQ(bubbles[1].outline, "#111827");
  EXPECT_EQ(bubbles[2].width, 2);
  // An id nobody carries outlines nothing.
  for (const auto& b : of_hit(matrix_scene(800, 600, terang(), items, "nobody"), Hit::bubble)) {
    EXPECT_EQ(b.width, 2);
  }
}

TEST(MatrixScene, NamesUpToThirtyStakeholdersEvenInOneCell) {
  StakeholderList items;
  for (int i = 0; i < 31; ++i) {
    // Appended in place: GCC 12 warns (falsely) on a literal plus a string.
    std::string name = "S";
    name += std::to_string(i);
    items.push_back(person(name, 2, 2));
  }
  // The limit counts all stakeholders, not cells or labels: 31 in one cell get no name, although
  // it would be a single label.
  EXPECT_TRUE(of_hit(matrix_scene(800, 600, terang(), items, std::nullopt), Hit::name).empty());
  items.pop_back();
  EXPECT_EQ(of_hit(matrix_scene(800, 600, terang(), items, std::nullopt), Hit::name).size(), 1u);
}

TEST(MatrixScene, BlankAndOverlongNames) {
  auto blank = person("x", 1, 5);
  blank->name = " \t ";
  const StakeholderList items{blank, person(std::string(60, 'w'), 5, 5)};
  const auto names = of_hit(matrix_scene(800, 600, terang(), items, std::nullopt), Hit::name);
  ASSERT_EQ(names.size(), 2u);
  // A name of nothing but blanks would leave an invisible label, so a question mark takes its
  // place.
  EXPECT_EQ(names[0].text, "?");
  EXPECT_EQ(names[1].text, std::string(50, 'w') + "\n" + std::string(10, 'w'));
}

TEST(MatrixScene, HostileNamesAreTextAsGiven) {
  // Brackets, dollar signs and braces have a meaning in Tcl. The scene has to carry them
  // unchanged, since any escaping done here would appear on the canvas.
  const std::string hostile = "[exec rm -rf ~] $x {y} 😀 مرحبا";
  const StakeholderList items{person(hostile, 2, 4)};
  const auto names = of_hit(matrix_scene(800, 600, terang(), items, std::nullopt), Hit::name);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].text, hostile);
}

// ---- the name wrap -------------------------------------------------------------

TEST(NameWrap, GreedyLinesOfAtMostWidthCharacters) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  // In "ab xxxxxxx-yyyyy" at width 6 the piece up to the hyphen has 8 characters and fits on no
  // line. Three of them fill the room after "ab ", the remaining "xxxx-" takes the next line, and
  // "yyyyy" does not fit in the one column left there.
  const Case cases[] = {
      {"", 50, {}},
      {"Ani; Budi", 50, {"Ani; Budi"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      // Blanks inside a line stay, those at a break go.
      {"aa  bb    cc", 6, {"aa  bb", "cc"}},
      // A tab reaches the next multiple of eight columns.
      {"a\tb", 50, {"a       b"}},
      {"a\nb", 50, {"a b"}},
      // A long word fills the room left on the line, then goes on.
      {"ab " + std::string(12, 'x'), 6, {"ab xxx", "xxxxxx", "xxx"}},
      // Hyphenated words may break after the hyphen.
      {"Dinas Pekerjaan-Umum", 16, {"Dinas Pekerjaan-", "Umum"}},
      {"ab xxxxxxx-yyyyy", 6, {"ab xxx", "xxxx-", "yyyyy"}},
      // A long word is cut after a hyphen within the room left, after a
      // run of hyphens only where room runs out.
      {"abc-defghijklm", 6, {"abc-de", "fghijk", "lm"}},
      {"x-yyyyyyyyyy", 5, {"x-", "yyyyy", "yyyyy"}},
      {"----------", 4, {"----", "----", "--"}},
      // Characters, not bytes.
      {"é é é é", 3, {"é é", "é é"}},
      {"😀😀😀😀", 3, {"😀😀😀", "😀"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_text(c.text, c.width), c.lines) << c.text;
  }
}

TEST(NameWrap, AVeryLongUnbrokenNameFillsLineAfterLine) {
  const std::string name = "Ani; " + std::string(200'000, 'W');
  const auto lines = wrap_text(name, NAME_WRAP);
  // The first line takes "Ani; " and 45 letters, which leaves 199,955: 3,999 full lines of 50 and
  // a last one of 5, so 4,001 in all.
  ASSERT_EQ(lines.size(), 4001u);
  EXPECT_EQ(lines.front(), "Ani; " + std::string(45, 'W'));
  // ASSERT stops at the first wrong line instead of reporting thousands.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) ASSERT_EQ(lines[i], std::string(50, 'W')) << i;
  EXPECT_EQ(lines.back(), std::string(5, 'W'));
}

TEST(NameWrap, BrokenUtf8IsRepairedNotPassedOn) {
  // The byte ff never occurs in UTF-8. The literal is split because a hex escape has no fixed
  // length and would otherwise take the b as another digit.
  const auto lines = wrap_text("a\xff" "b", 50);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "a\uFFFD" "b");
}

// ---- hover card placement -----------------------------------------------------

TEST(HoverCardPosition, StaysOnScreenAtEveryEdge) {
  // The card goes 16 pixels right of and below the pointer. If that leaves less than 8 pixels to
  // the edge it flips to the other side, 12 pixels off: 900 - 12 - 200 = 688. If the flipped place
  // would be negative, it is set to 0. Both axes are decided separately.
  struct Case {
    int x_root, y_root, w, h;
    ScreenPoint expected;
  };
  // Screen 1000 x 800.
  const Case cases[] = {
      {100, 100, 200, 120, {116, 116}},        // room everywhere
      {900, 100, 200, 120, {688, 116}},        // right edge: left of the pointer
      {100, 700, 200, 120, {116, 568}},        // bottom edge: above the pointer
      {900, 700, 200, 120, {688, 568}},        // corner: both
      {776, 100, 200, 120, {776 + 16, 116}},   // exactly 8 pixels short of the edge
      {777, 100, 200, 120, {565, 116}},        // one pixel more: flips
      {300, 100, 990, 120, {0, 116}},          // too wide for either side
      {100, 300, 200, 790, {116, 0}},          // too tall for either side
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hover_card_position(c.x_root, c.y_root, c.w, c.h, 1000, 800), c.expected)
        << c.x_root << "," << c.y_root;
  }
}

TEST(HoverCardLabelRoom, TheWidestLabelAllowedKeepsTheCardEightPixelsFromBothEdges) {
  for (const int screen_w : {1040, 1920}) {
    // hover_card_label_room has to undo exactly the padding that hover_card_size adds around a
    // label, so a change to one needs the same change in the other. The 16 below is 8 pixels on
    // each side.
    const int room = hover_card_label_room(screen_w);
    const PixelSize card = hover_card_size({.name = {room, 18}, .role = PixelSize{room, 15}});
    EXPECT_EQ(card.width, screen_w - 16) << screen_w;
  }
}

// ---- cells ------------------------------------------------------------------

TEST(MatrixCells, GroupedByScoresInOrderOfFirstMember) {
  // D has A's two scores the other way round and must get a cell of its own. C joins A's cell
  // although B stands between them in the list.
  const StakeholderList items{person("A", 4, 2), person("B", 1, 1), person("C", 4, 2),
                              person("D", 2, 4)};
  const auto cells = group_cells(items);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].members, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(cells[1].members, (std::vector<std::size_t>{1}));
  EXPECT_EQ(cells[2].influence, 2);
  EXPECT_EQ(cells[2].interest, 4);
}

}  // namespace

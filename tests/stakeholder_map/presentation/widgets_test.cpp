/*
 * Checks the arithmetic and state behind the widgets with plain values and no window: colour
 * mixing, card outlines and layout, icon button feedback, and the sizing of bar rows and stat
 * cards. The free functions turn numbers or colour strings into a result that is compared
 * directly, so expected values can be worked out by hand. IconButtonModel is the one object that
 * carries state from call to call, so the order of calls in its tests matters, and each test
 * builds its own model.
 */
#include "stakeholder_map/presentation/widgets.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sp = stakeholder_map::presentation;

namespace {

struct BlendCase {
  const char* color;
  double alpha;
  const char* background;
  const char* expected;
};

class BlendOver : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendOver, MixesChannelsRoundingHalvesToEven) {
  const auto& c = GetParam();
  EXPECT_EQ(sp::blend_over(c.color, c.alpha, c.background), c.expected);
}

// At alpha 0.08, black leaves 92% of the background: f5 is 245, 245 * 0.92 = 225.4, which rounds
// to 225, or e1. On the dark background 0.06 and 0.04 round to the same colour, for example 40 *
// 0.94 = 37.6 and 40 * 0.96 = 38.4 both give 38, or 26.
INSTANTIATE_TEST_SUITE_P(Cases, BlendOver,
                         ::testing::Values(
                             // The four shadow layers over both themes' backgrounds.
                             BlendCase{"#000000", 0.08, "#f5f5fa", "#e1e1e6"},
                             BlendCase{"#000000", 0.06, "#f5f5fa", "#e6e6eb"},
                             BlendCase{"#000000", 0.04, "#f5f5fa", "#ebebf0"},
                             BlendCase{"#000000", 0.02, "#f5f5fa", "#f0f0f5"},
                             BlendCase{"#000000", 0.08, "#160d28", "#140c25"},
                             BlendCase{"#000000", 0.06, "#160d28", "#150c26"},
                             BlendCase{"#000000", 0.04, "#160d28", "#150c26"},
                             BlendCase{"#000000", 0.02, "#160d28", "#160d27"},
                             // Upper-case digits in, lower case out; 127.5 goes to 128.
                             BlendCase{"#FFFFFF", 0.5, "#000000", "#808080"},
                             // Exact halves go to the even neighbour: 0.5 -> 0 and 1.5 -> 2.
                             BlendCase{"#010301", 0.5, "#000000", "#000200"}));

TEST(BlendOverErrors, RejectsShortFormsAndNames) {
  EXPECT_THROW(sp::blend_over("#abc", 0.5, "#000000"), std::invalid_argument);
  EXPECT_THROW(sp::blend_over("#000000", 0.5, "white"), std::invalid_argument);
  // The length is right here, so the digits themselves have to be checked.
  EXPECT_THROW(sp::blend_over("#00zz00", 0.5, "#000000"), std::invalid_argument);
}

TEST(RoundRectPoints, TwelvePointsClockwiseFromTopEdge) {
  const auto p = sp::round_rect_points({1, 2, 101, 52}, 14);
  // Each corner is listed between two points 14 away along its edges: 1 + 14 = 15 and 101 - 14 =
  // 87 on the top edge, 2 + 14 = 16 and 52 - 14 = 38 on the sides.
  const std::vector<double> expected{15, 2,  87, 2,  101, 2,  101, 16, 101, 38, 101, 52,
                                     87, 52, 15, 52, 1,   52, 1,   38, 1,   16, 1,   2};
  EXPECT_EQ(p, expected);
}

TEST(CardRedraw, TooLowCardOnlyAsksForHeight) {
  const auto plan = sp::plan_card_redraw(100, 18, 300, 80, true);
  ASSERT_TRUE(plan.raise_height_to);
  // The body's 100 plus a padding of 18 above and below; the card has only 80.
  EXPECT_EQ(*plan.raise_height_to, 136);
  EXPECT_TRUE(plan.shadows.empty());
}

TEST(CardRedraw, HighEnoughCardDrawsShapesAndFitsBody) {
  // 136 is exactly the height needed, so this also pins the boundary: an equal height asks for no
  // raise.
  const auto plan = sp::plan_card_redraw(100, 18, 300, 136, true);
  EXPECT_FALSE(plan.raise_height_to);
  EXPECT_EQ(plan.border, (sp::CanvasBox{1, 1, 298, 134}));
  EXPECT_EQ(plan.fill, (sp::CanvasBox{2, 2, 296, 132}));
  // Stops the test here on a wrong count, since the loop indexes four layers.
  ASSERT_EQ(plan.shadows.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const double dy = sp::CARD_SHADOW_LAYERS[i].dy;
    EXPECT_EQ(plan.shadows[i].x1, 2);
    EXPECT_EQ(plan.shadows[i].y1, 1 + dy);
    EXPECT_EQ(plan.shadows[i].x2, 296);
    // Every layer reaches below the border shape, or it would stay hidden.
    EXPECT_GT(plan.shadows[i].y2, plan.border.y2);
  }
  EXPECT_EQ(plan.body_x, 18);
  EXPECT_EQ(plan.body_y, 18);
  // 300 - 2 * 18; the height below is 136 - 2 * 18.
  EXPECT_EQ(plan.body_width, 264);
  EXPECT_EQ(plan.body_height, 100);
}

TEST(CardRedraw, NoShadowLayersWhenSwitchedOff) {
  EXPECT_TRUE(sp::plan_card_redraw(10, 18, 300, 200, false).shadows.empty());
}

TEST(CardRedraw, BodyNeverNarrowerThanOnePixel) {
  // 30 - 36 would be -6, so the width is held at 1, while the height still has 40 - 36 = 4.
  const auto plan = sp::plan_card_redraw(0, 18, 30, 40, false);
  EXPECT_EQ(plan.body_width, 1);
  EXPECT_EQ(plan.body_height, 4);
  const auto tiny = sp::plan_card_redraw(0, 0, 0, 0, false);
  // Size minus 2 would give -2 for a size of 0; the expected -1 is what a size of 1 gives.
  EXPECT_EQ(tiny.border, (sp::CanvasBox{1, 1, -1, -1}));
  EXPECT_EQ(tiny.body_width, 1);
}

const sp::ButtonColors kPalette{"#bg", "#fg", "#hbg", "#hfg"};
// The second colour repeats the first in the normal and hover looks; in the active look it is the
// last argument of set_active.
const sp::ButtonPaint kNormal{"#bg", "#bg", "#fg"};
const sp::ButtonPaint kHover{"#hbg", "#hbg", "#hfg"};
const sp::ButtonPaint kActive{"#abg", "#acc", "#afg"};

TEST(IconButtonModel, HoverAndPressShareOneLook) {
  sp::IconButtonModel m(kPalette);
  EXPECT_EQ(m.enter(), kHover);
  EXPECT_EQ(m.press(), kHover);
  // Moving onto one of the button's own labels is no leave.
  EXPECT_EQ(m.leave(true), std::nullopt);
  EXPECT_EQ(m.leave(false), kNormal);
}

// Neither release follows a press, so firing depends on the pointer being inside, not on an
// earlier press. An empty paint means no new colours to show.
TEST(IconButtonModel, ReleaseInsideFiresWithHoverColours) {
  sp::IconButtonModel m(kPalette);
  const auto inside = m.release(true);
  EXPECT_TRUE(inside.fire);
  EXPECT_EQ(inside.paint, kHover);
  const auto outside = m.release(false);
  EXPECT_FALSE(outside.fire);
  EXPECT_EQ(outside.paint, std::nullopt);
}

TEST(IconButtonModel, ActiveMarkFreezesPointerFeedbackButStillFires) {
  sp::IconButtonModel m(kPalette);
  EXPECT_EQ(m.set_active(true, "#abg", "#afg", "#acc"), kActive);
  EXPECT_EQ(m.enter(), std::nullopt);
  EXPECT_EQ(m.press(), std::nullopt);
  EXPECT_EQ(m.leave(false), std::nullopt);
  const auto click = m.release(true);
  EXPECT_TRUE(click.fire);
  EXPECT_EQ(click.paint, std::nullopt);
  // Clearing the mark shows the normal colours at once, pointer or not.
  EXPECT_EQ(m.set_active(false, "#abg", "#afg", "#acc"), kNormal);
  EXPECT_EQ(m.enter(), kHover);
}

struct ShareCase {
  long long value, total;
  double share;
};

TEST(BarShare, ClampsToTheTrack) {
  // A total of zero or less gives 0, which also avoids dividing by zero; 9 of 4 stops at 1.
  const ShareCase cases[] = {{5, 0, 0.0},  {0, 0, 0.0},       {4, 4, 1.0}, {9, 4, 1.0},
                             {-2, 4, 0.0}, {1, 3, 1.0 / 3.0}, {3, -4, 0.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(sp::bar_share(c.value, c.total), c.share) << c.value << "/" << c.total;
  }
}

TEST(BarRowRules, ValueColumnIsFourCharactersOrTheLongerCount) {
  struct Case {
    long long value, total;
    int chars;
  };
  // The longer of both numbers counts, with the minus sign: -12345 takes 6.
  for (const Case& c : {Case{0, 0, 4}, Case{3, 12, 4}, Case{10, 10, 4}, Case{9999, 9999, 4},
                        Case{0, 10000, 5}, Case{10000, 10000, 5}, Case{12, 9, 4},
                        Case{3574, 1000000, 7}, Case{-12345, 10, 6}}) {
    EXPECT_EQ(sp::bar_value_chars(c.value, c.total), c.chars) << c.value << "/" << c.total;
  }
}

TEST(BarRowRules, CaptionGivesWayToTheCountAndAShortBar) {
  struct Case {
    int row_width, value_width, char_width, chars;
  };
  // 18 characters of 7 px, two 10-px gaps and 24 px of bar fit in 190 px
  // beside a 20-px count.
  for (const Case& c : {Case{500, 20, 7, 18}, Case{190, 20, 7, 18}, Case{189, 20, 7, 17},
                        Case{150, 40, 7, 9}, Case{60, 40, 7, 1}, Case{1, 0, 0, 1}}) {
    EXPECT_EQ(sp::bar_caption_chars(c.row_width, c.value_width, c.char_width), c.chars)
        << c.row_width;
  }
}

TEST(StatCardRules, TheValueTakesTheLargestSizeThatFits) {
  struct Case {
    int width, size;
  };
  // Three pixels a point: 30 points need 90 px.
  for (const Case& c : {Case{200, 30}, Case{90, 30}, Case{89, 29}, Case{45, 15}, Case{31, 10},
                        Case{0, 10}}) {
    EXPECT_EQ(sp::fitting_font_size(30, 10, c.width, [](int size) { return 3 * size; }), c.size)
        << c.width;
  }
}

}  // namespace

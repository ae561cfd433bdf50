#include "stakeholder_map/presentation/dialogs/placement.hpp"

#include <gtest/gtest.h>

namespace sd = stakeholder_map::presentation::dialogs;

TEST(PlaceOver, CentresAcrossAndAThirdDown) {
  EXPECT_EQ(sd::place_over({100, 100, 1000, 700}, 400, 220), (sd::ScreenPoint{400, 260}));
}

TEST(PlaceOver, FreeSpaceIsFloored) {
  // 801 - 400 = 401 free pixels across, 701 - 220 = 481 down.
  EXPECT_EQ(sd::place_over({0, 0, 801, 701}, 400, 220), (sd::ScreenPoint{200, 160}));
}

TEST(PlaceOver, LargerWindowAlignsWithTheReferenceCorner) {
  // A reference not shown yet reports 1 x 1.
  EXPECT_EQ(sd::place_over({30, 40, 1, 1}, 400, 220), (sd::ScreenPoint{30, 40}));
  EXPECT_EQ(sd::place_over({-50, 10, 300, 900}, 400, 220), (sd::ScreenPoint{-50, 236}));
}

TEST(KeepOnScreen, MovesOnlyWhatLeavesTheScreen) {
  struct Case {
    sd::ScreenPoint at;
    sd::WindowSize size;
    sd::ScreenPoint expected;
  };
  const sd::WindowSize screen{1920, 1080};
  const Case cases[] = {
      {{400, 260}, {400, 220}, {400, 260}},     // on the screen: unchanged
      {{1700, 900}, {400, 220}, {1520, 860}},   // past the right and bottom edges
      {{-50, -20}, {400, 220}, {0, 0}},         // past the left and top edges
      {{1520, 860}, {400, 220}, {1520, 860}},   // touching the far corner
      {{300, 500}, {2500, 1500}, {0, 0}},       // larger than the screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sd::keep_on_screen(c.at, c.size, screen), c.expected) << c.at.x << "," << c.at.y;
  }
}

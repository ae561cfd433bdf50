/*
 * Checks, from a table of parent boxes and window sizes, where the new-project window goes: half
 * the free width across and a third of the free height down, each floored.
 */
#include "stakeholder_map/presentation/dialogs/new_project_dialog.hpp"

#include <gtest/gtest.h>

namespace {

using namespace stakeholder_map::presentation::dialogs;

TEST(NewProjectPositionTest, CentresAcrossAThirdDownWithFloorDivisionAndNoClamp) {
  struct Case {
    ScreenBox parent;
    int width, height;
    ScreenPoint expected;
  };
  // The first row works out as 100 + (1320 - 700) / 2 = 410 and 50 + (800 - 560) / 3 = 130.
  const Case cases[] = {
      {{100, 50, 1320, 800}, 700, 560, {410, 130}},
      {{0, 0, 1000, 700}, 400, 299, {300, 133}},  // 401 / 3 floors to 133
      {{100, 50, 200, 100}, 205, 104, {97, 48}},  // -5 / 2 is -3, -4 / 3 is -2
      {{100, 50, 400, 300}, 1400, 900, {-400, -150}},
      {{0, 0, 10, 10}, 15, 14, {-3, -2}},  // off the screen's top-left corner
  };
  for (const auto& c : cases) {
    EXPECT_EQ(new_project_position(c.parent, c.width, c.height), c.expected)
        << c.parent.width << "x" << c.parent.height << " " << c.width << "x" << c.height;
  }
}

}  // namespace

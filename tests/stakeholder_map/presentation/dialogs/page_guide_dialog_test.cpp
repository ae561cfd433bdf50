#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"

#include <gtest/gtest.h>

namespace sd = stakeholder_map::presentation::dialogs;

TEST(WheelScrollUnits, WholeNotchesTruncatedTowardZero) {
  const std::pair<int, int> cases[] = {{120, -1}, {-240, 2}, {60, 0}, {-119, 0}, {0, 0}, {-359, 2}};
  for (const auto& [delta, units] : cases) EXPECT_EQ(sd::wheel_scroll_units(delta), units) << delta;
}

TEST(GuideCellStyle, HeaderThenAlternatingBodyRows) {
  const sd::GuideTableColors c{"#p", "#s", "#alt", "#t"};
  EXPECT_EQ(sd::guide_cell_style(0, 0, c), (sd::GuideCellStyle{"#p", "#ffffff", true, 0, "w"}));
  EXPECT_EQ(sd::guide_cell_style(0, 3, c), (sd::GuideCellStyle{"#p", "#ffffff", true, 0, "w"}));
  EXPECT_EQ(sd::guide_cell_style(1, 0, c), (sd::GuideCellStyle{"#s", "#t", true, 110, "nw"}));
  EXPECT_EQ(sd::guide_cell_style(1, 1, c), (sd::GuideCellStyle{"#s", "#t", false, 340, "nw"}));
  EXPECT_EQ(sd::guide_cell_style(2, 1, c).background, "#alt");
  EXPECT_EQ(sd::guide_cell_style(3, 0, c).background, "#s");
  EXPECT_EQ(sd::guide_cell_style(4, 2, c).background, "#alt");
}

/*
 * Checks the two calculations of the page guide that need no window: the units a wheel delta
 * scrolls, and the look of a table cell by row, column and palette.
 */
#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"

#include <gtest/gtest.h>

namespace sd = stakeholder_map::presentation::dialogs;

TEST(WheelScrollUnits, WholeNotchesTruncatedTowardZero) {
  // The delta is divided by 120, cut toward zero and negated: -359 gives 2 and 60 gives 0.
  const std::pair<int, int> cases[] = {{120, -1}, {-240, 2}, {60, 0}, {-119, 0}, {0, 0}, {-359, 2}};
  for (const auto& [delta, units] : cases) EXPECT_EQ(sd::wheel_scroll_units(delta), units) << delta;
}

TEST(GuideCellStyle, HeaderThenAlternatingBodyRowsInBothThemes) {
  for (const auto& [name, c] : stakeholder_map::presentation::PALETTES) {
    SCOPED_TRACE(name);
    const sd::GuideCellStyle header{c.primary, "#ffffff", true, 0, "w"};
    EXPECT_EQ(sd::guide_cell_style(0, 0, c), header);
    EXPECT_EQ(sd::guide_cell_style(0, 3, c), header);
    EXPECT_EQ(sd::guide_cell_style(1, 0, c),
              (sd::GuideCellStyle{c.surface, c.text, true, 110, "nw"}));
    EXPECT_EQ(sd::guide_cell_style(1, 1, c),
              (sd::GuideCellStyle{c.surface, c.text, false, 340, "nw"}));
    // Odd body rows take surface, even ones surface_alt, whatever the column.
    EXPECT_EQ(sd::guide_cell_style(2, 1, c).background, c.surface_alt);
    EXPECT_EQ(sd::guide_cell_style(3, 0, c).background, c.surface);
    EXPECT_EQ(sd::guide_cell_style(4, 2, c).background, c.surface_alt);
  }
}

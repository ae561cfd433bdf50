/*
 * Pins the guide content shared between guides: the score table, the quadrant table and the three
 * functions that make blocks. The prebuilt blocks are compared with their row constants, and the
 * rows are then checked for count, order and wording. Reordering rows breaks these tests even when
 * no text changes.
 */
#include "stakeholder_map/presentation/guides.hpp"

#include <gtest/gtest.h>

namespace sp = stakeholder_map::presentation;

TEST(Guides, SkalaBlockIsTheFiveScoreTable) {
  EXPECT_EQ(sp::SKALA_BLOCK.kind, "table");
  EXPECT_EQ(sp::SKALA_BLOCK.headers, (std::vector<std::string>{"Nilai", "Arti"}));
  // Fatal on a wrong count, because the loop and the check after it index the rows directly.
  ASSERT_EQ(sp::SKALA_ROWS.size(), 5u);
  EXPECT_EQ(sp::SKALA_BLOCK.rows, sp::SKALA_ROWS);
  // Row i explains score i + 1, so index 2 below is the row for score 3.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(sp::SKALA_ROWS[i][0], std::to_string(i + 1));
  EXPECT_EQ(sp::SKALA_ROWS[2][1], "Mulai dianggap tinggi (ambang batas kuadran).");
}

TEST(Guides, BlockMakersSetTheirKind) {
  EXPECT_EQ(sp::heading_block("A").kind, "h");
  EXPECT_EQ(sp::heading_block("A").text, "A");
  EXPECT_EQ(sp::paragraph_block("B").kind, "p");
  const auto t = sp::table_block({"x"}, {{"1"}});
  EXPECT_EQ(t.kind, "table");
  EXPECT_EQ(t.rows.size(), 1u);
}

TEST(Guides, KuadranBlockListsTheQuadrantsInOrder) {
  EXPECT_EQ(sp::KUADRAN_BLOCK.kind, "table");
  EXPECT_EQ(sp::KUADRAN_BLOCK.headers, (std::vector<std::string>{"Kuadran", "Strategi"}));
  EXPECT_EQ(sp::KUADRAN_BLOCK.rows, sp::KUADRAN_ROWS);
  ASSERT_EQ(sp::KUADRAN_ROWS.size(), 4u);
  EXPECT_EQ(
      sp::KUADRAN_ROWS[0],
      (sp::GuideRow{"Key Player", "Libatkan penuh; koordinasi rutin dan keputusan bersama."}));
  EXPECT_EQ(sp::KUADRAN_ROWS[1][0], "Keep Satisfied");
  EXPECT_EQ(sp::KUADRAN_ROWS[2][0], "Keep Informed");
  EXPECT_EQ(sp::KUADRAN_ROWS[3],
            (sp::GuideRow{"Monitor", "Pantau minimal; komunikasi sewaktu-waktu bila perlu."}));
}

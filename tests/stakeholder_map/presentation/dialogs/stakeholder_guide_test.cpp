/*
 * Checks the text of the stakeholder guide: its title, the order of its blocks, and the agreement
 * of its tables with the labels the form offers. The block list is first reduced to one letter per
 * block and then probed by index, so a block's index is also its position in that string. The
 * table tests reduce the rows to their first column and compare it with labels_of, so a label
 * found on one side but not the other fails here.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/dialogs/stakeholder_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/stakeholder_form.hpp"

namespace {

using namespace stakeholder_map;
using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::dialogs;

std::vector<std::string> first_column(const std::vector<GuideRow>& rows) {
  std::vector<std::string> column;
  for (const auto& row : rows) column.push_back(row.at(0));
  return column;
}

TEST(StakeholderGuideTest, TitleFollowsTheFormsTitle) {
  EXPECT_EQ(stakeholder_guide_title("Tambah Stakeholder"), "Panduan — Tambah Stakeholder");
  EXPECT_EQ(stakeholder_guide_title("Ubah Stakeholder"), "Panduan — Ubah Stakeholder");
}

TEST(StakeholderGuideTest, BlocksStandInTheirOrder) {
  const std::vector<GuideBlock> blocks = stakeholder_guide_blocks();
  // A fatal check, because the lines below index blocks up to 25.
  ASSERT_EQ(blocks.size(), 26u);
  std::map<std::string, int> kinds;
  std::string sequence;
  for (const auto& block : blocks) {
    ++kinds[block.kind];
    sequence += block.kind == "table" ? 't' : block.kind[0];
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"h", 5}, {"p", 14}, {"table", 7}}));
  // Letter n stands for blocks[n]: position 6 is a 't', so blocks[6] must have headers and rows,
  // and position 11 is a 'p' with text.
  EXPECT_EQ(sequence, "hppphptptptpphptptpphpthpt");
  EXPECT_EQ(blocks[0].text, "Isi tiap tab");
  EXPECT_EQ(blocks[6].headers, (std::vector<std::string>{"Jenis", "Artinya"}));
  EXPECT_EQ(blocks[6].rows, JENIS_ROWS);
  EXPECT_EQ(blocks[17].headers, (std::vector<std::string>{"Kanal", "Artinya"}));
  EXPECT_EQ(blocks[17].rows, KANAL_ROWS);
  // Straight double quotes around the example tags.
  EXPECT_NE(blocks[11].text.find("misalnya \"pemerintah\", \"media\", atau \"pendanaan\"."),
            std::string::npos);
  EXPECT_EQ(blocks[22].headers, SKALA_BLOCK.headers);
  EXPECT_EQ(blocks[22].rows, SKALA_BLOCK.rows);
  EXPECT_EQ(blocks[25].rows, KUADRAN_BLOCK.rows);
}

TEST(StakeholderGuideTest, TablesNameEveryChoiceOfTheForm) {
  // The same labels as the comboboxes; only "Belum diatur" moves to the end.
  const auto unset_last = [](std::vector<std::string> labels) {
    // Rotates left by one: {u, a, b} becomes {u, a, b, u} and then {a, b, u}. The list must not be
    // empty, since front() needs an element.
    labels.push_back(labels.front());
    labels.erase(labels.begin());
    return labels;
  };
  EXPECT_EQ(first_column(JENIS_ROWS), labels_of<domain::StakeholderType>());
  EXPECT_EQ(first_column(KATEGORI_ROWS), labels_of<domain::StakeholderCategory>());
  EXPECT_EQ(first_column(SIKAP_ROWS), labels_of<domain::Attitude>());
  EXPECT_EQ(first_column(FREKUENSI_ROWS), unset_last(labels_of<domain::CommFrequency>()));
  EXPECT_EQ(first_column(KANAL_ROWS), unset_last(labels_of<domain::CommChannel>()));
  EXPECT_EQ(FREKUENSI_ROWS.back().at(0), "Belum diatur");
  EXPECT_EQ(KANAL_ROWS.back().at(0), "Belum diatur");
}

}  // namespace

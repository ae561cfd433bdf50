/*
 * Checks the functions that turn project and settings data into the Indonesian text of the main
 * window. No window is opened: each function takes plain data or a ProjectService over a fake
 * repository and returns a string. Nearly all checks compare the whole string, so line order,
 * padding and the absence of a final newline count as behaviour.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/presentation/main_window.hpp"
#include "support/fake_ports.hpp"

namespace {

namespace app = stakeholder_map::application;
namespace dom = stakeholder_map::domain;
namespace pres = stakeholder_map::presentation;

// Each distribution adds up to the total of 8 (3+0+4+1, 5+3, 2+2+0+4). The zero counts are there
// to prove that empty groups still get a line.
app::ProjectStatistics stats_with(double avg_influence, double avg_interest) {
  return app::ProjectStatistics(
      8,
      {{dom::Quadrant::KEY_PLAYER, 3}, {dom::Quadrant::KEEP_SATISFIED, 0},
       {dom::Quadrant::KEEP_INFORMED, 4}, {dom::Quadrant::MONITOR, 1}},
      {{dom::StakeholderCategory::INTERNAL, 5}, {dom::StakeholderCategory::EXTERNAL, 3}},
      {{dom::Attitude::SUPPORTER, 2}, {dom::Attitude::NEUTRAL, 2}, {dom::Attitude::BLOCKER, 0},
       {dom::Attitude::UNKNOWN, 4}},
      avg_influence, avg_interest);
}

TEST(StatisticsText, ListsEveryMemberWithAlignedFigures) {
  EXPECT_EQ(pres::statistics_text(stats_with(3.125, 3.375)),
            "Total stakeholder : 8\n"
            "Rata-rata pengaruh: 3.12\n"
            "Rata-rata minat   : 3.38\n"
            "\n"
            "Distribusi kuadran:\n"
            "  \u2022 Key Player: 3\n"
            "  \u2022 Keep Satisfied: 0\n"
            "  \u2022 Keep Informed: 4\n"
            "  \u2022 Monitor: 1\n"
            "\n"
            "Kategori:\n"
            "  \u2022 Internal: 5\n"
            "  \u2022 Eksternal: 3\n"
            "\n"
            "Sikap:\n"
            "  \u2022 Pendukung: 2\n"
            "  \u2022 Netral: 2\n"
            "  \u2022 Penghambat: 0\n"
            "  \u2022 Belum diketahui: 4");
}

TEST(StatisticsText, AveragesHaveTwoDecimalsRoundedCorrectly) {
  // 3.125 and 3.375 are exact in binary, so both are true ties and go to the even digit: 3.12
  // down, 3.38 up. 11/3 is no tie and gives 3.67.
  const std::pair<double, const char*> cases[] = {
      {3.4, "3.40"}, {0.0, "0.00"}, {11.0 / 3.0, "3.67"}, {3.125, "3.12"}, {3.375, "3.38"}};
  for (const auto& [value, text] : cases) {
    const std::string shown = pres::statistics_text(stats_with(value, 1));
    // The newline in the searched text rejects extra decimals: "3.400" would not match "3.40\n".
    EXPECT_NE(shown.find(std::string("pengaruh: ") + text + "\n"), std::string::npos) << value;
  }
}

TEST(PreferencesText, ShowsTheDefaults) {
  stakeholder_map::config::AppSettings settings;
  EXPECT_EQ(pres::preferences_text(settings),
            "Tema          : Terang\n"
            "Status bar    : Aktif\n"
            "Konfirmasi hapus: Ya\n"
            "Level log     : INFO");
  settings.theme = "GELAP";
  settings.show_status_bar = false;
  settings.confirm_on_delete = false;
  EXPECT_EQ(pres::preferences_text(settings),
            "Tema          : Gelap\n"
            "Status bar    : Nonaktif\n"
            "Konfirmasi hapus: Tidak\n"
            "Level log     : INFO");
}

TEST(SummaryText, FollowsTheProjectState) {
  app::ProjectService service(std::make_shared<sandikar_test::FakeProjectRepository>());
  EXPECT_EQ(pres::summary_text(service), "Belum ada proyek");
  service.new_project("A");
  // A new project counts as unsaved even while empty.
  EXPECT_EQ(pres::summary_text(service), "0 stakeholder \u00b7 belum disimpan*");
  service.add_stakeholder({.name = "S"});
  service.save_project("/a.smap.json");
  EXPECT_EQ(pres::summary_text(service), "1 stakeholder \u00b7 tersimpan");
}

}  // namespace

/*
 * Pins down the dashboard's figures without opening a window. Two table-driven suites check the
 * number formatting, whole percentages and one-decimal means. The fixture suite fills a
 * ProjectService over a fake repository and compares what dashboard_figures_of makes of it. The
 * result is a picture of the service at the time of the call, so a test asks again after a change.
 */
#include "stakeholder_map/presentation/views/dashboard_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "stakeholder_map/application/sample_data.hpp"
#include "support/fake_ports.hpp"

namespace sa = stakeholder_map::application;
namespace sv = stakeholder_map::presentation::views;
using Names = std::vector<std::string>;

namespace {

struct PercentCase {
  long long count;
  std::size_t total;
  const char* expected;
};

class DashboardPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(DashboardPercent, RoundsHalvesToEven) {
  EXPECT_EQ(sv::whole_percent(GetParam().count, GetParam().total), GetParam().expected);
}

// Halves go to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 1/200 is
// 0.5 and gives 0. A total of zero gives 0 instead of a division by it.
INSTANTIATE_TEST_SUITE_P(Shares, DashboardPercent,
                         ::testing::Values(PercentCase{1, 8, "12"}, PercentCase{3, 8, "38"},
                                           PercentCase{5, 8, "62"}, PercentCase{7, 8, "88"},
                                           PercentCase{1, 200, "0"}, PercentCase{3, 10, "30"},
                                           PercentCase{1, 3, "33"}, PercentCase{2, 3, "67"},
                                           PercentCase{10, 10, "100"}, PercentCase{0, 0, "0"}));

struct MeanCase {
  double value;
  const char* expected;
};

class DashboardMean : public ::testing::TestWithParam<MeanCase> {};

TEST_P(DashboardMean, OneDecimalWithAFullStop) {
  EXPECT_EQ(sv::one_decimal(GetParam().value), GetParam().expected);
}

// 9/4 is exactly 2.25 in binary and 11/4 exactly 2.75, so both are true ties and go to the even
// digit, 2.2 and 2.8.
INSTANTIATE_TEST_SUITE_P(
    Means, DashboardMean,
    ::testing::Values(MeanCase{9.0 / 4, "2.2"}, MeanCase{11.0 / 4, "2.8"}, MeanCase{3.0, "3.0"},
                      MeanCase{0.0, "0.0"}, MeanCase{29.0 / 10, "2.9"}, MeanCase{1.0 / 3, "0.3"},
                      // The exact binary value decides: 2.35 is stored a little above.
                      MeanCase{2.35, "2.4"}, MeanCase{5.0, "5.0"}));

class DashboardFiguresTest : public ::testing::Test {
 protected:
  sa::ProjectService service{std::make_shared<sandikar_test::FakeProjectRepository>()};

  // Fields left out keep their defaults. The tests that use this open a project with new_project
  // first.
  void add(std::string name, int influence, int interest) {
    service.add_stakeholder({.name = std::move(name), .influence = influence, .interest = interest});
  }
};

TEST_F(DashboardFiguresTest, NoProject) {
  const auto figures = sv::dashboard_figures_of(service);
  EXPECT_EQ(figures.total, (sv::StatFigure{"0", ""}));
  EXPECT_EQ(figures.key_players, (sv::StatFigure{"0", "dari 0"}));
  EXPECT_EQ(figures.influence, (sv::StatFigure{"\u2014", ""}));
  EXPECT_EQ(figures.interest, (sv::StatFigure{"\u2014", ""}));
  EXPECT_EQ(figures.quadrants, (std::array<long long, 4>{}));
  EXPECT_EQ(figures.bar_total, 0);
  EXPECT_TRUE(figures.key_player_names.empty());
}

TEST_F(DashboardFiguresTest, EmptyProject) {
  service.new_project("Kosong");
  const auto figures = sv::dashboard_figures_of(service);
  EXPECT_EQ(figures.total, (sv::StatFigure{"0", "stakeholder terdaftar"}));
  EXPECT_EQ(figures.key_players, (sv::StatFigure{"0", "0% dari total"}));
  EXPECT_EQ(figures.influence, (sv::StatFigure{"0.0", "skala 1\u20135"}));
  EXPECT_EQ(figures.interest, (sv::StatFigure{"0.0", "skala 1\u20135"}));
  EXPECT_EQ(figures.attitudes, (std::array<long long, 4>{}));
  EXPECT_TRUE(figures.key_player_names.empty());
}

TEST_F(DashboardFiguresTest, SampleProject) {
  sa::create_sample_project(service);
  const auto figures = sv::dashboard_figures_of(service);
  EXPECT_EQ(figures.total, (sv::StatFigure{"10", "stakeholder terdaftar"}));
  EXPECT_EQ(figures.key_players, (sv::StatFigure{"3", "30% dari total"}));
  EXPECT_EQ(figures.influence.value, "3.0");
  EXPECT_EQ(figures.interest.value, "2.9");
  // Each breakdown adds up to the 10 stakeholders: 3+2+3+2, 1+9 and 5+2+1+2. The first quadrant is
  // the key players, so it matches the 3 on their card.
  EXPECT_EQ(figures.quadrants, (std::array<long long, 4>{3, 2, 3, 2}));
  EXPECT_EQ(figures.categories, (std::array<long long, 2>{1, 9}));
  EXPECT_EQ(figures.attitudes, (std::array<long long, 4>{5, 2, 1, 2}));
  EXPECT_EQ(figures.bar_total, 10);
  EXPECT_EQ(figures.key_player_names,
            (Names{"Dr. Bambang Sasmita Adiwangsa, M.Si.", "Ir. Sri Rahayuningsih, M.T.",
                   "Badan Keuangan dan Aset Daerah Kota Arunika"}));
}

TEST_F(DashboardFiguresTest, KeyPlayersInProjectOrderEmptyNameAsQuestionMark) {
  service.new_project("Urutan");
  add("C", 4, 4);
  add("Luar", 1, 1);
  add("A", 5, 3);
  // A score of 3 on both axes is enough for a key player, so B counts and 3 of 4 gives 75%. The
  // names keep the order of adding, not of score.
  auto b = service.add_stakeholder({.name = "B", .influence = 3, .interest = 3});
  b->name.clear();  // entities are mutable; a damaged one must still show
  const auto figures = sv::dashboard_figures_of(service);
  EXPECT_EQ(figures.key_player_names, (Names{"C", "A", "?"}));
  EXPECT_EQ(figures.key_players, (sv::StatFigure{"3", "75% dari total"}));
}

TEST_F(DashboardFiguresTest, FollowsAScoreChangeOutOfTheKeyPlayerQuadrant) {
  service.new_project("Ubah");
  add("A", 4, 4);
  auto b = service.add_stakeholder({.name = "B", .influence = 5, .interest = 5});
  add("C", 2, 2);
  ASSERT_EQ(sv::dashboard_figures_of(service).key_player_names, (Names{"A", "B"}));
  // B falls from 5 to 1 in influence while its interest stays 5, so it moves to another quadrant.
  // One key player of three is 33.3, shown as 33%.
  service.update_stakeholder(b->id, {.name = "B", .influence = 1, .interest = 5});
  const auto figures = sv::dashboard_figures_of(service);
  EXPECT_EQ(figures.key_player_names, Names{"A"});
  EXPECT_EQ(figures.key_players, (sv::StatFigure{"1", "33% dari total"}));
  EXPECT_EQ(figures.quadrants, (std::array<long long, 4>{1, 0, 1, 1}));
}

TEST_F(DashboardFiguresTest, EveryStakeholderAKeyPlayer) {
  service.new_project("Semua");
  add("A", 3, 3);
  add("B", 5, 4);
  const auto figures = sv::dashboard_figures_of(service);
  EXPECT_EQ(figures.key_players.hint, "100% dari total");
  EXPECT_EQ(figures.quadrants, (std::array<long long, 4>{2, 0, 0, 0}));
  // The means are (3+5)/2 = 4.0 for influence and (3+4)/2 = 3.5 for interest.
  EXPECT_EQ(figures.influence.value, "4.0");
  EXPECT_EQ(figures.interest.value, "3.5");
}

}  // namespace

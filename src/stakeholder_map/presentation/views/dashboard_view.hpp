#pragma once

// The dashboard: four statistic cards (stakeholders, key players with their
// share, mean influence, mean interest) and two breakdown cards (quadrants
// with the key players' names; categories and attitudes), always of the
// whole open project, never of the search result the page is shown. It also
// carries the "Muat Contoh" button.
//
// The figures are computed by dashboard_figures() without Tk, so their
// rounding and empty cases are checked without a display; the page only
// shows them.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/presentation/views/base_view.hpp"
#include "stakeholder_map/presentation/views/view_parts.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::views {

// The value and hint line of one statistic card.
struct StatFigure {
  std::string value;
  std::string hint;
  bool operator==(const StatFigure&) const = default;
};

// Everything the dashboard shows for one state of the project.
struct DashboardFigures {
  StatFigure total, key_players, influence, interest;
  // Bar values in declaration order of their enumerations; each bar is
  // drawn as its value of `bar_total`.
  std::array<long long, 4> quadrants{};
  std::array<long long, 2> categories{};
  std::array<long long, 4> attitudes{};
  long long bar_total = 0;
  // The key players' names in project order, "?" for an empty one.
  std::vector<std::string> key_player_names;
  bool operator==(const DashboardFigures&) const = default;
};

// A share in percent, count ÷ total × 100 in double precision, rounded to
// a whole number with exact ties to the even neighbour (1 of 8 gives "12",
// 3 of 8 "38"); "0" when total is 0.
std::string whole_percent(long long count, std::size_t total);

// A mean with exactly one decimal and a full stop whatever the locale, the
// exact binary value rounded to nearest with ties to even (2.25 gives
// "2.2", 2.75 "2.8", 3 "3.0").
std::string one_decimal(double value);

// What the page shows without an open project.
DashboardFigures no_project_figures();

// What the page shows for a project with these statistics, whose
// stakeholders (in project order) are `stakeholders`.
DashboardFigures dashboard_figures(const application::ProjectStatistics& statistics,
                                   const StakeholderList& stakeholders);

// The figures of the service's open project, or no_project_figures().
DashboardFigures dashboard_figures_of(const application::ProjectService& service);

class DashboardView : public BaseView {
 public:
  using BaseView::BaseView;

  std::string_view view_key() const override { return "dashboard"; }
  std::string_view title() const override { return "Dasbor"; }
  std::string_view guide_intro() const override;

  void build() override;
  void render() override;
  std::vector<GuideBlock> guide_blocks() const override;

  // The main window's load-sample command; nothing happens while unset.
  std::function<void()> on_load_sample;

 private:
  void _on_load_sample_clicked();
  void build_stat_cards();
  void build_breakdown();
  void build_quadrant_card(const std::string& parent);
  void build_composition_card(const std::string& parent);
  void apply(const DashboardFigures& figures);
  void show_key_players(int wrap_length);

  PageHeader header_;
  StatCard* _card_total = nullptr;
  StatCard* _card_key = nullptr;
  StatCard* _card_influence = nullptr;
  StatCard* _card_interest = nullptr;
  std::map<domain::Quadrant, BarRow*> _quad_rows;
  std::map<domain::StakeholderCategory, BarRow*> _category_rows;
  std::map<domain::Attitude, BarRow*> _attitude_rows;
  std::string _key_player_names;
  // The names of the last render, fitted anew when the card's width
  // changes; the width they were fitted to, 0 before the first render.
  std::vector<std::string> key_players_;
  int names_wrap_ = 0;
  tk::Handle names_rewrap_;
};

}  // namespace stakeholder_map::presentation::views

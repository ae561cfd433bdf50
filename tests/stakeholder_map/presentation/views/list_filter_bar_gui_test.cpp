// The list page's filter bar inside the main window, at the window's usual
// and minimum widths: Reset always whole and inside the bar, the comboboxes
// usable, one row while it fits. With SANDIKAR_SHOTS naming a folder it
// saves each (filterbar-<theme>-<width>.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/presentation/views/list_view.hpp"
#include "support/main_window_fixture.hpp"

namespace {

namespace sv = stakeholder_map::presentation::views;
using stakeholder_map::config::WINDOW_DEFAULT_SIZE;
using stakeholder_map::config::WINDOW_MIN_SIZE;

class ListFilterBarGui : public sandikar_test::MainWindowTest {
 protected:
  int winfo(const char* what, const std::string& widget) { return tk().call("winfo", what, widget).to_int(); }

  sv::StakeholderListView& list_page_at(int width) {
    tk().call("wm", "geometry", ".", std::to_string(width) + "x" + std::to_string(WINDOW_DEFAULT_SIZE.height));
    auto& page = dynamic_cast<sv::StakeholderListView&>(*window->cached_view("list"));
    // A loaded machine maps the window and passes the new width on late.
    // From there on the new width reaches the page and the bar, and the
    // bar's own <Configure> re-lays it out, in idle callbacks that a slow
    // display's stream of events can hold back for any time: all of them
    // have run once every pending event has been handled.
    EXPECT_TRUE(pump_until([&] { return winfo("width", ".") == width && winfo("ismapped", page.reset_button()); }));
    pump();
    return page;
  }

  // Every widget of the bar lies wholly inside it; Reset at its full width.
  void expect_whole_inside_bar(const sv::StakeholderListView& page, const std::string& where) {
    const std::string bar = page.path() + ".filters";
    const std::string reset = page.reset_button();
    EXPECT_TRUE(winfo("ismapped", reset)) << where;
    EXPECT_EQ(winfo("width", reset), winfo("reqwidth", reset)) << where;
    EXPECT_LE(winfo("x", reset) + winfo("width", reset), winfo("width", bar)) << where;
    EXPECT_LE(winfo("y", reset) + winfo("height", reset), winfo("height", bar)) << where;
    for (const auto& filter : sv::FILTERS) {
      const std::string combo = bar + "." + std::string(filter.name);
      EXPECT_TRUE(winfo("ismapped", combo)) << where << " " << filter.name;
      EXPECT_GE(winfo("width", combo), sv::FILTER_COMBO_MIN_COLUMN - 10) << where << " " << filter.name;
      EXPECT_LE(winfo("x", combo) + winfo("width", combo), winfo("x", reset) + winfo("width", reset))
          << where << " " << filter.name;
    }
  }
  // Reset below the first combobox means the filters wrapped.
  int rows_of_bar(const sv::StakeholderListView& page) {
    const std::string first = page.path() + ".filters.quadrant";
    return winfo("y", page.reset_button()) >= winfo("y", first) + winfo("height", first) ? 2 : 1;
  }
};

TEST_F(ListFilterBarGui, ResetStaysWholeAtTheUsualAndTheMinimumWidth) {
  settings.window_size = {WINDOW_DEFAULT_SIZE.width, WINDOW_DEFAULT_SIZE.height};
  open_window();
  stakeholder_map::application::create_sample_project(service);
  window->navigate("list");
  for (const char* theme : {"terang", "gelap"}) {
    window->set_theme(theme);
    window->navigate("list");
    for (const int width : {WINDOW_DEFAULT_SIZE.width, WINDOW_MIN_SIZE.width}) {
      auto& page = list_page_at(width);
      const std::string where = std::string(theme) + " " + std::to_string(width);
      expect_whole_inside_bar(page, where);
      // One row at the usual width, two at the minimum.
      EXPECT_EQ(rows_of_bar(page), width == WINDOW_DEFAULT_SIZE.width ? 1 : 2) << where;
      if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
        screenshot(std::string(folder) + "/filterbar-" + theme + "-" + std::to_string(width) + ".png");
      }
    }
    // Wide again: one row at the comboboxes' full width.
    auto& page = list_page_at(1600);
    EXPECT_EQ(rows_of_bar(page), 1) << theme;
    EXPECT_EQ(winfo("width", page.path() + ".filters.tag"), winfo("reqwidth", page.path() + ".filters.tag"));
  }
}

}  // namespace

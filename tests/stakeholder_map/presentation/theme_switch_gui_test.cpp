// A filter combobox of the list page opened in the main window before and
// after a theme switch: its drop-down list shows the active palette each
// time, because the switch rebuilds the page and with it the list. With
// SANDIKAR_SHOTS naming a folder it saves each open list and the chosen
// value after it (popdown-<theme>.png, popdown-<theme>-chosen.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "support/main_window_fixture.hpp"

namespace {

using stakeholder_map::presentation::palette_or_default;

class ThemeSwitchGui : public sandikar_test::MainWindowTest {
 protected:
  void shoot(const std::string& name) {
    if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
      pump_for(200);
      screenshot(std::string(folder) + "/" + name + ".png");
    }
  }
};

TEST_F(ThemeSwitchGui, OpenedFilterListsFollowEveryThemeSwitch) {
  settings.window_size = {1320, 800};
  open_window();
  stakeholder_map::application::create_sample_project(service);
  for (const char* theme : {"terang", "gelap", "terang"}) {
    window->set_theme(theme);
    window->navigate("list");
    pump_for(200);
    const std::string combo = window->cached_view("list")->path() + ".filters.category";
    tk().call("ttk::combobox::Post", combo);
    const std::string list = combo + ".popdown.f.l";
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "ismapped", list).to_int() == 1; })) << theme;
    const auto& colors = palette_or_default(theme).colors;
    EXPECT_EQ(cget(list, "-background"), colors.surface) << theme;
    EXPECT_EQ(cget(list, "-foreground"), colors.text) << theme;
    EXPECT_EQ(cget(list, "-selectbackground"), colors.selection) << theme;
    shoot(std::string("popdown-") + theme);
    // Choosing the highlighted value closes the list and selects the chosen
    // text, drawn in the palette's selection colours.
    tk().call("ttk::combobox::LBSelected", list);
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "ismapped", list).to_int() == 0; })) << theme;
    EXPECT_TRUE(tk().call(combo, "selection", "present").to_int()) << theme;
    shoot(std::string("popdown-") + theme + "-chosen");
  }
}

}  // namespace

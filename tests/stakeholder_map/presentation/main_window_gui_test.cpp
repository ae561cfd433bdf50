#include "stakeholder_map/presentation/main_window.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "support/fake_ports.hpp"
#include "support/tk_fixture.hpp"

namespace {

using stakeholder_map::application::ProjectService;
using stakeholder_map::config::AppSettings;
using stakeholder_map::config::Preferences;
using stakeholder_map::presentation::MainWindow;

class MainWindowTest : public sandikar_test::TkTest {
 protected:
  ProjectService service{std::make_shared<sandikar_test::FakeProjectRepository>()};
  AppSettings settings{Preferences{.window_size = {1100, 720}}};
};

TEST_F(MainWindowTest, SizesTheRootFromSettingsWithTheMinimumSize) {
  MainWindow window(tk(), service, settings);
  pump();
  EXPECT_EQ(tk().call("wm", "geometry", ".").str().substr(0, 8), "1100x720");
  EXPECT_EQ(tk().call("wm", "minsize", ".").to_strings(), (std::vector<std::string>{"1040", "700"}));
}

TEST_F(MainWindowTest, AppliesTheThemeNamedInSettings) {
  settings.theme = "gelap";
  MainWindow window(tk(), service, settings);
  EXPECT_EQ(tk().call("ttk::style", "theme", "use").str(), "clam");
  EXPECT_EQ(cget(".", "-background"),
            stakeholder_map::presentation::ThemeManager(tk()).apply("gelap").at("bg"));
}

TEST_F(MainWindowTest, TitleFollowsTheService) {
  MainWindow window(tk(), service, settings);
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "Sandikar");
  service.new_project("Alpha");
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "*Alpha \u2014 Sandikar");
  service.close_project();
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "Sandikar");
}

TEST_F(MainWindowTest, CloseButtonRunsExitWhichDestroysTheRoot) {
  MainWindow window(tk(), service, settings);
  const std::string close_command = tk().call("wm", "protocol", ".", "WM_DELETE_WINDOW").str();
  tk().call(close_command);
  EXPECT_FALSE(tk().root_exists());
}

}  // namespace

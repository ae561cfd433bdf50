/*
 * Checks the dashboard page as Tk really lays it out, by reading captions, sizes and wrap lengths
 * back from the widgets. A test builds the page in the root window, calls show(), pumps the event
 * loop and compares what the widgets then hold. The figures come from the shared ProjectService
 * and not from the list given to show(), so a test changes the service first and renders
 * afterwards. Widgets are found through the grid and pack managers plus child names, so renaming
 * those children breaks the helpers.
 */
#include "stakeholder_map/presentation/views/dashboard_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "support/fake_ports.hpp"
#include "support/tk_fixture.hpp"

namespace sa = stakeholder_map::application;
namespace sp = stakeholder_map::presentation;
namespace sv = stakeholder_map::presentation::views;

namespace {

class DashboardGui : public sandikar_test::TkTest {
 protected:
  // The window size is set before the page is packed, and the pump lets Tk lay it out, so tests
  // start from settled widths. A second build in one test needs the earlier page destroyed first,
  // or both share the root window.
  sv::DashboardView& build(std::string_view theme_name = "terang") {
    theme_.apply(theme_name);
    tk().call("wm", "geometry", ".", "1100x700");
    auto& page = sv::BaseView::create<sv::DashboardView>(".", service_, theme_);
    tk().call("pack", page.path(), "-fill", "both", "-expand", 1);
    pump();
    return page;
  }

  // The statistic cards left to right: (value, hint).
  std::vector<std::pair<std::string, std::string>> cards(const sv::DashboardView& page) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (int column = 0; column < 4; ++column) {
      // With a single widget in the column, the list from grid slaves reads as that widget's path;
      // a second one there would spoil it.
      const std::string card =
          tk().call("grid", "slaves", page.path() + ".stats", "-column", column).str();
      shown.emplace_back(cget(card + ".body.value", "-text"), cget(card + ".body.hint", "-text"));
    }
    return shown;
  }

  std::string names(const sv::DashboardView& page) {
    return cget(key_names_label(page), "-text");
  }

  std::string key_names_label(const sv::DashboardView& page) {
    const std::string card =
        tk().call("grid", "slaves", page.path() + ".breakdown", "-column", 0).str();
    return card + ".body.key_names";
  }

  // The header's buttons, left to right, by their caption.
  std::vector<std::string> header_buttons(const sv::DashboardView& page) {
    std::vector<std::string> captions;
    const std::string header = tk().call("grid", "slaves", page.path(), "-row", 0).str();
    // pack slaves answers in packing order, which is left to right as long as the buttons are
    // packed from the left.
    for (const auto& button : tk().call("pack", "slaves", header + ".actions").to_strings()) {
      captions.push_back(cget(button + ".text", "-text"));
    }
    return captions;
  }

  sp::ThemeManager theme_{tk()};
  sa::ProjectService service_{std::make_shared<sandikar_test::FakeProjectRepository>()};
};

using Cards = std::vector<std::pair<std::string, std::string>>;

TEST_F(DashboardGui, BuiltPageShowsDashesUntilTheFirstRender) {
  auto& page = build();
  // The dashes stand until show() runs. A rendered page without a project has counts of 0 instead,
  // so the two states can be told apart.
  EXPECT_EQ(cards(page), (Cards{{"\u2014", ""}, {"\u2014", ""}, {"\u2014", ""}, {"\u2014", ""}}));
  EXPECT_EQ(names(page), "");
  EXPECT_EQ(header_buttons(page), (std::vector<std::string>{"Muat Contoh", "Panduan"}));
  EXPECT_EQ(page.selected_stakeholder(), nullptr);
}

TEST_F(DashboardGui, NoProjectThenTheWholeProjectWhateverTheSearch) {
  auto& page = build();
  page.show({});
  pump();
  EXPECT_EQ(cards(page), (Cards{{"0", ""}, {"0", "dari 0"}, {"\u2014", ""}, {"\u2014", ""}}));
  EXPECT_EQ(names(page), "\u2014");

  sa::create_sample_project(service_);
  page.show(service_.search("Bambang"));
  pump();
  // Guards the point of the test: the list handed to show() has one entry, yet the cards count all
  // 10, with 3 key players giving 30%.
  ASSERT_EQ(service_.search("Bambang").size(), 1u);
  EXPECT_EQ(cards(page), (Cards{{"10", "stakeholder terdaftar"},
                                {"3", "30% dari total"},
                                {"3.0", "skala 1\u20135"},
                                {"2.9", "skala 1\u20135"}}));
  EXPECT_NE(names(page).find("Ir. Sri Rahayuningsih"), std::string::npos);

  service_.close_project();
  page.show({});
  pump();
  EXPECT_EQ(cards(page)[0], (std::pair<std::string, std::string>{"0", ""}));
  EXPECT_EQ(names(page), "\u2014");
}

TEST_F(DashboardGui, LoadSampleButtonRunsTheAssignedCommandOnly) {
  auto& page = build();
  const std::string header = tk().call("grid", "slaves", page.path(), "-row", 0).str();
  const std::string button = tk().call("pack", "slaves", header + ".actions").to_strings().at(0);
  click(button);  // nothing assigned yet: nothing happens
  int loads = 0;
  // The command is assigned after the button was built, so the button has to look it up when
  // clicked. A count of 1 also shows that the earlier click was not stored up.
  page.on_load_sample = [&] { ++loads; };
  click(button);
  EXPECT_EQ(loads, 1);
}

TEST_F(DashboardGui, NarrowWindowKeepsTheMinimumWrapLengths) {
  auto& page = build();
  tk().call("wm", "geometry", ".", "300x600");
  pump();
  const std::string header = tk().call("grid", "slaves", page.path(), "-row", 0).str();
  EXPECT_GE(std::stoi(cget(header + ".subtitle", "-wraplength")), sv::SUBTITLE_MIN_WRAP);
  EXPECT_GE(std::stoi(cget(key_names_label(page), "-wraplength")), 200);
  // The floor must not stick: after widening, the wrap length follows the window again.
  tk().call("wm", "geometry", ".", "1300x700");
  pump();
  EXPECT_GT(std::stoi(cget(header + ".subtitle", "-wraplength")), 1000);
}

// Thousands of key players: the names line keeps to a few lines, ends with
// the count of those left out, and the page lives through resizes (a label
// past 32,767 px would make X end the program).
TEST_F(DashboardGui, ThousandsOfKeyPlayersStayWithinAFewLines) {
  service_.new_project("Besar");
  for (int i = 0; i < 10000; ++i) {
    // Indexes 0, 3, ... 9999 score 4 on both axes, which makes 3334 key players; the other 6666
    // stay out with 1.
    const int score = i % 3 == 0 ? 4 : 1;
    service_.add_stakeholder({.name = "Pemangku Kepentingan Nomor " + std::to_string(i),
                              .influence = score,
                              .interest = score});
  }
  auto& page = build();
  page.show({});
  const std::string label = key_names_label(page);
  const int line_height =
      tk().call("font", "metrics", cget(label, "-font"), "-linespace").to_int();
  for (const char* size : {"1100x700", "700x900", "1500x800", "1040x700"}) {
    tk().call("wm", "geometry", ".", size);
    // The window manager may apply the size late. wm geometry answers in the form 700x900+10+20,
    // so only the start is compared.
    ASSERT_TRUE(pump_until([&] { return tk().call("wm", "geometry", ".").str().rfind(size, 0) == 0; }));
    pump();
    EXPECT_LE(tk().call("winfo", "reqheight", label).to_int(), 3 * line_height + 4) << size;
    EXPECT_LE(tk().call("winfo", "reqwidth", label).to_int(),
              tk().call("winfo", "width", tk().call("winfo", "parent", label).str()).to_int())
        << size;
    const std::string text = names(page);
    EXPECT_EQ(text.rfind("Pemangku Kepentingan Nomor 0, Pemangku", 0), 0u) << text;
    const auto rest = text.rfind("\u2026 dan ");
    // Stops here on failure, because npos plus the marker length would wrap round to a wrong
    // offset.
    ASSERT_NE(rest, std::string::npos) << text;
    const int counted = std::stoi(text.substr(rest + std::string("\u2026 dan ").size()));
    const auto shown = static_cast<int>(std::count(text.begin(), text.end(), ','));
    // Names are parted by commas, so commas plus one is the number shown: two commas and a rest of
    // 3331 give 3 + 3331 = 3334.
    EXPECT_EQ(shown + 1 + counted, 3334) << text;
  }
}

// Builds the page in both themes, empty and with the sample; with
// SANDIKAR_SHOTS set, saves each as a PNG there to look at.
TEST_F(DashboardGui, SampleInBothThemes) {
  const char* folder = std::getenv("SANDIKAR_SHOTS");
  for (const std::string theme_name : {"terang", "gelap"}) {
    // The second round begins with the sample still open from the first, so it is closed to get
    // the empty page again.
    service_.close_project();
    auto& page = build(theme_name);
    page.show({});
    pump();
    if (folder) screenshot(std::string(folder) + "/dashboard_empty_" + theme_name + ".png");
    sa::create_sample_project(service_);
    page.show(service_.get_stakeholders());
    pump();
    EXPECT_EQ(cards(page)[1].first, "3");
    if (folder) screenshot(std::string(folder) + "/dashboard_sample_" + theme_name + ".png");
    tk().call("destroy", page.path());
  }
}

}  // namespace

// Every page at the smallest window the window manager allows, with a big
// project: what a user must reach stays inside the window. On X11 the
// minimum size holds for the whole window, menu bar included, so the pages
// get the minimum height less the menu bar. With SANDIKAR_SHOTS naming a
// folder, every page is saved there, at that size and at the default size,
// in both themes, with the sample and with 10,000 stakeholders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "support/main_window_fixture.hpp"

namespace {

namespace sd = stakeholder_map::domain;
namespace cfg = stakeholder_map::config;

class PageFitTest : public sandikar_test::MainWindowTest {
 protected:
  void fill_big() {
    service.new_project("Besar");
    for (int i = 0; i < 10000; ++i) {
      service.add_stakeholder({
          .name = "Pemangku Kepentingan " + std::to_string(i),
          .category = static_cast<sd::StakeholderCategory>(i % 2),
          .attitude = static_cast<sd::Attitude>(i % 4),
          .organization = "Organisasi " + std::to_string(i % 97),
          .role = "Peran " + std::to_string(i % 13),
          .influence = 1 + i % 5,
          .interest = 1 + (i / 5) % 5,
      });
    }
  }

  void fill(bool big) {
    if (big) {
      fill_big();
    } else {
      stakeholder_map::application::create_sample_project(service);
    }
  }

  int query(const char* what, const std::string& path) {
    return tk().call("winfo", what, path).to_int();
  }
  int bottom(const std::string& path) { return query("rooty", path) + query("height", path); }
  int right(const std::string& path) { return query("rootx", path) + query("width", path); }

  // The window as a window manager sizes it at its minimum: the whole
  // window, menu bar and all, at the minimum size.
  void shrink_to_the_minimum() {
    ASSERT_FALSE(cget(".", "-menu").empty());
    // Tk puts the menu bar above the root inside the window's frame.
    const int menu_height = query("y", ".");
    ASSERT_GT(menu_height, 0);
    const int height = cfg::WINDOW_MIN_SIZE.height - menu_height;
    tk().call("wm", "minsize", ".", cfg::WINDOW_MIN_SIZE.width, height);
    const std::string size = std::to_string(cfg::WINDOW_MIN_SIZE.width) + "x" + std::to_string(height);
    tk().call("wm", "geometry", ".", size);
    ASSERT_TRUE(pump_until([&] { return query("height", ".") == height; }));
    pump();
  }

  void expect_inside_the_pages(const std::string& path, const std::string& what) {
    const std::string views = window->views_container();
    EXPECT_TRUE(query("ismapped", path)) << what;
    EXPECT_LE(bottom(path), bottom(views)) << what << " " << path;
    EXPECT_LE(right(path), right(views)) << what;
  }
};

TEST_F(PageFitTest, EveryPageKeepsItsControlsInsideTheSmallestWindow) {
  fill_big();
  auto& w = open_window();
  shrink_to_the_minimum();
  w.navigate("list");
  w.detail().show(service.get_stakeholders()[1]);
  pump();
  const std::string list = w.cached_view("list")->path();
  const std::string table = tk().call("grid", "slaves", list, "-row", 2).str() + ".body";
  expect_inside_the_pages(table + ".hbar", "the list's horizontal scroll bar");
  expect_inside_the_pages(table + ".tree", "the list's table");
  for (const char* page : {"list", "matrix", "dashboard"}) {
    w.navigate(page);
    pump();
    const std::string header = tk().call("grid", "slaves", w.cached_view(page)->path(), "-row", 0).str();
    EXPECT_LE(right(header + ".title"), query("rootx", header + ".actions")) << page;
    expect_inside_the_pages(header + ".actions", page);
  }
}

// With the sample (false) and with 10,000 stakeholders, a third of them
// key players (true).
class ProjectPageFitTest : public PageFitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProjectPageFitTest, DashboardShowsEveryCountAndTheNamesInsideTheSmallestWindow) {
  fill(GetParam());
  auto& w = open_window();
  shrink_to_the_minimum();
  w.navigate("dashboard");
  pump_for(50);
  const std::string page = w.cached_view("dashboard")->path();
  const std::string breakdown = page + ".breakdown";
  for (const std::string& card : tk().call("winfo", "children", breakdown).to_strings()) {
    for (const std::string& child : tk().call("winfo", "children", card + ".body").to_strings()) {
      if (tk().exists(child + ".value")) expect_inside_the_pages(child + ".value", child);
      if (child.ends_with(".key_names")) expect_inside_the_pages(child, "the key players' names");
    }
  }
  // Each hint keeps one line, never broken inside a word.
  for (const std::string& card : tk().call("winfo", "children", page + ".stats").to_strings()) {
    const std::string hint = card + ".body.hint";
    const std::string text = cget(hint, "-text");
    EXPECT_LE(tk().call("font", "measure", cget(hint, "-font"), "-displayof", hint, text).to_int(),
              tk().call(hint, "cget", "-wraplength").to_int())
        << text;
    EXPECT_EQ(query("reqheight", hint),
              tk().call("font", "metrics", cget(hint, "-font"), "-displayof", hint, "-linespace").to_int() +
                  2 * (tk().call(hint, "cget", "-pady").to_int() + tk().call(hint, "cget", "-borderwidth").to_int()))
        << text;
  }
}

INSTANTIATE_TEST_SUITE_P(SampleAndTenThousand, ProjectPageFitTest, ::testing::Bool());

class PageShowcase : public ProjectPageFitTest {};

TEST_P(PageShowcase, EveryPageAtTheSmallestAndTheDefaultSize) {
  const char* folder = std::getenv("SANDIKAR_SHOTS");
  if (folder == nullptr) GTEST_SKIP() << "SANDIKAR_SHOTS names no folder";
  const bool big = GetParam();
  fill(big);
  auto& w = open_window();
  for (const bool smallest : {true, false}) {
    if (smallest) {
      shrink_to_the_minimum();
    } else {
      tk().call("wm", "geometry", ".", "1100x720");
      ASSERT_TRUE(pump_until([&] { return query("width", ".") == 1100; }));
    }
    for (const char* theme : {"terang", "gelap"}) {
      w.set_theme(theme);
      for (const char* page : {"dashboard", "list", "matrix"}) {
        w.navigate(page);
        w.detail().show(service.get_stakeholders()[1]);
        pump_for(100);
        screenshot(std::string(folder) + "/fit-" + (big ? "10000-" : "sample-") +
                   (smallest ? "min-" : "default-") + theme + "-" + page + ".png");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SampleAndTenThousand, PageShowcase, ::testing::Bool());

}  // namespace

// The window chrome laid out as the main window lays it out (menu bar,
// toolbar, status bar, sidebar and an empty page area), in both themes:
// expanded with the placeholder, then collapsed with a query and the "Berkas"
// menu open. With SANDIKAR_SHOTS naming a folder it saves a screenshot of
// each state there (chrome-<theme>-expanded.png, chrome-<theme>-collapsed.png):
//
//   SANDIKAR_SHOTS=/tmp scripts/with-xvfb build/test/tests/sandikar_gui_tests
//       --gtest_filter='ChromeShowcase.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stakeholder_map/presentation/menu.hpp"
#include "stakeholder_map/presentation/sidebar.hpp"
#include "stakeholder_map/presentation/status_bar.hpp"
#include "stakeholder_map/presentation/toolbar.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

class ChromeShowcase : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    tk().call("wm", "geometry", ".", "1100x640+0+0");
    for (const auto& cascade : menu_layout()) add_keys(cascade.items);
    tk().call(".", "configure", "-menu", MenuBar(tk(), ".", commands_).build());
  }

  void add_keys(const std::vector<MenuItem>& items) {
    for (const auto& item : items) {
      if (!item.key.empty()) commands_[item.key] = [] {};
      add_keys(item.submenu);
    }
    commands_["toggle_theme"] = [] {};
  }

  // Everything below the menu bar, as the main window builds it.
  void build(const char* theme) {
    const Palette& c = theme_.apply(theme);
    root_frame_ = tk().child_path(".", "content");
    tk().call("frame", root_frame_, "-background", c.bg);
    tk().call("pack", root_frame_, "-fill", "both", "-expand", 1);
    toolbar_ = &Toolbar::create(root_frame_, theme_, commands_, [](const std::string&) {});
    tk().call("pack", toolbar_->path(), "-side", "top", "-fill", "x");
    status_ = &StatusBar::create(tk(), root_frame_);
    tk().call("pack", status_->path(), "-side", "bottom", "-fill", "x");
    const std::string body = root_frame_ + ".body";
    tk().call("frame", body, "-background", c.bg);
    tk().call("pack", body, "-fill", "both", "-expand", 1);
    sidebar_ = &Sidebar::create(body, theme_, [](const std::string&) {}, commands_);
    tk().call("pack", sidebar_->path(), "-side", "left", "-fill", "y");
    sidebar_->set_active("list");
    sidebar_->set_project_name("Pembangunan Jembatan Desa Sukamaju dan Jalan Akses Kecamatan");
    status_->set_summary("10 stakeholder \u00b7 belum disimpan*");
    status_->flash("Tema: " + std::string(theme == std::string("terang") ? "Terang" : "Gelap"));
    pump();
  }

  void shoot(const std::string& name) {
    if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
      pump_for(300);
      screenshot(std::string(folder) + "/chrome-" + name + ".png");
    }
  }

  ThemeManager theme_{tk()};
  CommandTable commands_;
  std::string root_frame_;
  Toolbar* toolbar_ = nullptr;
  StatusBar* status_ = nullptr;
  Sidebar* sidebar_ = nullptr;
};

TEST_F(ChromeShowcase, ExpandedAndCollapsedInBothThemes) {
  for (const char* theme : {"terang", "gelap"}) {
    build(theme);
    EXPECT_EQ(tk().call("winfo", "width", sidebar_->path()).to_int(), 224);
    shoot(std::string(theme) + "-expanded");

    sidebar_->toggle();
    tk().call("focus", "-force", toolbar_->search_entry());
    pump();
    tk().call(toolbar_->search_entry(), "insert", "end", "dinas");
    const std::string berkas = tk().call(cget(".", "-menu"), "entrycget", "Berkas", "-menu").str();
    tk().call(berkas, "post", 400, 140);  // over the page area, clear of the sidebar
    pump();
    EXPECT_EQ(tk().call("winfo", "width", sidebar_->path()).to_int(), 56);
    EXPECT_EQ(toolbar_->query(), "dinas");
    shoot(std::string(theme) + "-collapsed");
    tk().call(berkas, "unpost");
    tk().call("destroy", root_frame_);
    pump();
  }
}

}  // namespace

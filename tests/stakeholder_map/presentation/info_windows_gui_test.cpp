/*
 * Drives the About, licence and donation windows as a user would, with clicks and keys on a live
 * Tk display. The fixture themes and maps the main window first, because the windows are placed
 * over it and take their colours from the theme. What the windows would hand to the outside is
 * caught by callbacks that count or record. Mapping, grabs and placement happen in the X server's
 * own time, so the tests wait for a state with pump_until before they act on it. The tests hold on
 * to widget paths, with which they can still ask whether a window exists after it has closed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/presentation/about_window.hpp"
#include "stakeholder_map/presentation/donation_nag.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "support/icon_fonts.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map;
using namespace stakeholder_map::presentation;

class InfoWindowsTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "1000x700+40+30");
    // Fatal, since windows opened over an unmapped main window would have no settled geometry to
    // follow.
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", ".").to_bool(); }));
  }

  // Opens About with callbacks that write into this fixture, so clicking a link records its
  // address instead of starting a browser or mail program.
  AboutWindow& open_about(const std::vector<std::string>& icons = {}) {
    return AboutWindow::open(theme_, ".", icons,
                             {.show_license = [this] { ++licenses_asked_; },
                              .open_address = [this](const std::string& a) { opened_.push_back(a); }});
  }
  bool shown(const std::string& path) {
    // The existence test comes first because winfo viewable raises a Tcl error for a path that
    // names no window.
    return pump_until([&] { return tk().exists(path) && tk().call("winfo", "viewable", path).to_bool(); });
  }
  std::string text(const std::string& path) { return cget(path, "-text"); }
  // Empty when no window holds the grab.
  std::string grab() { return tk().call("grab", "current").str(); }
  int geometry(const std::string& path, const char* what) { return tk().call("winfo", what, path).to_int(); }
  // The buttons of a button row, left to right.
  std::vector<std::string> buttons(const std::string& row) { return tk().call("pack", "slaves", row).to_strings(); }
  void shoot(const std::string& name) {
    // Pictures are taken when SANDIKAR_SHOTS names a folder; otherwise this returns at once,
    // without the wait.
    if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
      pump_for(300);
      screenshot(std::string(folder) + "/" + name + ".png");
    }
  }

  // Initialised when the fixture is constructed, before SetUp runs, so the base class must already
  // provide the interpreter by then.
  ThemeManager theme_{tk()};
  int licenses_asked_ = 0;
  std::vector<std::string> opened_;
};

TEST_F(InfoWindowsTest, AboutShowsTheProgramsIdentityAndHoldsTheGrab) {
  const std::string about = open_about().path();
  ASSERT_TRUE(shown(about));
  const std::string body = about + ".body";
  EXPECT_EQ(tk().call("wm", "title", about).str(), "Tentang Sandikar");
  EXPECT_EQ(text(body + ".identitas.teks.name"), "Sandikar");
  EXPECT_EQ(text(body + ".identitas.teks.version"), "Versi 1.0.0");
  EXPECT_EQ(text(body + ".identitas.teks.lisensi"), "Lisensi MIT");
  EXPECT_EQ(text(body + ".description"), config::APP_DESCRIPTION);
  EXPECT_EQ(text(body + ".author"), "Dikembangkan oleh: Tovadri Pelunas");
  EXPECT_EQ(text(body + ".contact"), "Kontak: " + std::string(config::CONTACT_EMAIL));
  EXPECT_EQ(text(body + ".notice"), USAGE_NOTICE);
  EXPECT_EQ(text(body + ".link"), config::SUPPORT_URL);
  EXPECT_EQ(cget(body + ".link", "-cursor"), "hand2");
  // Without window-icon images the text column stands alone in its row.
  EXPECT_EQ(tk().call("pack", "slaves", body + ".identitas").to_strings(),
            std::vector<std::string>{body + ".identitas.teks"});
  // The grab can come later than the mapping of the window, so it is waited for rather than read
  // once.
  EXPECT_TRUE(pump_until([&] { return grab() == about; }));
  EXPECT_EQ(tk().call("wm", "resizable", about).to_strings(), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(tk().call("wm", "transient", about).str(), ".");
}

TEST_F(InfoWindowsTest, AboutLinksAndButtonsDoWhatTheySay) {
  // Must stand before the window is opened, because the buttons get their icons or go without when
  // they are built.
  sandikar_test::InstalledIconFonts no_icons({});
  const std::string about = open_about().path();
  ASSERT_TRUE(shown(about));
  const std::string body = about + ".body";
  ASSERT_TRUE(pump_until([&] { return grab() == about; }));
  pump_for(300);  // the placement settles
  click(body + ".contact");
  click(body + ".link");
  const auto row = buttons(body + ".actions");
  ASSERT_EQ(row.size(), 2u);
  // Without an icon font the buttons show their texts alone.
  EXPECT_EQ(tk().call("winfo", "children", row[0]).to_strings().size(), 2u);  // strip and text
  EXPECT_EQ(text(row[0] + ".text"), "Buka Saweria");
  EXPECT_EQ(text(row[1] + ".text"), "Tutup");
  click(row[0]);
  // The entries follow the order of the clicks: contact, link, then the first button, which opens
  // the same page as the link.
  EXPECT_EQ(opened_, (std::vector<std::string>{"mailto:" + std::string(config::CONTACT_EMAIL),
                                               std::string(config::SUPPORT_URL), std::string(config::SUPPORT_URL)}));
  EXPECT_TRUE(tk().exists(about));

  // The licence link gives up the grab for good, and opens the licence.
  ASSERT_EQ(grab(), about);
  click(body + ".identitas.teks.lisensi");
  // The second click shows that the link goes on working after the grab has been given up.
  click(body + ".identitas.teks.lisensi");
  EXPECT_EQ(licenses_asked_, 2);
  // Leaves time for a grab to be taken back, so that the empty answer below means it is gone and
  // not just released for a moment.
  pump_for(100);
  EXPECT_EQ(grab(), "");
  EXPECT_TRUE(tk().exists(about));

  click(row[1]);
  EXPECT_FALSE(tk().exists(about));
}

TEST_F(InfoWindowsTest, AboutShowsTheFirstIconImageAndEscapeClosesIt) {
  const std::vector<std::string> icons = _resolve_window_icons(tk(), "");
  ASSERT_FALSE(icons.empty());
  const std::string about = open_about(icons).path();
  ASSERT_TRUE(shown(about));
  const std::string icon = about + ".body.identitas.icon";
  // The label shows the first image of the list; the next check finds it packed ahead of the text
  // column.
  EXPECT_EQ(cget(icon, "-image"), icons.front());
  EXPECT_EQ(tk().call("pack", "slaves", about + ".body.identitas").to_strings().front(), icon);
  press_key(about, "Escape");
  EXPECT_FALSE(tk().exists(about));
}

TEST_F(InfoWindowsTest, WindowsPlaceThemselvesOverTheMainWindow) {
  struct Case {
    const char* root_geometry;
    bool centred_vertically;  // the reminder; About a third of the free height down
  };
  // Both windows are tried over a large root and over one smaller than themselves, where the free
  // space is negative and the offset is held at 0.
  for (const Case& row : {Case{"1000x700+40+30", false}, Case{"1000x700+40+30", true}, Case{"200x150+60+50", false},
                          Case{"200x150+60+50", true}}) {
    tk().call("wm", "geometry", ".", row.root_geometry);
    // The windows place themselves from the root's geometry: wait until the
    // X server has it, however slowly a loaded machine passes it on.
    const std::string size = std::string(row.root_geometry).substr(0, std::string(row.root_geometry).find('+'));
    ASSERT_TRUE(pump_until([&] {
      return std::to_string(geometry(".", "width")) + "x" + std::to_string(geometry(".", "height")) == size;
    }));
    const std::string window = row.centred_vertically ? DonationNagWindow::open(theme_, ".", [] {}).path()
                                                      : open_about().path();
    ASSERT_TRUE(shown(window));
    // Both lambdas measure again on every call, because the window's size may still change while
    // the test waits. A window 400 wide over a root 1000 wide at 40 belongs at 40 + 600 / 2 = 340.
    const auto expected_x = [&] {
      return geometry(".", "rootx") + std::max(0, (geometry(".", "width") - geometry(window, "width")) / 2);
    };
    const auto expected_y = [&] {
      const int free_h = geometry(".", "height") - geometry(window, "height");
      // With 300 pixels of free height the reminder goes 150 down and About 100.
      return geometry(".", "rooty") + std::max(0, free_h / (row.centred_vertically ? 2 : 3));
    };
    // The X server moves the window in its own time.
    pump_until([&] { return geometry(window, "rootx") == expected_x() && geometry(window, "rooty") == expected_y(); });
    EXPECT_EQ(geometry(window, "rootx"), expected_x()) << row.root_geometry;
    EXPECT_EQ(geometry(window, "rooty"), expected_y()) << row.root_geometry;
    // The next case needs a window that places itself anew over the changed root.
    tk().call("destroy", window);
  }
}

TEST_F(InfoWindowsTest, LicenceWindowShowsTheTextReadOnlyWithoutGrab) {
  auto& window = LicenseWindow::open(theme_, ".");
  const std::string license = window.path();
  const std::string text_box = window.text();
  ASSERT_TRUE(shown(license));
  EXPECT_EQ(tk().call("wm", "title", license).str(), "Lisensi Sandikar");
  EXPECT_EQ(text(license + ".body.heading"), "Lisensi MIT");
  EXPECT_EQ(text(license + ".body.version"), "Sandikar versi 1.0.0");
  EXPECT_EQ(text(license + ".body.note"), "");
  // Tk's text widget adds a newline of its own at the end, and "end-1c" leaves it out.
  EXPECT_EQ(tk().call(text_box, "get", "1.0", "end-1c").str(), config::LICENSE_TEXT);
  EXPECT_EQ(cget(text_box, "-state"), "disabled");
  EXPECT_EQ(cget(text_box, "-wrap"), "none");
  tk().call(text_box, "insert", "1.0", "x");  // ignored while disabled
  EXPECT_EQ(tk().call(text_box, "get", "1.0", "1.end").str(), "MIT License");
  EXPECT_EQ(grab(), "");
  // The scroll bar moves the text, and the text reports back to it.
  const std::string scrollbar = license + ".body.frame.scrollbar";
  // Puts the bar at the top by hand, so a start above 0 further down must have been reported by
  // the text.
  tk().call(scrollbar, "set", "0", "0.5");
  // Calls the bar's own command the way a drag to the bottom would.
  tk().call(tk().call(scrollbar, "cget", "-command").str(), "moveto", "1.0");
  pump();
  EXPECT_GT(tk().call(text_box, "yview").to_list().at(0).to_double(), 0.0);
  EXPECT_GT(tk().call(scrollbar, "get").to_list().at(0).to_double(), 0.0);
  click(buttons(license + ".body.actions").at(0));
  EXPECT_FALSE(tk().exists(license));
}

// The classic scroll bar and the text box, which ttk styles do not reach,
// take the colours of the theme active when the window is built: no light
// grey stays in the dark theme.
TEST_F(InfoWindowsTest, LicenceBoxAndScrollBarFollowTheTheme) {
  // Goes through every palette in the table, so a newly added theme is covered without a change
  // here.
  for (const auto& [name, colors] : PALETTES) {
    theme_.apply(name);
    const std::string license = LicenseWindow::open(theme_, ".").path();
    const std::string scrollbar = license + ".body.frame.scrollbar";
    EXPECT_EQ(cget(scrollbar, "-background"), colors.surface_alt) << name;
    EXPECT_EQ(cget(scrollbar, "-activebackground"), colors.surface_hover) << name;
    EXPECT_EQ(cget(scrollbar, "-troughcolor"), colors.bg) << name;
    EXPECT_EQ(cget(scrollbar, "-highlightbackground"), colors.bg) << name;
    const std::string text_box = license + ".body.frame.text";
    EXPECT_EQ(cget(text_box, "-highlightthickness"), "0") << name;
    EXPECT_EQ(cget(text_box, "-selectbackground"), colors.selection) << name;
    EXPECT_EQ(cget(text_box, "-inactiveselectbackground"), colors.selection) << name;
    // The colours are taken at building time, so the next theme needs a new window.
    tk().call("destroy", license);
  }
}

TEST_F(InfoWindowsTest, EscapeClosesOnlyTheWindowWithTheFocus) {
  const std::string about = open_about().path();
  const std::string license = LicenseWindow::open(theme_, ".").path();
  ASSERT_TRUE(shown(about) && shown(license));
  // The key goes to the window opened last, and About must not react to it.
  press_key(license, "Escape");
  EXPECT_FALSE(tk().exists(license));
  EXPECT_TRUE(tk().exists(about));
}

TEST_F(InfoWindowsTest, ReminderInvitesWithAGrabAndStaysOpenAfterOpeningThePage) {
  int supported = 0;
  const std::string nag = DonationNagWindow::open(theme_, ".", [&] { ++supported; }).path();
  ASSERT_TRUE(shown(nag));
  const std::string body = nag + ".body";
  EXPECT_EQ(tk().call("wm", "title", nag).str(), "Dukung Sandikar");
  EXPECT_EQ(text(body + ".heading"), "Aplikasi ini gratis dan tanpa iklan");
  EXPECT_EQ(text(body + ".invitation"), DONATION_INVITATION);
  EXPECT_EQ(text(body + ".link"), config::SUPPORT_URL);
  ASSERT_TRUE(pump_until([&] { return grab() == nag; }));
  click(body + ".link");
  click(buttons(body + ".actions").at(0));
  // Link and button both run the same callback, once each.
  EXPECT_EQ(supported, 2);
  EXPECT_TRUE(tk().exists(nag));
  // Opening the page does not release the grab, unlike the licence link in About.
  EXPECT_EQ(grab(), nag);
  press_key(nag, "Escape");
  EXPECT_FALSE(tk().exists(nag));
}

// Also useful without pictures: it requires that the three windows appear in both themes.
TEST_F(InfoWindowsTest, Showcase) {
  const std::vector<std::string> icons = _resolve_window_icons(tk(), "");
  for (const std::string theme : {"terang", "gelap"}) {
    theme_.apply(theme);
    // The main window sits at the screen's origin with a fixed size, so pictures from different
    // runs have the same framing.
    tk().call("wm", "geometry", ".", "1100x720+0+0");
    const std::string about = open_about(icons).path();
    ASSERT_TRUE(shown(about));
    shoot("about-" + theme);
    // Each window is removed before the next opens, so none covers another in the pictures.
    tk().call("destroy", about);
    const std::string license = LicenseWindow::open(theme_, ".").path();
    ASSERT_TRUE(shown(license));
    shoot("license-" + theme);
    tk().call("destroy", license);
    const std::string nag = DonationNagWindow::open(theme_, ".", [] {}).path();
    ASSERT_TRUE(shown(nag));
    shoot("donation-" + theme);
    tk().call("destroy", nag);
  }
}

}  // namespace

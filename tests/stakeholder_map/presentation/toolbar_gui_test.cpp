/*
 * Builds real toolbars in a Tk window and works them with clicks, key presses and focus changes.
 * The fixture hands each toolbar a command table and a callback, which write to invoked_ and
 * reports_; the tests compare those two logs and the state of the widgets with what a user should
 * see. Much of it concerns the search box, whose placeholder shares the variable with typed text
 * but must never count as a query. The last tests destroy the toolbar at awkward moments, as a
 * theme change does.
 */
#include "stakeholder_map/presentation/toolbar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stakeholder_map/presentation/widgets.hpp"
#include "support/icon_fonts.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

const std::string PLACEHOLDER = "Cari nama, organisasi, peran, atau tag\u2026";

// Both logs only grow during a test, so a test clears reports_ itself when it wants to look at the
// later steps alone.
class ToolbarTest : public sandikar_test::TkTest {
 protected:
  // The theme comes first, as toolbars take their colours from it. The window is made wide enough
  // to lay the whole bar out in one row, which the position checks rely on.
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "1100x200+0+0");
    // Somewhere else for the focus to go.
    tk().call("ttk::entry", ".elsewhere");
    // At the bottom, so that it stays out of the way of the toolbars packed at the top.
    tk().call("pack", ".elsewhere", "-side", "bottom");
  }

  // The main window's table; every command records its key.
  CommandTable full_table() {
    CommandTable table;
    for (const char* key : {"new_project", "open_project", "save", "toggle_theme"}) {
      // Takes key by value: the loop variable is gone by the time a button is clicked, while the
      // literal it points to stays.
      table[key] = [this, key] { invoked_.emplace_back(key); };
    }
    return table;
  }

  // Creates, packs and lays out a toolbar; the final pump matters because widths and positions are
  // not valid before Tk has done its layout.
  Toolbar& make(const CommandTable& table) {
    auto& toolbar = Toolbar::create(".", theme_, table, [this](const std::string& text) { reports_.push_back(text); });
    tk().call("pack", toolbar.path(), "-side", "top", "-fill", "x");
    pump();
    return toolbar;
  }

  // Returned in packing order, which is what lets the tests find buttons by index.
  std::vector<std::string> slaves(const std::string& path) { return tk().call("pack", "slaves", path).to_strings(); }
  std::string caption(const std::string& button) { return cget(button + ".text", "-text"); }
  // Screen coordinates, so widgets with different parents can be compared.
  int x_of(const std::string& path) { return tk().call("winfo", "rootx", path).to_int(); }

  void focus(const std::string& path) {
    // -force takes the focus even when the window manager has not given it to this application.
    tk().call("focus", "-force", path);
    pump();
  }
  void type(const std::string& entry, const char* keysym) {
    // Tk sends generated key events to the window that has the focus, so focus(entry) has to come
    // first.
    tk().call("event", "generate", entry, "<KeyPress>", "-keysym", keysym);
    pump();
  }

  // Uses tk() as a member initialiser, so the interpreter must exist before SetUp runs.
  ThemeManager theme_{tk()};
  // Every text the toolbar reports, in order, repeats included.
  std::vector<std::string> reports_;
  std::vector<std::string> invoked_;
};

// The one test that covers the complete bar: children in packing order, their looks, their place
// on screen, and finally each button's command.
TEST_F(ToolbarTest, MainWindowTableGivesActionsThenGlyphEntryAndThemeButton) {
  const CommandTable table = full_table();
  auto& toolbar = make(table);
  EXPECT_EQ(cget(toolbar.path(), "-style"), "Toolbar.TFrame");
  EXPECT_EQ(cget(toolbar.path(), "-padding"), "12 10");
  const auto children = slaves(toolbar.path());
  ASSERT_EQ(children.size(), 5u);  // the rule, three buttons, the search area
  EXPECT_EQ(children[0], toolbar.path() + ".rule");
  EXPECT_EQ(cget(children[0], "-background"), theme_.colors().border);
  std::vector<std::string> captions;
  for (std::size_t i = 1; i <= 3; ++i) captions.push_back(caption(children[i]));
  EXPECT_EQ(captions, (std::vector<std::string>{"Proyek Baru", "Buka", "Simpan"}));
  EXPECT_EQ(cget(children[3], "-background"), button_colors(theme_.colors(), "primary").bg);
  const auto area = slaves(children[4]);
  ASSERT_EQ(area.size(), 3u);
  EXPECT_EQ(cget(area[0], "-text"), "\uE8B6");  // search, in the stand-in icon font
  EXPECT_EQ(cget(area[0], "-font"), "{Material Icons} 11");
  EXPECT_EQ(area[1], toolbar.search_entry());
  EXPECT_EQ(cget(area[1], "-width"), "42");
  EXPECT_EQ(cget(area[2] + ".glyph", "-text"), "\uE51C");  // moon in the light theme
  // Left to right on screen.
  EXPECT_LT(x_of(children[3]), x_of(area[0]));
  EXPECT_LT(x_of(area[0]), x_of(area[1]));
  EXPECT_LT(x_of(area[1]), x_of(area[2]));
  // Toggling the theme only records its key here, so the toolbar survives all four clicks.
  for (const auto& button : {children[1], children[2], children[3], area[2]}) click(button);
  EXPECT_EQ(invoked_, (std::vector<std::string>{"new_project", "open_project", "save", "toggle_theme"}));
  EXPECT_TRUE(reports_.empty());
}

// A key that is not in the table leaves no gap and does not disturb the order of the rest.
TEST_F(ToolbarTest, MissingKeysLeaveTheirButtonsOut) {
  CommandTable table = full_table();
  table.erase("open_project");
  auto& toolbar = make(table);
  const auto children = slaves(toolbar.path());
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(caption(children[1]), "Proyek Baru");
  EXPECT_EQ(caption(children[2]), "Simpan");
  // The next button starts where the first ends, plus a gap of 6 pixels: the place of the missing
  // one is closed up.
  EXPECT_EQ(x_of(children[2]), x_of(children[1]) + tk().call("winfo", "width", children[1]).to_int() + 6);

  // With no commands at all the search must still work. This second bar stands beside the first
  // and shares reports_, but nothing was typed into the first.
  auto& bare = make({});
  const auto only = slaves(bare.path());
  ASSERT_EQ(only.size(), 2u);  // the rule and the search area
  // The entry comes last in its area, so there is no theme button after it.
  EXPECT_EQ(slaves(only[1]).back(), bare.search_entry());
  focus(bare.search_entry());
  type(bare.search_entry(), "x");
  // The leading empty text comes from the focus emptying the placeholder, before "x" is typed.
  EXPECT_EQ(reports_, (std::vector<std::string>{"", "x"}));
}

// A key whose command is empty counts as missing: no button that would do nothing.
TEST_F(ToolbarTest, EmptyCommandsCountAsMissing) {
  CommandTable table = full_table();
  // The key stays in the table with an empty function, which is a different case from erasing it.
  table["save"] = nullptr;
  table["toggle_theme"] = nullptr;
  auto& toolbar = make(table);
  const auto children = slaves(toolbar.path());
  ASSERT_EQ(children.size(), 4u);  // the rule, two buttons, the search area
  EXPECT_EQ(caption(children[1]), "Proyek Baru");
  EXPECT_EQ(caption(children[2]), "Buka");
  EXPECT_EQ(slaves(children[3]).back(), toolbar.search_entry());
}

// The variable does hold the placeholder; query() is what hides it, so code that needs the search
// text must not read the variable directly.
TEST_F(ToolbarTest, StartsWithThePlaceholderAndReportsNothing) {
  auto& toolbar = make(full_table());
  EXPECT_EQ(toolbar.search_var().str(), PLACEHOLDER);
  EXPECT_EQ(toolbar.query(), "");
  EXPECT_EQ(cget(toolbar.search_entry(), "-foreground"), theme_.colors().muted);
  EXPECT_TRUE(reports_.empty());
}

// What each step of a search session reports, and what the box shows.
TEST_F(ToolbarTest, PlaceholderComesAndGoesWithTheFocusAndIsNeverReported) {
  auto& toolbar = make(full_table());
  const std::string entry = toolbar.search_entry();
  focus(entry);  // a click or Tab into the box
  EXPECT_EQ(toolbar.search_var().str(), "");
  EXPECT_EQ(cget(entry, "-foreground"), theme_.colors().text);
  // Emptying the box is reported as an empty text, although the query was empty before.
  EXPECT_EQ(reports_, std::vector<std::string>{""});
  type(entry, "a");
  type(entry, "b");
  EXPECT_EQ(reports_, (std::vector<std::string>{"", "a", "ab"}));
  type(entry, "BackSpace");
  type(entry, "BackSpace");
  focus(".elsewhere");  // leaving the empty box
  EXPECT_EQ(toolbar.search_var().str(), PLACEHOLDER);
  EXPECT_EQ(cget(entry, "-foreground"), theme_.colors().muted);
  EXPECT_EQ(toolbar.query(), "");
  // The placeholder has come back, yet the log ends with the empty text of the last BackSpace:
  // restoring it reports nothing.
  EXPECT_EQ(reports_, (std::vector<std::string>{"", "a", "ab", "a", ""}));
  focus(entry);
  type(entry, "space");
  type(entry, "space");
  focus(".elsewhere");  // blanks are text: no placeholder
  EXPECT_EQ(toolbar.query(), "  ");
  EXPECT_EQ(cget(entry, "-foreground"), theme_.colors().text);
  focus(entry);  // returning to a box with text reports nothing
  // The new entries are the empty text on gaining the focus, then one blank, then two. Leaving and
  // returning added none.
  EXPECT_EQ(reports_, (std::vector<std::string>{"", "a", "ab", "a", "", "", " ", "  "}));
}

// Typing the placeholder's exact words makes them a query, so the toolbar cannot tell the two
// apart by comparing text.
TEST_F(ToolbarTest, TypedTextIsReportedAsItIsEvenThePlaceholdersOwn) {
  auto& toolbar = make(full_table());
  focus(toolbar.search_entry());
  reports_.clear();
  // The second text holds brackets and a dollar sign, which Tcl would substitute in a script, and
  // a character beyond 16 bits. All must arrive unchanged.
  for (const std::string& text : {PLACEHOLDER, std::string("[exec rm -rf ~] $x \U0001F600 Dinas")}) {
    tk().call(toolbar.search_entry(), "delete", 0, "end");
    tk().call(toolbar.search_entry(), "insert", 0, text);
    // Only the last report is compared, because deleting the previous text reports an empty one
    // first.
    EXPECT_EQ(reports_.back(), text);
    EXPECT_EQ(toolbar.query(), text);
  }
  focus(".elsewhere");
  EXPECT_EQ(toolbar.query(), "[exec rm -rf ~] $x \U0001F600 Dinas");
}

TEST_F(ToolbarTest, FocusSearchEmptiesThePlaceholderOrSelectsTheQuery) {
  auto& toolbar = make(full_table());
  const std::string entry = toolbar.search_entry();
  // Without this the entry might have the focus already, and focus_search would have nothing to
  // do.
  focus(".elsewhere");  // the window has the focus, as when Ctrl+F is pressed
  toolbar.focus_search();
  pump();
  EXPECT_EQ(tk().call("focus").str(), entry);
  EXPECT_EQ(toolbar.search_var().str(), "");
  EXPECT_EQ(reports_, std::vector<std::string>{""});
  for (const char* key : {"a", "b", "c"}) type(entry, key);
  focus(".elsewhere");
  reports_.clear();
  toolbar.focus_search();
  pump();
  EXPECT_EQ(tk().call("focus").str(), entry);
  EXPECT_EQ(tk().call(entry, "selection", "present").to_bool(), true);
  EXPECT_EQ(tk().call(entry, "index", "sel.first").to_int(), 0);
  // sel.last is the index just after the selection, so 0 to 3 covers all of "abc".
  EXPECT_EQ(tk().call(entry, "index", "sel.last").to_int(), 3);
  EXPECT_TRUE(reports_.empty());
  type(entry, "x");  // typing over the selection: deletion, then insertion
  EXPECT_EQ(reports_, (std::vector<std::string>{"", "x"}));
}

TEST_F(ToolbarTest, ThemeButtonShowsTheOtherThemesGlyphOrItsName) {
  struct Case {
    const char* theme;
    std::vector<std::string> families;
    const char* glyph;  // "" when there is none
    const char* text;
  };
  const Case cases[] = {
      {"terang", {"Material Icons"}, "\uE51C", ""},
      {"gelap", {"Material Icons"}, "\uE518", ""},
      {"terang", {}, "", "Gelap"},
      {"gelap", {}, "", "Terang"},
  };
  for (const Case& c : cases) {
    // Replaces the set of icon fonts for this round, and has to be in place before the toolbar is
    // built, since that is when glyph or text is chosen.
    sandikar_test::InstalledIconFonts fonts(c.families);
    theme_.apply(c.theme);
    const CommandTable table = full_table();
    auto& toolbar = make(table);
    // The theme button is packed last in the search area. It has either a ".glyph" or a ".text"
    // child, hence the exists checks before reading them.
    const std::string button = slaves(toolbar.path() + ".search").back();
    const bool has_glyph = tk().exists(button + ".glyph");
    EXPECT_EQ(has_glyph ? cget(button + ".glyph", "-text") : "", c.glyph) << c.theme;
    EXPECT_EQ(tk().exists(button + ".text") ? caption(button) : "", c.text) << c.theme;
    // Without an icon font the search glyph is left out too.
    EXPECT_EQ(slaves(toolbar.path() + ".search").size(), c.families.empty() ? 2u : 3u);
    tk().call("destroy", toolbar.path());
  }
}

TEST_F(ToolbarTest, ARebuiltToolbarStartsWithThePlaceholder) {
  const CommandTable table = full_table();
  auto& old_toolbar = make(table);
  focus(old_toolbar.search_entry());
  type(old_toolbar.search_entry(), "a");
  tk().call("destroy", old_toolbar.path());
  // Cleared after the destroy, so the empty log below speaks for the new toolbar alone.
  reports_.clear();
  auto& toolbar = make(table);
  EXPECT_EQ(toolbar.search_var().str(), PLACEHOLDER);
  EXPECT_EQ(toolbar.query(), "");
  EXPECT_TRUE(reports_.empty());
}

// A theme change destroys the toolbar wherever the focus is, also in an
// empty box whose placeholder would come back on leaving it.
TEST_F(ToolbarTest, DestroyedWithTheFocusInItsEmptyBox) {
  const CommandTable table = full_table();
  auto& toolbar = make(table);
  focus(toolbar.search_entry());
  reports_.clear();
  ::testing::internal::CaptureStderr();
  tk().call("destroy", toolbar.path());
  pump();
  // Moves the focus once the box is gone, to show that no handler left behind tries to restore the
  // placeholder. The captured output is read only after this step for that reason.
  focus(".elsewhere");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(reports_.empty());
}

// The theme button's command rebuilds the window's content, taking the
// toolbar down from inside the button's own click.
TEST_F(ToolbarTest, ThemeButtonMayDestroyItsToolbar) {
  CommandTable table = full_table();
  // The command needs the path, but the table has to exist before the toolbar does. The lambda
  // therefore refers to this variable, which is filled in before the click.
  std::string path;
  table["toggle_theme"] = [&] { tk().call("destroy", path); };
  auto& toolbar = make(table);
  path = toolbar.path();
  ::testing::internal::CaptureStderr();
  // The button is destroyed while its own click is still being handled, so nothing after the
  // command may touch the widget.
  click(tk().call("pack", "slaves", path + ".search").to_strings().back());
  pump();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(tk().exists(path));
  EXPECT_TRUE(reports_.empty());
}

}  // namespace

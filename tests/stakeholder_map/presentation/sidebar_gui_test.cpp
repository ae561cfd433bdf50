/*
 * Builds real sidebars in a Tk window and checks what a user sees and what a click sets off. The
 * fixture applies a theme, then make() creates and packs a sidebar whose callbacks only record
 * keys in navigated_ and invoked_, so a test clicks first and compares those lists afterwards.
 * Widgets are read back through Tk by their paths, after a pump has let the layout settle.
 * layout() records the whole widget tree, which lets a test show that a collapse followed by an
 * expand leaves nothing changed.
 */
#include "stakeholder_map/presentation/sidebar.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stakeholder_map/config/constants.hpp"
#include "support/icon_fonts.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

class SidebarTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "900x640+0+0");
  }

  // Each command captures its key as a bare pointer, so the keys must outlive the table, as string
  // literals do. The commands also write to invoked_ through the fixture, which has to outlive
  // them too.
  CommandTable table(std::initializer_list<const char*> keys) {
    CommandTable commands;
    for (const char* key : keys) commands[key] = [this, key] { invoked_.emplace_back(key); };
    return commands;
  }

  // Without a table the sidebar offers no file buttons, which is enough for tests of the pages or
  // the footer. Tk works out geometry when idle, so sizes read before the pump would not be the
  // final ones.
  Sidebar& make(const CommandTable& commands = {}) {
    auto& sidebar = Sidebar::create(".", theme_, [this](const std::string& key) { navigated_.push_back(key); },
                                    commands);
    tk().call("pack", sidebar.path(), "-side", "left", "-fill", "y");
    pump();
    return sidebar;
  }

  std::vector<std::string> slaves(const std::string& path) { return tk().call("pack", "slaves", path).to_strings(); }
  std::string text(const std::string& path) { return cget(path, "-text"); }
  int width(const std::string& path) { return tk().call("winfo", "width", path).to_int(); }
  // Reads the text now on each label rather than the full caption, so a shortened or emptied
  // caption comes back as it is shown.
  std::vector<std::string> captions(const std::vector<std::pair<std::string, IconButton*>>& buttons) {
    std::vector<std::string> out;
    for (const auto& [key, button] : buttons) out.push_back(text(*button->text_label()));
    return out;
  }

  // Everything the collapse and expand sequences may change, for every
  // window of the sidebar: its packing, its packed children in order and
  // the options the sequences set.
  std::map<std::string, std::string> layout(const std::string& path) {
    std::map<std::string, std::string> out;
    // "pack info" raises an error for a window that pack does not manage, so the manager is asked
    // first. A window taken out of its packing records the manager's name instead, which is empty
    // when it has none.
    const std::string manager = tk().call("winfo", "manager", path).str();
    out[path + " pack"] = manager == "pack" ? tk().call("pack", "info", path).str() : manager;
    out[path + " slaves"] = tk().call("pack", "slaves", path).str();
    const std::string cls = tk().call("winfo", "class", path).str();
    // Each option is read only from a class that has it, because cget fails on an unknown option.
    // Themed frames report the class TFrame, plain ones Frame.
    if (cls == "Label") out[path + " text"] = text(path);
    if (cls == "Frame") out[path + " padx"] = cget(path, "-padx");
    if (cls == "TFrame") out[path + " width"] = cget(path, "-width");
    // Every key begins with the widget's full path, which is unique in Tk, so merge() meets no key
    // twice and drops no entry.
    for (const auto& child : tk().call("winfo", "children", path).to_strings()) out.merge(layout(child));
    return out;
  }

  ThemeManager theme_{tk()};
  std::vector<std::string> navigated_;
  std::vector<std::string> invoked_;
};

TEST_F(SidebarTest, BuiltExpandedTopToBottom) {
  auto& sidebar = make(table({"import_csv", "export_csv", "export_report"}));
  const std::string p = sidebar.path();
  EXPECT_FALSE(sidebar.collapsed());
  EXPECT_EQ(cget(p, "-style"), "Sidebar.TFrame");
  EXPECT_EQ(width(p), 224);
  // This is the packing order, not the order from top to bottom: the footer comes before the file
  // buttons here but stands below them on screen. Pack hands out space in this order, so the
  // footer gets its room first.
  EXPECT_EQ(slaves(p), (std::vector<std::string>{p + ".header", p + ".nav", p + ".footer", p + ".actions"}));
  EXPECT_EQ(slaves(p + ".header"),
            (std::vector<std::string>{p + ".header.brand", p + ".header.titles", p + ".header.toggle"}));
  EXPECT_EQ(text(p + ".header.titles.name"), "Sandikar");
  EXPECT_EQ(text(p + ".header.toggle"), "\u2630");
  EXPECT_EQ(captions(sidebar.page_buttons()),
            (std::vector<std::string>{"Dasbor", "Daftar Stakeholder", "Matriks Power/Interest"}));
  EXPECT_EQ(captions(sidebar.action_buttons()),
            (std::vector<std::string>{"Impor dari CSV", "Ekspor ke CSV", "Ekspor Laporan PDF"}));
  EXPECT_EQ(slaves(p + ".actions").front(), p + ".actions.label");
  EXPECT_EQ(text(p + ".actions.label"), "BERKAS");
  EXPECT_EQ(text(p + ".footer.project"), "Belum ada proyek");
  EXPECT_EQ(cget(p + ".footer.project", "-wraplength"), "184");
  EXPECT_EQ(text(p + ".footer.version"), "v" + std::string(stakeholder_map::config::APP_VERSION));
  // The glyphs of the stand-in icon font, before each caption.
  const auto& dashboard = *sidebar.page_buttons().front().second;
  ASSERT_TRUE(dashboard.glyph_label());
  EXPECT_EQ(text(*dashboard.glyph_label()), "\uE871");
  // The footer stands at the bottom edge with the group right above it.
  const int footer_y = tk().call("winfo", "y", p + ".footer").to_int();
  // The 14 pixels are the gap left under the footer: in a sidebar 640 pixels high it ends at 626.
  EXPECT_EQ(footer_y + tk().call("winfo", "height", p + ".footer").to_int() + 14,
            tk().call("winfo", "height", p).to_int());
  EXPECT_LT(tk().call("winfo", "y", p + ".actions").to_int(), footer_y);
}

TEST_F(SidebarTest, LogoIsTheGridInMiniature) {
  auto& sidebar = make();
  const std::string canvas = sidebar.path() + ".header.brand";
  std::vector<std::string> cells;
  // A canvas lists its items from the lowest to the topmost, so the expected list fixes the
  // stacking as well: top left, top right, bottom left, bottom right. Each square is 12 pixels
  // wide, with 4 between neighbours (14 to 18).
  for (const auto& item : tk().call(canvas, "find", "all").to_strings()) {
    cells.push_back(tk().call(canvas, "coords", item).str() + " " + tk().call(canvas, "itemcget", item, "-fill").str());
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"2.0 2.0 14.0 14.0 #f59e0b", "18.0 2.0 30.0 14.0 #e11d48",
                                             "2.0 18.0 14.0 30.0 #10b981", "18.0 18.0 30.0 30.0 #3b82f6"}));
}

TEST_F(SidebarTest, ActionButtonsFollowTheTableInTheirOwnOrder) {
  // A table handed to the sidebar and the captions it must then show, from the first button to the
  // last. The third case names the report before the import and still expects the import first.
  struct Case {
    CommandTable commands;
    std::vector<std::string> shown;
  };
  CommandTable empty_command = table({"import_csv", "export_csv"});
  // The key stays in the table with an empty command, unlike a key that is absent. Both must leave
  // the button out.
  empty_command["export_csv"] = nullptr;
  const Case cases[] = {
      {{}, {}},
      {table({"export_csv"}), {"Ekspor ke CSV"}},
      {table({"export_report", "import_csv"}), {"Impor dari CSV", "Ekspor Laporan PDF"}},
      {table({"save", "export_report"}), {"Ekspor Laporan PDF"}},  // keys it does not offer are ignored
      {empty_command, {"Impor dari CSV"}},                        // no command counts as none
  };
  for (const Case& c : cases) {
    auto& sidebar = make(c.commands);
    EXPECT_EQ(captions(sidebar.action_buttons()), c.shown);
    // The heading stands right above the first button made; without a
    // button there is no heading, before and after a collapse and expand.
    const auto group = slaves(sidebar.path() + ".actions");
    // One more than the buttons, for the heading. The check has to stop the test on failure, since
    // group[0] and group[1] are read next.
    ASSERT_EQ(group.size(), c.shown.empty() ? 0u : c.shown.size() + 1);
    if (!c.shown.empty()) {
      EXPECT_EQ(group[0], sidebar.path() + ".actions.label");
      EXPECT_EQ(group[1], sidebar.action_buttons().front().second->path());
    }
    const auto built = layout(sidebar.path());
    // The captions are fitted to their buttons each time these are laid out.
    sidebar.toggle();
    pump();
    sidebar.toggle();
    pump();
    EXPECT_EQ(layout(sidebar.path()), built);
    // Removes this case's sidebar before the next one is packed into the same window. The
    // reference must not be used after this.
    tk().call("destroy", sidebar.path());
  }
  auto& sidebar = make(table({"import_csv", "export_report"}));
  // Clicks in display order, so invoked_ shows both that each button runs its own command and that
  // it runs once. An empty navigated_ shows that file buttons never reach the page callback.
  for (const auto& [key, button] : sidebar.action_buttons()) click(button->path());
  EXPECT_EQ(invoked_, (std::vector<std::string>{"import_csv", "export_report"}));
  EXPECT_TRUE(navigated_.empty());
}

TEST_F(SidebarTest, PageButtonsNavigateAndOneIsMarked) {
  auto& sidebar = make();
  const auto& buttons = sidebar.page_buttons();
  const auto marked = [&] {
    std::vector<bool> out;
    for (const auto& [key, button] : buttons) out.push_back(button->active());
    return out;
  };
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, false}));
  sidebar.set_active("list");
  EXPECT_EQ(marked(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(cget(buttons[1].second->path(), "-background"), theme_.colors().sidebar_active_bg);
  sidebar.set_active("matrix");
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
  // A key that belongs to no page clears the mark instead of leaving it on the previous page.
  sidebar.set_active("nothing");
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, false}));
  sidebar.set_active("list");
  for (const auto& [key, button] : buttons) click(button->path());
  click(buttons[1].second->path());  // the page already shown, again
  EXPECT_EQ(navigated_, (std::vector<std::string>{"dashboard", "list", "matrix", "list"}));
}

TEST_F(SidebarTest, ProjectNameOrTheNoProjectText) {
  auto& sidebar = make();
  const std::string label = sidebar.path() + ".footer.project";
  // A missing name and an empty one both give the fallback text. The last name has blanks at both
  // ends and Tcl's brackets and tilde, and must come back unchanged, so it is neither trimmed nor
  // evaluated.
  const std::pair<std::optional<std::string_view>, std::string> cases[] = {
      {"Proyek Jembatan", "Proyek Jembatan"},
      {std::nullopt, "Belum ada proyek"},
      {"", "Belum ada proyek"},
      {" [exec rm -rf ~] \U0001F600 ", " [exec rm -rf ~] \U0001F600 "},  // shown as given, untrimmed
  };
  for (const auto& [name, shown] : cases) {
    sidebar.set_project_name(name);
    EXPECT_EQ(text(label), shown);
  }
}

// A very long name wraps within the sidebar and widens neither the sidebar
// nor the window.
TEST_F(SidebarTest, ALongProjectNameWrapsAndWidensNothing) {
  auto& sidebar = make();
  const std::string label = sidebar.path() + ".footer.project";
  const int window_width = width(".");
  const int one_line = tk().call("winfo", "reqheight", label).to_int();
  // The first and last names have runs of letters far wider than the sidebar, so wrapping at
  // blanks alone would not be enough; they must also break inside a word.
  for (const std::string& name : {std::string(60, 'W') + " " + std::string(60, 'W'),
                                  std::string("Pemetaan Pemangku Kepentingan ") + std::string(40, 'x'),
                                  std::string(400, 'W')}) {
    sidebar.set_project_name(name);
    pump();
    // Padding is counted once however many lines there are, so asking for more than twice the
    // height of one line takes at least three lines.
    EXPECT_GT(tk().call("winfo", "reqheight", label).to_int(), 2 * one_line) << name;
    // The limit is 196 pixels, which leaves 12 beyond the label's wrap length of 184.
    EXPECT_LE(tk().call("winfo", "reqwidth", label).to_int(), 224 - 28) << name;
    EXPECT_EQ(width(sidebar.path()), 224);
    EXPECT_EQ(width("."), window_width);
  }
}

// However long the name, it keeps to three lines ending with "…", and the
// file buttons above it stay in view.
TEST_F(SidebarTest, AHugeProjectNameKeepsToItsBlock) {
  auto& sidebar = make(table({"import_csv", "export_csv", "export_report"}));
  const std::string label = sidebar.path() + ".footer.project";
  // The font's line height without any padding; the 4 pixels added to three lines below leave room
  // for what surrounds the text.
  const int line = tk().call("font", "metrics", cget(label, "-font"), "-linespace").to_int();
  std::string words;
  while (words.size() < 5000) words += "Pemetaan Pemangku Kepentingan ";
  for (const std::string& name : {words, std::string(100000, 'W')}) {
    sidebar.set_project_name(name);
    pump();
    EXPECT_LE(tk().call("winfo", "reqheight", label).to_int(), 3 * line + 4);
    const std::string shown = text(label);
    // The ellipsis takes three bytes in UTF-8, so the last three bytes are compared.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    const int footer_top = tk().call("winfo", "y", sidebar.path() + ".footer").to_int();
    for (const auto& [key, button] : sidebar.action_buttons()) {
      EXPECT_TRUE(tk().call("winfo", "ismapped", button->path()).to_int()) << key;
      // "winfo y" counts from the parent, which for a button is the group and not the sidebar.
      // Subtracting the root positions puts the button's lower edge on the same scale as
      // footer_top.
      const int bottom = tk().call("winfo", "rooty", button->path()).to_int() -
                         tk().call("winfo", "rooty", sidebar.path()).to_int() +
                         tk().call("winfo", "height", button->path()).to_int();
      EXPECT_LE(bottom, footer_top) << key;
      // Pack squeezes widgets when space runs out, so a mapped button could still be too flat to
      // read. It must stay taller than a line of text.
      EXPECT_GT(tk().call("winfo", "height", button->path()).to_int(), line) << key;
    }
  }
}

// A caption wider than its button's room (as with a wider stand-in font)
// is shortened rather than cut at both ends, and whole again with room.
TEST_F(SidebarTest, ACaptionTooWideForItsButtonIsShortened) {
  auto& sidebar = make();
  const std::string caption = *sidebar.page_buttons().at(2).second->text_label();
  // The narrow width comes first, so that the wide one proves the full caption returns after it
  // was shortened.
  for (const int sidebar_width : {150, 224}) {
    tk().call(sidebar.path(), "configure", "-width", sidebar_width);
    ASSERT_TRUE(pump_until([&] { return width(sidebar.path()) == sidebar_width; }));
    // The width has already changed here; this lets the work that follows a resize finish before
    // the caption is read.
    pump();
    const std::string shown = text(caption);
    // A label that asks for no more than it has been given shows its text uncut.
    EXPECT_LE(tk().call("winfo", "reqwidth", caption).to_int(), width(caption)) << sidebar_width;
    if (sidebar_width == 224) {
      EXPECT_EQ(shown, "Matriks Power/Interest");
    } else {
      EXPECT_EQ(shown.rfind("Matriks", 0), 0u) << shown;
      EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
    }
  }
}

TEST_F(SidebarTest, CollapseShowsGlyphsOnlyAndExpandRestoresTheBuiltLayout) {
  auto& sidebar = make(table({"import_csv", "export_csv", "export_report"}));
  const std::string p = sidebar.path();
  sidebar.set_active("matrix");
  const auto built = layout(p);

  sidebar.toggle();
  pump();
  EXPECT_TRUE(sidebar.collapsed());
  EXPECT_EQ(width(p), 56);
  EXPECT_EQ(slaves(p + ".header"), std::vector<std::string>{p + ".header.toggle"});
  EXPECT_EQ(text(p + ".header.toggle"), "\u00bb");
  // The footer is no longer packed while collapsed, and the file group has lost its heading, so
  // its first button leads.
  EXPECT_EQ(slaves(p), (std::vector<std::string>{p + ".header", p + ".nav", p + ".actions"}));
  EXPECT_EQ(slaves(p + ".actions").front(), sidebar.action_buttons().front().second->path());
  for (const auto& buttons : {sidebar.page_buttons(), sidebar.action_buttons()}) {
    for (const auto& [key, button] : buttons) {
      EXPECT_EQ(text(*button->text_label()), "") << key;
      EXPECT_FALSE(text(*button->glyph_label()).empty()) << key;
      EXPECT_TRUE(tk().call("winfo", "ismapped", *button->glyph_label()).to_bool()) << key;
      EXPECT_LE(tk().call("winfo", "width", button->path()).to_int(), 56) << key;
    }
  }
  EXPECT_TRUE(sidebar.page_buttons()[2].second->active());
  // The footer is hidden at this point. The new name must be kept and appear once the sidebar is
  // expanded.
  sidebar.set_project_name("Proyek Baru Selagi Ciut");

  sidebar.toggle();
  pump();
  EXPECT_FALSE(sidebar.collapsed());
  auto expanded = layout(p);
  EXPECT_EQ(expanded[p + ".footer.project text"], "Proyek Baru Selagi Ciut");
  // The name is the one difference expected, so it is put back to the old text and the rest of the
  // two snapshots can be compared whole.
  expanded[p + ".footer.project text"] = "Belum ada proyek";
  EXPECT_EQ(expanded, built);
  EXPECT_TRUE(sidebar.page_buttons()[2].second->active());
  EXPECT_EQ(width(p), 224);

  // Clicking the toggle does the same; the buttons keep their commands.
  tk().call("event", "generate", p + ".header.toggle", "<Button-1>");
  pump();
  EXPECT_TRUE(sidebar.collapsed());
  click(sidebar.page_buttons()[0].second->path());
  click(sidebar.action_buttons()[1].second->path());
  EXPECT_EQ(navigated_, std::vector<std::string>{"dashboard"});
  EXPECT_EQ(invoked_, std::vector<std::string>{"export_csv"});
}

// Without an icon font a collapsed button keeps its caption (shortened)
// rather than going blank, and still works.
TEST_F(SidebarTest, WithoutIconFontCollapsedButtonsKeepTheirCaptions) {
  // Put in place before make() builds the buttons, and kept as a local variable until the test
  // ends.
  sandikar_test::InstalledIconFonts none({});
  auto& sidebar = make(table({"export_csv"}));
  const auto built = layout(sidebar.path());
  sidebar.toggle();
  pump();
  EXPECT_EQ(width(sidebar.path()), 56);
  // Only first letters are compared, as the point of shortening depends on the font. Reading [0]
  // of an empty string gives a NUL, so a blank caption fails against "D" instead of passing
  // unnoticed.
  const auto begins = [](const std::vector<std::string>& shown, const std::vector<std::string>& whole) {
    ASSERT_EQ(shown.size(), whole.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i][0], whole[i][0]) << shown[i];
  };
  begins(captions(sidebar.page_buttons()), {"Dasbor", "Daftar Stakeholder", "Matriks Power/Interest"});
  begins(captions(sidebar.action_buttons()), {"Ekspor ke CSV"});
  click(sidebar.page_buttons()[1].second->path());
  EXPECT_EQ(navigated_, std::vector<std::string>{"list"});
  sidebar.toggle();
  pump();
  EXPECT_EQ(layout(sidebar.path()), built);
}

}  // namespace

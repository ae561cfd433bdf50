/*
 * Checks the base class of the pages: creation, ownership by the Tk window, selection reports,
 * showing and refreshing stakeholders, the guide button and the shared page header. A small test
 * page writes each call it gets into a log that belongs to the fixture, and the tests compare that
 * log with the state of the widgets. The log has to be in place before a page is created, because
 * creation already calls build(). Rendering is separate: it follows from show() and refresh(), not
 * from creation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/presentation/views.hpp"
#include "support/fake_ports.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::views;
namespace app = stakeholder_map::application;
namespace dom = stakeholder_map::domain;

// What a test page saw; outlives the page, which its window owns.
struct PageLog {
  // Calls to build() and render() are counted rather than flagged, so that a repeated call is
  // noticed as well.
  int builds = 0;
  int renders = 0;
  bool items_empty_at_build = false;
  bool had_service_and_theme = false;
  std::vector<GuideBlock> blocks;  // the guide the page offers
};

// A page that records what the base does with it, in the log of the running
// test (pages are built inside create(), before a test could hand them one).
class TestPage : public BaseView {
 public:
  using BaseView::BaseView;
  // Set in SetUp before a page is made; build() dereferences it without a check.
  static inline PageLog* log = nullptr;

  std::string_view title() const override { return "Matriks Power/Interest"; }
  void build() override {
    log->builds++;
    log->items_empty_at_build = _items.empty();
    // Reads through both members, so it also proves that they can be used during build(). It holds
    // only with no project open and the "terang" theme applied, as the fixture arranges.
    log->had_service_and_theme = !service.has_project() && theme.name() == "terang";
  }
  void render() override { log->renders++; }
  // Taken from the log at each call, so a test fills in the blocks first to get a page with a
  // guide.
  std::vector<GuideBlock> guide_blocks() const override { return log->blocks; }
  // Gives the tests a public way to report a selection, as a real page would after a click.
  void report(const StakeholderPtr& stakeholder) { on_select(stakeholder); }
};

class BaseViewTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "900x600+0+0");
    TestPage::log = &log_;
  }

  TestPage& make(SelectCallback on_select = {}) {
    // The page belongs to its window, so a reference is handed out, and it is good only while that
    // window exists.
    TestPage& page = BaseView::create<TestPage>(".", service_, theme_, std::move(on_select));
    tk().call("grid", page.path(), "-row", 0, "-column", 0, "-sticky", "nsew");
    return page;
  }
  // Guides are toplevels created as children of the page. A withdrawn one is still listed, because
  // winfo children does not look at visibility.
  std::vector<std::string> guide_windows(const TestPage& page) {
    std::vector<std::string> windows;
    for (const auto& child : tk().call("winfo", "children", page.path()).to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel") windows.push_back(child);
    }
    return windows;
  }
  std::string pack_option(const std::string& path, const std::string& option) {
    // pack info answers with a flat list of options and values, so the value is the element after
    // the option's name; an absent option gives "".
    const auto info = tk().call("pack", "info", path).to_strings();
    for (std::size_t i = 0; i + 1 < info.size(); ++i) {
      if (info[i] == option) return info[i + 1];
    }
    return "";
  }
  static StakeholderList two_stakeholders() {
    return {std::make_shared<dom::Stakeholder>(dom::StakeholderFields{.name = "Ani"}),
            std::make_shared<dom::Stakeholder>(dom::StakeholderFields{.name = "Budi"})};
  }

  PageLog log_;
  ThemeManager theme_{tk()};
  app::ProjectService service_{std::make_shared<sandikar_test::FakeProjectRepository>()};
};

TEST_F(BaseViewTest, CreateBuildsOnceWithEverythingInPlaceAndNothingRendered) {
  TestPage& page = make();
  EXPECT_EQ(log_.builds, 1);
  EXPECT_TRUE(log_.items_empty_at_build);
  EXPECT_TRUE(log_.had_service_and_theme);
  // Creation leaves the page undrawn until items are shown.
  EXPECT_EQ(log_.renders, 0);
  EXPECT_EQ(tk().call("winfo", "class", page.path()).str(), "TFrame");
  EXPECT_EQ(cget(page.path(), "-style"), "TFrame");
  EXPECT_EQ(cget(page.path(), "-padding"), "16");
  // The base's own defaults, which the test page does not override.
  EXPECT_EQ(page.view_key(), "base");
  EXPECT_EQ(page.guide_title(), "");
}

TEST_F(BaseViewTest, PageWithoutBuildFailsAndLeavesNoWindow) {
  const auto before = tk().call("winfo", "children", ".").to_strings();
  // The base itself has no build() of its own to offer. The frame made before the throw must be
  // taken down again, so the children of the main window are compared before and after.
  EXPECT_THROW(BaseView::create<BaseView>(".", service_, theme_), NotImplementedError);
  EXPECT_EQ(tk().call("winfo", "children", ".").to_strings(), before);
}

TEST_F(BaseViewTest, PageDiesWithItsWindow) {
  TestPage& page = make();
  const std::string path = page.path();
  tk().call("destroy", path);
  pump();
  EXPECT_FALSE(tk().exists(path));
  // The sanitizer build reports a leak if the page outlived its window.
}

TEST_F(BaseViewTest, WithoutCallbackReportingASelectionDoesNothing) {
  TestPage& page = make();
  // Both a stakeholder and null are reported, since an empty callback must not be called in either
  // case.
  EXPECT_NO_THROW(page.report(two_stakeholders()[0]));
  EXPECT_NO_THROW(page.report(nullptr));
}

TEST_F(BaseViewTest, CallbackReceivesTheSameObjectOrNone) {
  std::vector<StakeholderPtr> seen;
  TestPage& page = make([&](const StakeholderPtr& s) { seen.push_back(s); });
  const auto list = two_stakeholders();
  page.report(list[1]);
  page.report(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  // Comparing shared pointers tests identity: the callback gets the very object, not an equal
  // copy.
  EXPECT_EQ(seen[0], list[1]);
  EXPECT_EQ(seen[1], nullptr);
}

TEST_F(BaseViewTest, ShowKeepsItsOwnCopyAndRendersEachTime) {
  TestPage& page = make();
  page.show({});
  EXPECT_TRUE(page.items().empty());
  // An empty list is rendered too; otherwise old content would stay on display.
  EXPECT_EQ(log_.renders, 1);

  StakeholderList list = two_stakeholders();
  page.show(list);
  // Shrinks the caller's list, then clears a copy of the page's list; the page must still hold two
  // items after both.
  list.pop_back();
  StakeholderList copy = page.items();
  copy.clear();
  ASSERT_EQ(page.items().size(), 2u);
  EXPECT_EQ(page.items()[1]->name, "Budi");
  EXPECT_EQ(log_.renders, 2);
}

TEST_F(BaseViewTest, RefreshShowsTheWholeProjectOrNothing) {
  TestPage& page = make();
  page.show(two_stakeholders());
  // No project is open, so refreshing replaces the two shown items with none.
  page.refresh();
  EXPECT_TRUE(page.items().empty());

  app::create_sample_project(service_);
  page.refresh();
  EXPECT_EQ(page.items(), service_.get_stakeholders());
  // One render from show() and one from each of the two refreshes.
  EXPECT_EQ(log_.renders, 3);
}

TEST_F(BaseViewTest, WithoutGuideBlocksNoButtonAndNoWindow) {
  TestPage& page = make();
  tk().call("frame", ".actions");
  // A null result is the normal answer for a page without a guide, so callers must check it before
  // using the button.
  EXPECT_EQ(page.add_guide_button(".actions"), nullptr);
  EXPECT_TRUE(tk().call("winfo", "children", ".actions").to_strings().empty());
  page.show_guide();
  pump();
  EXPECT_TRUE(guide_windows(page).empty());
}

TEST_F(BaseViewTest, GuideButtonOpensAFurtherTitledWindowPerPress) {
  log_.blocks = {heading_block("Cara membaca"), paragraph_block("Teks.")};
  TestPage& page = make();
  const std::string actions = page.path() + ".actions";
  tk().call("frame", actions);
  tk().call("pack", actions);
  IconButton* button = page.add_guide_button(actions);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(cget(*button->text_label(), "-text"), "Panduan");
  EXPECT_EQ(pack_option(button->path(), "-side"), "left");
  pump();
  click(button->path());
  // The guide opens over the page; put it aside so the button can be reached.
  ASSERT_EQ(guide_windows(page).size(), 1u);
  tk().call("wm", "withdraw", guide_windows(page)[0]);
  click(button->path());
  const auto windows = guide_windows(page);
  // The second press opens another window; the withdrawn first one is neither reused nor replaced.
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(tk().call("wm", "title", windows[0]).str(), "Panduan — Matriks Power/Interest");
}

TEST_F(BaseViewTest, GivenPackOptionsReplaceTheDefaultSide) {
  log_.blocks = {paragraph_block("Teks.")};
  TestPage& page = make();
  tk().call("frame", ".actions");
  IconButton* button = page.add_guide_button(".actions", {{"-padx", 4}});
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(pack_option(button->path(), "-padx"), "4");
  // The given options replace the default set as a whole. "-side left" is gone, and Tk falls back
  // to its own default, top.
  EXPECT_EQ(pack_option(button->path(), "-side"), "top");
}

// A header too narrow for its title beside the buttons shortens the title
// instead of running it under them, and shows it whole again when wide.
TEST_F(BaseViewTest, AHeaderShortensItsTitleBesideItsButtons) {
  const PageHeader header = build_page_header(tk(), ".", "Matriks Power/Interest", "Sebaran");
  tk().call("pack", header.frame, "-fill", "x");
  tk().call("ttk::label", header.actions + ".buttons", "-text", "Panduan  PNG  Panduan");
  tk().call("pack", header.actions + ".buttons");
  const std::string title = header.frame + ".title";
  // Wide, narrow and wide again: the last pass shows that the full title comes back after it has
  // been shortened.
  for (const int width : {900, 330, 900}) {
    tk().call("wm", "geometry", ".", std::to_string(width) + "x300");
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "width", ".").to_int() == width; }));
    pump();
    const std::string shown = tk().call(title, "cget", "-text").str();
    // The requested widths of title and buttons must fit side by side, which rules out overlap
    // whatever the fonts measure.
    EXPECT_LE(tk().call("winfo", "reqwidth", title).to_int() +
                  tk().call("winfo", "reqwidth", header.actions).to_int(),
              width)
        << width;
    if (width == 900) {
      EXPECT_EQ(shown, "Matriks Power/Interest");
    } else {
      EXPECT_EQ(shown.rfind("Matriks", 0), 0u) << shown;
      // The ellipsis takes three bytes in UTF-8, so the last three bytes of the string are that
      // one character.
      EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
    }
  }
}

}  // namespace

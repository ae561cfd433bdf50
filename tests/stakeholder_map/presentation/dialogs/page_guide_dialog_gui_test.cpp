/*
 * Opens real page guides on a Tk display and checks the widgets that result: their order, colours,
 * scrolling, placement and closing. open() waits until a guide is viewable and returns its path;
 * content() turns that path into the list of packed widgets, which the tests pick from by
 * position. SetUp gives the root window a fixed size and place, from which the expected guide
 * geometry follows. Wheel input is generated as Tk events and followed by pump() before the view
 * is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/guides.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::dialogs;

class PageGuideTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    theme_.apply("terang");
    // The geometry expected further down rests on these numbers: a guide of 800x660 lands at 40 +
    // (1000 - 800) / 2 = 140 and 30 + (760 - 660) / 3 = 63, floored.
    tk().call("wm", "geometry", ".", "1000x760+40+30");
    pump_until([&] { return tk().call("winfo", "viewable", ".").to_bool(); });
  }

  std::string open(const PageGuideOptions& options) {
    const std::string top = open_page_guide(".", theme_, options);
    pump_until([&] { return tk().call("winfo", "viewable", top).to_bool(); });
    pump();
    return top;
  }
  // pack lists its slaves in packing order, so index 0 is the title and the last index is the row
  // of actions.
  std::vector<std::string> content(const std::string& top) {
    return tk().call("pack", "slaves", top + ".canvas.inner").to_strings();
  }
  // yview answers with the visible top and bottom as fractions of the whole content; the first is
  // 0.0 at the very top.
  double scrolled(const std::string& top) {
    return tk().call(top + ".canvas", "yview").to_list().at(0).to_double();
  }

  // Initialized when the fixture is constructed, after the TkTest base but before SetUp, so tk()
  // has to work by then.
  ThemeManager theme_{tk()};
};

TEST_F(PageGuideTest, DrawsKnownBlocksInOrderAndSkipsOthers) {
  const std::string top = open({.title = "Panduan — Matriks",
                                .intro = "",
                                .blocks = {heading_block("Skala"),
                                           {"H", "x", {}, {}},
                                           paragraph_block("Teks."),
                                           {"list", "y", {}, {}},
                                           {"para", "z", {}, {}},
                                           SKALA_BLOCK}});
  const auto parts = content(top);
  // Title, heading, paragraph, table, actions: no intro and nothing for the
  // unknown kinds.
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(cget(parts[0], "-text"), "Panduan — Matriks");
  EXPECT_EQ(cget(parts[1], "-text"), "Skala");
  EXPECT_EQ(cget(parts[1], "-foreground"), theme_.colors().primary);
  EXPECT_EQ(cget(parts[2], "-text"), "Teks.");
  EXPECT_EQ(tk().call("winfo", "class", parts[3]).str(), "Frame");
  EXPECT_EQ(parts[4], top + ".canvas.inner.actions");
  EXPECT_EQ(tk().call("wm", "title", top).str(), "Panduan — Matriks");
}

TEST_F(PageGuideTest, TableRowsAlternateInBothThemes) {
  for (const char* name : {"terang", "gelap"}) {
    // Applied before the guide is opened, so that the cells are compared with the palette they
    // were built under.
    const Palette& c = theme_.apply(name);
    const std::string top = open({.title = "T", .intro = "Pengantar.", .blocks = {KUADRAN_BLOCK}});
    const auto parts = content(top);
    ASSERT_EQ(parts.size(), 4u);  // title, intro, table, actions
    const std::string table = parts[2];
    // Cells are addressed by name: cell(2, 1) is the table's path plus ".r2c1". Row 0 is the
    // header.
    const auto cell = [&](int row, int column) {
      return table + ".r" + std::to_string(row) + "c" + std::to_string(column);
    };
    EXPECT_EQ(cget(cell(0, 0), "-text"), "Kuadran");
    EXPECT_EQ(cget(cell(0, 1), "-background"), c.primary);
    EXPECT_EQ(cget(cell(0, 1), "-foreground"), "#ffffff");
    EXPECT_EQ(cget(cell(1, 0), "-text"), "Key Player");
    // Body rows count from 1: odd ones take surface, even ones surface_alt.
    EXPECT_EQ(cget(cell(1, 0), "-background"), c.surface);
    EXPECT_EQ(cget(cell(2, 1), "-background"), c.surface_alt);
    EXPECT_EQ(cget(cell(3, 0), "-background"), c.surface);
    EXPECT_EQ(cget(cell(4, 1), "-background"), c.surface_alt);
    // Spare width goes to the column with weight 1; column 0 keeps the width it asks for.
    EXPECT_EQ(tk().call("grid", "columnconfigure", table, 1, "-weight").to_int(), 1);
    EXPECT_EQ(tk().call("grid", "columnconfigure", table, 0, "-weight").to_int(), 0);
    tk().call("destroy", top);
  }
}

TEST_F(PageGuideTest, WheelScrollsAndEscapeCloses) {
  std::vector<GuideBlock> blocks;
  // Enough paragraphs to overflow the canvas; with everything visible the wheel would have nothing
  // to scroll.
  for (int i = 0; i < 40; ++i) blocks.push_back(paragraph_block("Paragraf " + std::to_string(i)));
  const std::string top = open({.title = "Panjang", .intro = "", .blocks = blocks});
  // The option reads as an empty list until a region is set, and as four coordinates afterwards.
  // Scrolling is tested only from then on.
  ASSERT_TRUE(pump_until([&] {
    return tk().call(top + ".canvas", "cget", "-scrollregion").to_strings().size() == 4;
  }));
  EXPECT_EQ(scrolled(top), 0.0);
  // Over any widget of the guide; a partial notch scrolls nothing.
  const std::string paragraph = content(top).at(5);
  tk().call("event", "generate", paragraph, "<MouseWheel>", "-delta", -119);
  pump();
  EXPECT_EQ(scrolled(top), 0.0);
  // Two whole notches of 120, negative for downwards.
  tk().call("event", "generate", paragraph, "<MouseWheel>", "-delta", -240);
  pump();
  const double after_wheel = scrolled(top);
  EXPECT_GT(after_wheel, 0.0);
  tk().call("event", "generate", paragraph, "<Button-5>");
  pump();
  EXPECT_GT(scrolled(top), after_wheel);
  tk().call("event", "generate", paragraph, "<Button-4>");
  // Together with the Button-4 step this takes back both downward moves, so the view is at the top
  // again.
  tk().call("event", "generate", paragraph, "<MouseWheel>", "-delta", 240);
  pump();
  EXPECT_EQ(scrolled(top), 0.0);
  press_key(top, "Escape");
  EXPECT_FALSE(tk().exists(top));
}

TEST_F(PageGuideTest, WheelEventsQueuedForAGuideDestroyedWithItsParent) {
  tk().call("frame", ".page");
  tk().call("pack", ".page", "-fill", "both", "-expand", 1);
  const std::string top =
      open_page_guide(".page", theme_, {.title = "T", .intro = "", .blocks = {SKALA_BLOCK}});
  pump();
  ::testing::internal::CaptureStderr();
  // "-when tail" puts the event at the end of the queue instead of handling it at once. The three
  // events are therefore still waiting when the parent is destroyed, and the pump() after that
  // meets them with the guide gone. A handler that still used the guide's path would raise a
  // background error, which the captured stderr would show.
  tk().call("event", "generate", top, "<Button-5>", "-when", "tail");
  tk().call("event", "generate", top, "<MouseWheel>", "-delta", -120, "-when", "tail");
  tk().call("event", "generate", top, "<KeyPress>", "-keysym", "Escape", "-when", "tail");
  tk().call("destroy", ".page");
  pump();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(tk().exists(top));
}

TEST_F(PageGuideTest, TutupClosesOnlyItsOwnWindow) {
  const std::string first = open({.title = "A", .intro = "", .blocks = {}});
  const std::string second = open({.title = "B", .intro = "", .blocks = {}});
  const auto parts = content(second);
  ASSERT_EQ(parts.size(), 2u);  // title and the close button
  // The close button is the first widget packed in the row of actions; its caption is a child
  // widget named "text".
  const std::string button = tk().call("pack", "slaves", parts[1]).to_strings().at(0);
  EXPECT_EQ(cget(button + ".text", "-text"), "Tutup");
  click(button);
  EXPECT_FALSE(tk().exists(second));
  EXPECT_TRUE(tk().exists(first));
}

TEST_F(PageGuideTest, PlacedOverTheWindowOfItsParent) {
  tk().call("frame", ".page");
  tk().call("pack", ".page", "-fill", "both", "-expand", 1);
  const std::string top =
      open_page_guide(".page", theme_, {.title = "T", .intro = "", .blocks = {}});
  pump();
  EXPECT_EQ(tk().call("wm", "geometry", top).str(), "800x660+140+63");
  // The parent is a frame, but a window can only be transient for a toplevel, here the root that
  // holds the frame.
  EXPECT_EQ(tk().call("wm", "transient", top).str(), ".");
  // Closed together with its parent.
  tk().call("destroy", ".page");
  pump();
  EXPECT_FALSE(tk().exists(top));
}

TEST_F(PageGuideTest, OpeningFromACallbackRunsNoOtherIdleWork) {
  // ran_inside starts as true so that the test fails if the opener callback never runs.
  bool other_idle_work = false, ran_inside = true;
  std::string top;
  // Idle handlers run when the event loop is idle or on "update idletasks". Such an update inside
  // open_page_guide would set this flag too early.
  tk::Handle others = tk().after_idle([&] { other_idle_work = true; });
  tk::Handle opener = tk().command([&] {
    top = open_page_guide(".", theme_, {.title = "T", .intro = "", .blocks = {SKALA_BLOCK}});
    // Copied as soon as the guide is open, before control goes back to the event loop; later the
    // flag is expected to be true.
    ran_inside = other_idle_work;
  });
  tk().call(opener.name());
  EXPECT_FALSE(ran_inside);
  EXPECT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", top).to_bool(); }));
  EXPECT_TRUE(other_idle_work);
  EXPECT_EQ(tk().call("wm", "geometry", top).str(), "800x660+140+63");
}

}  // namespace

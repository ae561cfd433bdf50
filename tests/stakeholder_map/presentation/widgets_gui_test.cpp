/*
 * Checks the shared widgets in a real Tk window: buttons, rounded cards, value cards and bar rows.
 * A common fixture supplies the theme, a window of known size and helpers that send pointer
 * events, and two derived fixtures add a click counter and a card with content of a chosen height.
 * Tests create a widget, pack it themselves, run the event loop until the layout settles and then
 * read options and sizes back from Tk. Several destroy a widget while its own events or redraws
 * are pending and expect nothing on stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "stakeholder_map/presentation/widgets.hpp"
#include "support/icon_fonts.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

class WidgetsTest : public sandikar_test::TkTest {
 protected:
  // The known size and the position at the screen's origin matter later: 400 is the width the
  // cards fill, and the point 900, 900 is outside the window.
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "400x300+0+0");
  }

  std::string background(const std::string& path) { return cget(path, "-background"); }

  // One option of `pack info`, e.g. the padding of a packed widget.
  std::string pack_option(const std::string& path, const std::string& option) {
    // pack info answers with a flat list of names and values in turn. The value is the element
    // after the matching name.
    const auto info = tk().call("pack", "info", path).to_strings();
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < info.size(); ++i) {
      if (info[i] == option) return info[i + 1];
    }
    return "";
  }

  // Mouse events as the pointer would produce them: at a point of `path`, or
  // at a screen point outside the window.
  void send(const std::string& path, const char* sequence, int x = 4, int y = 4) {
    // The coordinates count from the corner of `path`, not of the button, so the same numbers name
    // different places on the frame and on its caption.
    tk().call("event", "generate", path, sequence, "-x", x, "-y", y);
    pump();
  }
  void release_outside(const std::string& path) {
    // Sends both widget and screen coordinates, so the release is outside whichever pair the
    // button looks at.
    tk().call("event", "generate", path, "<ButtonRelease-1>", "-x", 900, "-y", 900, "-rootx", 900,
              "-rooty", 900);
    pump();
  }

  ThemeManager theme_{tk()};
};

// ------------------------------------------------------------- IconButton

class IconButtonTest : public WidgetsTest {
 protected:
  IconButton& make(const IconButton::Options& options) {
    // The button is created but not shown; packing is left to the caller. The command captures the
    // fixture, and its count is what the tests compare.
    auto& button = IconButton::create(
        ".", theme_, [this] { ++clicks_; }, options);
    tk().call("pack", button.path());
    pump();
    return button;
  }
  int clicks_ = 0;
};

TEST_F(IconButtonTest, ReleaseInsideFiresOnceWhicheverPartWasPressed) {
  auto& button = make({.text = "Simpan", .kind = "primary"});
  click(button.path());
  EXPECT_EQ(clicks_, 1);
  // Pressed on the caption, released over the frame: still one click.
  send(*button.text_label(), "<Button-1>");
  // The press went to the caption and the release goes to the frame, two different widgets in Tk.
  // The button has to treat its parts as one for this to count as a click.
  send(button.path(), "<ButtonRelease-1>", 2, 2);
  EXPECT_EQ(clicks_, 2);
}

TEST_F(IconButtonTest, ReleaseOutsideFiresNothingAndKeepsColours) {
  auto& button = make({.text = "Simpan"});
  // No kind is given in the options, so this also checks that the colours named "default" are the
  // ones used.
  const auto colors = button_colors(theme_.colors(), "default");
  send(*button.text_label(), "<Button-1>");
  // No <Enter> was sent, so the press alone must bring the hover colours.
  EXPECT_EQ(background(button.path()), colors.hover_bg);
  release_outside(*button.text_label());
  EXPECT_EQ(clicks_, 0);
  // A release changes no colours, even outside the button. Going back to normal is the job of
  // <Leave>, as the next test shows.
  EXPECT_EQ(background(button.path()), colors.hover_bg);
}

TEST_F(IconButtonTest, HoverColoursFollowThePointer) {
  auto& button = make({.text = "Buka", .kind = "ghost"});
  const auto colors = button_colors(theme_.colors(), "ghost");
  EXPECT_EQ(background(button.path()), colors.bg);
  send(button.path(), "<Enter>");
  EXPECT_EQ(background(button.path()), colors.hover_bg);
  EXPECT_EQ(cget(*button.text_label(), "-foreground"), colors.hover_fg);
  // Moving onto the caption is no leave of the button.
  const int x = tk().call("winfo", "rootx", *button.text_label()).to_int() + 2;
  const int y = tk().call("winfo", "rooty", *button.text_label()).to_int() + 2;
  // The screen point lies two pixels inside the caption. Tk sends <Leave> to a frame when the
  // pointer enters a child, so the button must use the position to tell this from a real leave.
  tk().call("event", "generate", button.path(), "<Leave>", "-rootx", x, "-rooty", y);
  pump();
  EXPECT_EQ(background(button.path()), colors.hover_bg);
  // The same event with a point outside the button does restore the normal colours.
  tk().call("event", "generate", button.path(), "<Leave>", "-rootx", 900, "-rooty", 900);
  pump();
  EXPECT_EQ(background(button.path()), colors.bg);
  EXPECT_EQ(cget(*button.text_label(), "-foreground"), colors.fg);
}

TEST_F(IconButtonTest, ActiveMarkFreezesHoverButStillClicks) {
  auto& button = make({.text = "Dasbor", .kind = "nav", .indicator = true});
  const Palette& c = theme_.colors();
  button.set_active(true);
  // Without the mark, either of these two events would bring the hover colours.
  send(button.path(), "<Enter>");
  send(button.path(), "<Button-1>");
  EXPECT_EQ(background(button.path()), c.sidebar_active_bg);
  EXPECT_EQ(background(button.path() + ".strip"), c.sidebar_accent);
  EXPECT_EQ(cget(*button.text_label(), "-foreground"), c.sidebar_active_fg);
  send(button.path(), "<ButtonRelease-1>");
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(background(button.path()), c.sidebar_active_bg);
  // Clearing the mark shows the normal colours at once, pointer or not.
  button.set_active(false);
  EXPECT_EQ(background(button.path()), c.sidebar_bg);
  // The strip stays in place and is merely painted in the sidebar's background, so the caption
  // does not shift when the mark comes and goes.
  EXPECT_EQ(background(button.path() + ".strip"), c.sidebar_bg);
}

TEST_F(IconButtonTest, SetActiveAfterThemeChangeUsesTheNewColours) {
  auto& button = make({.text = "Daftar", .kind = "nav", .indicator = true});
  const Palette& light = theme_.colors();
  // The theme changes while the button exists. The marked colours below are compared with the
  // palette returned here, the normal and hover colours with the one taken before.
  const Palette& dark = theme_.apply("gelap");
  button.set_active(true);
  EXPECT_EQ(background(button.path()), dark.sidebar_active_bg);
  EXPECT_EQ(background(button.path() + ".strip"), dark.sidebar_accent);
  button.set_active(false);
  EXPECT_EQ(background(button.path()), light.sidebar_bg);
  send(button.path(), "<Enter>");
  EXPECT_EQ(background(button.path()), light.sidebar_hover);
}

TEST_F(IconButtonTest, LayoutOfTextWithAndWithoutStrip) {
  auto& plain = make({.text = "A"});
  EXPECT_FALSE(plain.glyph_label());
  EXPECT_EQ(tk().call("pack", "slaves", plain.path()).to_strings(),
            std::vector<std::string>{*plain.text_label()});
  // A single number means the same padding left and right.
  EXPECT_EQ(pack_option(*plain.text_label(), "-padx"), "12");
  auto& marked = make({.text = "B", .padx = 14, .indicator = true});
  EXPECT_EQ(tk().call("pack", "slaves", marked.path()).to_strings(),
            (std::vector<std::string>{marked.path() + ".strip", *marked.text_label()}));
  // With a strip the two sides differ: the right keeps the requested 14, while the left gets 9
  // because the strip already stands there.
  EXPECT_EQ(pack_option(*marked.text_label(), "-padx"), "9 14");
}

TEST_F(IconButtonTest, GlyphStandsBeforeTheTextInTheIconFont) {
  auto& both = make({.glyph = "\uE161", .text = "Simpan"});
  ASSERT_TRUE(both.glyph_label());
  EXPECT_EQ(tk().call("pack", "slaves", both.path()).to_strings(),
            (std::vector<std::string>{*both.glyph_label(), *both.text_label()}));
  // Tcl puts braces around a family name that contains a space, so they are part of the expected
  // text.
  EXPECT_EQ(cget(*both.glyph_label(), "-font"), "{Material Icons} 12");
  // The outer side has the normal 12 and the side towards the text 7. The text adds 0 on its left,
  // so the gap between the two is 7.
  EXPECT_EQ(pack_option(*both.glyph_label(), "-padx"), "12 7");
  EXPECT_EQ(pack_option(*both.text_label(), "-padx"), "0 12");
  auto& alone = make({.glyph = "\uE161"});
  EXPECT_EQ(tk().call("pack", "slaves", alone.path()).to_strings(),
            std::vector<std::string>{*alone.glyph_label()});
  EXPECT_EQ(pack_option(*alone.glyph_label(), "-padx"), "12");  // 12 on both sides
}

TEST_F(IconButtonTest, WithoutIconFontAndTextTheButtonIsABareFrame) {
  // Must come before the button is made, because the choice to leave out the glyph is seen right
  // after creation.
  sandikar_test::InstalledIconFonts none({});
  auto& button = make({.glyph = "\uE74E"});
  EXPECT_FALSE(button.glyph_label());
  EXPECT_FALSE(button.text_label());
  EXPECT_TRUE(tk().call("pack", "slaves", button.path()).to_strings().empty());
}

TEST_F(IconButtonTest, CommandMayDestroyTheButtonAndANewCommandTakesOver) {
  tk().call("frame", ".holder");
  tk().call("pack", ".holder");
  int other = 0;
  // The button lives inside the frame its own command destroys, so the widget goes away while its
  // click is still being handled.
  auto& button = IconButton::create(".holder", theme_, [&] { tk().call("destroy", ".holder"); },
                                    {.text = "Tutup"});
  tk().call("pack", button.path());
  auto& second = make({.text = "Lain"});
  // Replaces the command given at creation instead of adding to it, which is why clicks_ must stay
  // at 0.
  second.set_command([&] { ++other; });
  click(second.path());
  EXPECT_EQ(other, 1);
  EXPECT_EQ(clicks_, 0);
  // The path is copied before the click, since the button may not be used after its command has
  // run.
  const std::string path = button.path();
  click(path);
  EXPECT_FALSE(tk().exists(".holder"));
  pump();
}

TEST_F(IconButtonTest, EventsQueuedForAButtonItsCommandDestroyedReachNothing) {
  tk().call("frame", ".holder");
  tk().call("pack", ".holder");
  auto& button = IconButton::create(".holder", theme_, [&] { tk().call("destroy", ".holder"); },
                                    {.text = "Tutup"});
  tk().call("pack", button.path());
  pump();
  const std::string path = button.path();
  ::testing::internal::CaptureStderr();
  // A double click's events are all queued before the first release closes
  // the button's window.
  for (const char* sequence : {"<ButtonPress-1>", "<ButtonRelease-1>", "<Leave>", "<Enter>",
                               "<ButtonPress-1>", "<ButtonRelease-1>"}) {
    // With -when tail the event joins the end of the queue instead of being handled at once. The
    // first release destroys the holder, and the four events behind it find their window gone.
    tk().call("event", "generate", path, sequence, "-x", 3, "-y", 3, "-when", "tail");
  }
  pump();
  // The handlers run from the event loop, so trouble in them is looked for in the captured error
  // output.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(tk().exists(".holder"));
}

// ------------------------------------------------------------ RoundedCard

class RoundedCardTest : public WidgetsTest {
 protected:
  // A card whose body asks for exactly `height` pixels.
  RoundedCard& make(int height, const RoundedCard::Options& options = {}) {
    // The card is packed but the event loop is not run, so a test can look at it before its first
    // layout. Filling in x gives it the width of the window, while its height must come from the
    // content.
    auto& card = RoundedCard::create(".", theme_, options);
    // Kept in the fixture so that a test can resize the content later.
    content_ = card.body() + ".content";
    tk().call("frame", content_, "-height", height, "-width", 50);
    tk().call("pack", content_);
    tk().call("pack", card.path(), "-fill", "x");
    return card;
  }
  // The card is itself a canvas, and its shapes are counted by tag.
  int items(const RoundedCard& card, const char* tag) {
    return static_cast<int>(tk().call(card.path(), "find", "withtag", tag).to_strings().size());
  }
  int height(const std::string& path) { return tk().call("winfo", "height", path).to_int(); }
  std::string content_;
};

TEST_F(RoundedCardTest, GrowsToFitItsBodyThenDrawsShapes) {
  auto& card = make(100);
  // Before Tk has laid the card out it is lower than the body needs: the
  // first redraw only asks for height and draws nothing.
  card.redraw();
  // The card needs 36 pixels more than its body, so a body of 100 asks for 136.
  const int needed = tk().call("winfo", "reqheight", card.body()).to_int() + 36;
  EXPECT_EQ(cget(card.path(), "-height"), std::to_string(needed));
  EXPECT_EQ(items(card, "bg"), 0);
  // The canvas resizes its window item when it next redisplays.
  const auto body_width = [&] { return tk().call("winfo", "width", card.body()).to_int(); };
  ASSERT_TRUE(pump_until([&] {
    // The same 36 pixels are missing from the width: 400 - 36 = 364 for the body. The conditions
    // are awaited together because they come true at different moments.
    return height(card.path()) == 136 && items(card, "bg") == 2 && body_width() == 400 - 36;
  }));
  EXPECT_EQ(items(card, "shadow"), 4);
  EXPECT_EQ(height(card.body()), 100);
}

TEST_F(RoundedCardTest, ItemCountAndHeightStableOverRepeatedRedraws) {
  auto& card = make(100);
  ASSERT_TRUE(pump_until([&] { return items(card, "bg") == 2 && height(card.path()) == 136; }));
  // Each redraw has to replace the earlier shapes. If it added to them, the two counts below would
  // grow with every round.
  for (int i = 0; i < 5; ++i) card.redraw();
  pump();
  EXPECT_EQ(items(card, "bg"), 2);
  EXPECT_EQ(items(card, "shadow"), 4);
  // Two background shapes, four shadow shapes and the window item that holds the body make seven.
  EXPECT_EQ(tk().call(card.path(), "find", "all").to_strings().size(), 7u);  // and the body
  EXPECT_EQ(height(card.path()), 136);
}

TEST_F(RoundedCardTest, RequestedHeightNeverShrinks) {
  auto& card = make(100);
  ASSERT_TRUE(pump_until([&] { return height(card.path()) == 136; }));
  // A body of 40 would need just 76 pixels, yet the card keeps asking for the 136 it reached
  // before.
  tk().call(content_, "configure", "-height", 40);
  // Once the body asks for its new height, the card has heard of it.
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "reqheight", card.body()).to_int() == 40; }));
  pump();
  EXPECT_EQ(cget(card.path(), "-height"), "136");
  EXPECT_EQ(height(card.path()), 136);
}

TEST_F(RoundedCardTest, NoShadowAndOwnFillColour) {
  auto& card = make(20, {.bg = "white", .shadow = false});
  ASSERT_TRUE(pump_until([&] { return items(card, "bg") == 2; }));
  EXPECT_EQ(items(card, "shadow"), 0);
  EXPECT_EQ(background(card.body()), "white");
  // The items come from bottom to top: first the shape in the border colour, then the fill drawn
  // over it.
  const auto shapes = tk().call(card.path(), "find", "withtag", "bg").to_strings();
  EXPECT_EQ(tk().call(card.path(), "itemcget", shapes[0], "-fill").str(), theme_.colors().border);
  EXPECT_EQ(tk().call(card.path(), "itemcget", shapes[1], "-fill").str(), "white");
  const std::string label = card.label("Judul", {.bold = true, .muted = true});
  EXPECT_EQ(background(label), "white");
  EXPECT_EQ(cget(label, "-foreground"), theme_.colors().muted);
  EXPECT_EQ(tk().call("font", "actual", cget(label, "-font"), "-weight").str(), "bold");
  // label() creates the widget but leaves it unmanaged, so the caller has to pack or grid it.
  EXPECT_TRUE(tk().call("winfo", "manager", label).str().empty());
}

TEST_F(RoundedCardTest, CallersOwnBodyBindingKeepsWorking) {
  int seen = 0;
  auto& card = RoundedCard::create(".", theme_);
  // Added to the bindings already on the body, not put in their place. The card listens to the
  // same event to follow its content, and without `add` it would stop doing so.
  tk::Handle mine = tk().bind(card.body(), "<Configure>", [&] { ++seen; }, {.add = true});
  tk().call("frame", card.body() + ".content", "-height", 30);
  tk().call("pack", card.body() + ".content");
  tk().call("pack", card.path(), "-fill", "x");
  // Shapes can appear only after the card has grown, so this shows that its own binding still runs
  // beside the added one.
  ASSERT_TRUE(pump_until([&] { return items(card, "bg") == 2; }));
  EXPECT_GT(seen, 0);
}

TEST_F(RoundedCardTest, ParentDestroyedFromTheCardsOwnConfigureEvents) {
  tk().call("frame", ".page");
  tk().call("pack", ".page", "-fill", "both", "-expand", 1);
  auto& card = RoundedCard::create(".page", theme_);
  tk().call("frame", card.body() + ".content", "-height", 50);
  tk().call("pack", card.body() + ".content");
  tk().call("pack", card.path(), "-fill", "x");
  const auto destroy_page = [&] {
    // Two bindings share this function, and the second may run after the first has already
    // destroyed the page.
    if (tk().exists(".page")) tk().call("destroy", ".page");
  };
  tk::Handle on_card = tk().bind(card.path(), "<Configure>", destroy_page, {.add = true});
  tk::Handle on_body = tk().bind(card.body(), "<Configure>", destroy_page, {.add = true});
  ::testing::internal::CaptureStderr();
  pump_until([&] { return !tk().exists(".page"); });
  // Runs the loop a little longer, so that work scheduled before the page went away gets its
  // chance to fail.
  pump_for(20);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(tk().exists(".page"));
}

TEST_F(RoundedCardTest, DiesWithItsParent) {
  tk().call("frame", ".page");
  auto& card = RoundedCard::create(".page", theme_);
  tk().call("pack", card.path());
  pump();
  tk().call("destroy", ".page");
  pump();  // no redraw may reach the deleted card
  SUCCEED();
}

// ------------------------------------------------- StatCard and BarRow

TEST_F(WidgetsTest, StatCardShowsDashUntilSetAndClearsItsHint) {
  auto& card = StatCard::create(".", theme_, "Total stakeholder", "#3b82f6");
  tk().call("pack", card.path());
  const std::string value = card.body() + ".value";
  const std::string hint = card.body() + ".hint";
  // The dash shows that no value has been set yet, which keeps it apart from a real zero.
  EXPECT_EQ(cget(value, "-text"), "\u2014");
  EXPECT_EQ(cget(value, "-foreground"), "#3b82f6");
  card.set_value("12", "3 key player");
  EXPECT_EQ(cget(value, "-text"), "12");
  EXPECT_EQ(cget(hint, "-text"), "3 key player");
  // Leaving out the hint empties the label; the earlier hint does not stay beside a newer value.
  card.set_value("13");
  EXPECT_EQ(cget(value, "-text"), "13");
  EXPECT_EQ(cget(hint, "-text"), "");
}

TEST_F(WidgetsTest, StatCardGrowsWhenItsHintWraps) {
  tk().call("wm", "geometry", ".", "300x400+0+0");
  auto& card = StatCard::create(".", theme_, "Total", "#e11d48");
  tk().call("pack", card.path(), "-fill", "x");
  const auto query = [&](const char* what, const std::string& path) {
    return tk().call("winfo", what, path).to_int();
  };
  // Settled means two things at once: the card is 36 pixels higher than its body asks for, and the
  // body has been given that height.
  const auto fits = [&] {
    const int needed = query("reqheight", card.body());
    return query("height", card.path()) == needed + 36 && query("height", card.body()) == needed;
  };
  // Shown and settled with a one-line hint first.
  ASSERT_TRUE(pump_until([&] {
    return fits() && !tk().call(card.path(), "find", "withtag", "bg").to_strings().empty();
  }));
  // Lets the first layout come to rest, so that the growth checked below is due to the longer
  // hint.
  pump_for(50);
  const int one_line = query("reqheight", card.body());
  card.set_value("12", "petunjuk yang cukup panjang sehingga dibungkus ke beberapa baris");
  pump();  // the body asks for its new height
  ASSERT_TRUE(pump_until(fits));
  // Guards against a hint that never wrapped, for which the wait above would hold without any
  // growth.
  EXPECT_GT(query("reqheight", card.body()), one_line);
}

// A narrow card keeps its value whole in smaller type and shortens its
// title; given room again, the value takes its full size back.
TEST_F(WidgetsTest, StatCardKeepsItsValueWholeWhenNarrow) {
  tk().call("wm", "geometry", ".", "100x300+0+0");
  auto& card = StatCard::create(".", theme_, "Rata-rata Kepentingan", "#0ea5e9");
  tk().call("pack", card.path(), "-fill", "x");
  card.set_value("10000", "stakeholder terdaftar");
  const std::string value = card.body() + ".value";
  const std::string title = card.body() + ".title";
  const auto shown_whole = [&](const std::string& label) {
    // Measures the text as it now stands in the label's present font, so a shortened title passes
    // when its shorter form fits.
    const int text = tk().call("font", "measure", cget(label, "-font"), cget(label, "-text")).to_int();
    return text <= tk().call("winfo", "width", label).to_int() &&
           tk().call("winfo", "width", label).to_int() <= tk().call("winfo", "width", card.body()).to_int();
  };
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "width", ".").to_int() == 100; }));
  pump();
  EXPECT_TRUE(shown_whole(value)) << cget(value, "-font");
  EXPECT_TRUE(shown_whole(title)) << cget(title, "-text");
  // rfind with position 0 is a test for a prefix: the title may lose its end but not its
  // beginning.
  EXPECT_EQ(cget(title, "-text").rfind("Rata", 0), 0u);
  EXPECT_EQ(cget(value, "-text"), "10000");
  tk().call("wm", "geometry", ".", "400x300");
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "width", ".").to_int() == 400; }));
  pump();
  // The full title comes back, so the card has to keep the original text apart from the shortened
  // one on display.
  EXPECT_EQ(cget(title, "-text"), "Rata-rata Kepentingan");
  EXPECT_EQ(tk().call("font", "actual", cget(value, "-font"), "-size").to_int(), 30);
}

TEST_F(WidgetsTest, StatCardDestroyedBeforeItsSettledRedraw) {
  auto& card = StatCard::create(".", theme_, "Total", "#e11d48");
  tk().call("pack", card.path());
  // The event loop is not run between this call and the destroy, so work put off by creation and
  // set_value is still waiting when the card goes.
  card.set_value("12", "3 key player");
  ::testing::internal::CaptureStderr();
  tk().call("destroy", card.path());
  pump();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(WidgetsTest, BarRowClampsItsShare) {
  auto& row = BarRow::create(".", theme_, "Key Player", "#e11d48");
  tk().call("pack", row.path(), "-fill", "x");
  const std::string bar = row.path() + ".track.bar";
  const auto relwidth = [&] {
    const auto info = tk().call("place", "info", bar).to_strings();
    for (std::size_t i = 0; i + 1 < info.size(); ++i) {
      // place reports the fraction as text. A bar that is not placed has no such entry, and the
      // loop falls through to 0.
      if (info[i] == "-relwidth") return std::stod(info[i + 1]);
    }
    return 0.0;  // not placed: no fill
  };
  EXPECT_EQ(cget(row.path() + ".value", "-text"), "0");
  EXPECT_DOUBLE_EQ(relwidth(), 0.0);
  struct Case {
    long long value, total;
    double share;
  };
  // The cases cover a total of zero, which must not be divided by, a full bar, a value above the
  // total, a negative value, and 1/3, which place reports as 0.3333.
  for (const Case& c : {Case{5, 0, 0.0}, Case{4, 4, 1.0}, Case{9, 4, 1.0}, Case{-2, 4, 0.0},
                        Case{1, 3, 1.0 / 3.0}}) {
    row.set_value(c.value, c.total);
    // Only the bar is clamped. The text shows the number as given, so 9 of 4 reads "9" over a full
    // bar.
    EXPECT_EQ(cget(row.path() + ".value", "-text"), std::to_string(c.value));
    // place reports its fractions to four places.
    EXPECT_NEAR(relwidth(), c.share, 1e-4) << c.value << "/" << c.total;
  }
}

TEST_F(WidgetsTest, BarRowDrawsNoFillForNothing) {
  auto& row = BarRow::create(".", theme_, "Key Player", "#e11d48");
  tk().call("pack", row.path(), "-fill", "x");
  const std::string bar = row.path() + ".track.bar";
  // The order takes one row from filled to empty and back to filled, so the bar must be removable
  // and able to return.
  for (const auto& [value, total, filled] : {std::tuple{3, 10, true}, std::tuple{0, 10, false},
                                             std::tuple{0, 0, false}, std::tuple{1, 2, true}}) {
    row.set_value(value, total);
    pump();
    EXPECT_EQ(tk().call("winfo", "ismapped", bar).to_int() == 1, filled) << value << "/" << total;
  }
}

// The count column is four characters wide for a small total, as for an
// empty row, so the bars of every breakdown start and end alike.
TEST_F(WidgetsTest, BarRowCountColumnIsFourCharactersForASmallTotal) {
  auto& row = BarRow::create(".", theme_, "Key Player", "#e11d48");
  tk().call("pack", row.path(), "-fill", "x");
  const std::string value = row.path() + ".value";
  // Measured in the label's own font, because a width given in characters has to hold for its
  // digits.
  const int four_digits = tk().call("font", "measure", cget(value, "-font"), "0000").to_int();
  for (const auto& [count, total] : {std::pair{0, 0}, std::pair{3, 12}, std::pair{12, 12}}) {
    row.set_value(count, total);
    pump();
    // For a text label -width counts characters, not pixels. Two-digit counts still reserve four.
    EXPECT_EQ(cget(value, "-width"), "4") << count << "/" << total;
    EXPECT_GE(tk().call("winfo", "width", value).to_int(), four_digits) << count << "/" << total;
  }
}

// A narrow row gives way with its caption and bar, never with the count.
TEST_F(WidgetsTest, BarRowKeepsEveryDigitOfItsCount) {
  for (const int window_width : {400, 180}) {
    tk().call("wm", "geometry", ".", std::to_string(window_width) + "x100");
    auto& row = BarRow::create(".", theme_, "Belum diketahui", "#94a3b8");
    tk().call("pack", row.path(), "-fill", "x");
    // Five digits, one more than the usual column holds, so the column has to widen for this
    // total.
    row.set_value(10000, 10000);
    const std::string value = row.path() + ".value";
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "width", ".").to_int() == window_width; }));
    pump();
    const int digits_width =
        tk().call("font", "measure", cget(value, "-font"), "10000").to_int();
    EXPECT_EQ(cget(value, "-text"), "10000");
    EXPECT_GE(tk().call("winfo", "width", value).to_int(), digits_width) << window_width;
    // A full share in a narrow row must still leave a visible bar, not one squeezed to nothing by
    // the count.
    EXPECT_GT(tk().call("winfo", "width", row.path() + ".track.bar").to_int(), 10) << window_width;
    const std::string caption = row.path() + ".label";
    const int caption_text = tk().call("font", "measure", cget(caption, "-font"),
                                       cget(caption, "-text")).to_int();
    // The caption's present text has to fit its label, whether it is whole or shortened.
    EXPECT_LE(caption_text, tk().call("winfo", "width", caption).to_int()) << window_width;
    // Removes the row before the next width is tried, so that each round has a single row in the
    // window.
    tk().call("destroy", row.path());
  }
}

}  // namespace

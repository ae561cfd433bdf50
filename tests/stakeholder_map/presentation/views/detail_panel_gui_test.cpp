/*
 * Exercises the detail panel in a real Tk window. The panel has a canvas, whose body carries the
 * card and the info area, and a separate bar with three buttons; show() fills the body for a
 * stakeholder or empties it for null. Tests build the panel inside a wrapper of set size, call
 * show(), let the layout settle and then measure widgets by path. The scrollbar comes and goes
 * from within the event loop, so tests that depend on it wait for it before they scroll or
 * measure.
 */
#include "stakeholder_map/presentation/views/detail_panel.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "support/fake_ports.hpp"
#include "support/tk_fixture.hpp"

namespace sd = stakeholder_map::domain;
namespace sp = stakeholder_map::presentation;
namespace sv = stakeholder_map::presentation::views;

namespace {

// Makes a stakeholder that belongs to no project. It is shared because the panel hands the same
// pointer back through current(), which tests compare by identity.
std::shared_ptr<sd::Stakeholder> make(sd::StakeholderFields fields) {
  return std::make_shared<sd::Stakeholder>(std::move(fields));
}

// Gives 9,790 characters without a single newline, so the height of the label comes from wrapping
// alone.
std::string long_notes() {
  std::string notes;
  for (int i = 0; i < 300; ++i) notes += "Catatan rapat panjang nomor " + std::to_string(i) + ". ";
  return notes;
}

class DetailPanelGui : public sandikar_test::TkTest {
 protected:
  // The panel in a wrapper of fixed width, as the main window holds it.
  sv::DetailPanel& build(std::string_view theme_name = "terang", int height = 760) {
    // With propagation off, the wrapper keeps its 360 pixels and the given height whatever the
    // panel asks for; otherwise it would grow with the content and nothing would need to scroll.
    // The path .wrap is fixed and Tk refuses a second widget of that name, so destroy it before
    // building again in the same test.
    theme_.apply(theme_name);
    tk().call("frame", ".wrap", "-width", 360, "-height", height);
    tk().call("pack", "propagate", ".wrap", 0);
    tk().call("pack", ".wrap", "-side", "left", "-fill", "y");
    auto& panel = sv::DetailPanel::create(
        ".wrap", theme_, [this] { calls_.push_back("edit"); },
        [this] { calls_.push_back("delete"); }, [this] { calls_.push_back("add"); });
    tk().call("pack", panel.path(), "-fill", "both", "-expand", 1);
    pump();
    return panel;
  }

  // Asks winfo for a whole number. Mind the difference between height, the size a widget was
  // given, and reqheight, the size it asks for: the tests compare the two to find clipped text.
  int number(std::string_view what, const std::string& path) {
    return tk().call("winfo", what, path).to_int();
  }

  // Every descendant of `path`, depth first.
  std::vector<std::string> descendants(const std::string& path) {
    std::vector<std::string> all;
    for (const auto& child : tk().call("winfo", "children", path).to_strings()) {
      all.push_back(child);
      const auto below = descendants(child);
      all.insert(all.end(), below.begin(), below.end());
    }
    return all;
  }

  // The label of the panel showing exactly `text`, or "" when none does.
  std::string find_label(const sv::DetailPanel& panel, const std::string& text) {
    for (const auto& widget : descendants(panel.path())) {
      // The class is tested first because a frame has no -text option, and asking for it would be
      // a Tcl error.
      if (tk().call("winfo", "class", widget).str() == "Label" && cget(widget, "-text") == text) {
        return widget;
      }
    }
    return {};
  }
  std::string label_showing(const sv::DetailPanel& panel, const std::string& text) {
    const std::string label = find_label(panel, text);
    // Records the failure but does not end the test, so the caller goes on with an empty path.
    if (label.empty()) ADD_FAILURE() << "no label shows " << text;
    return label;
  }

  bool scrollbar_shown(const sv::DetailPanel& panel) {
    // winfo manager is empty for a widget that no geometry manager holds. The scrollbar widget
    // itself must exist all the time, since the call fails for an unknown path.
    return !tk().call("winfo", "manager", panel.path() + ".vbar").str().empty();
  }

  double view_top(const sv::DetailPanel& panel) {
    // yview gives two fractions, the top and the bottom edge of the visible part; 0.0 for the
    // first means scrolled fully up.
    return tk().call(panel.path() + ".canvas", "yview").to_list().at(0).to_double();
  }

  sp::ThemeManager theme_{tk()};
  // The callbacks append here, so the list shows both which buttons ran and in what order.
  std::vector<std::string> calls_;
};

TEST_F(DetailPanelGui, NewPanelIsEmptyWithFixedCardAndActionBar) {
  auto& panel = build();
  EXPECT_EQ(panel.current(), nullptr);
  const std::string body = panel.path() + ".canvas.body";
  EXPECT_GE(number("height", body + ".card"), sv::H_CARD);
  EXPECT_EQ(number("height", panel.path() + ".actions"), sv::H_ACTIONS);
  const std::string name = label_showing(panel, "Belum ada yang dipilih");
  // The placeholder sits in an ordinary label and is told from a real name by its muted colour.
  EXPECT_EQ(cget(name, "-foreground"), theme_.colors().muted);
  EXPECT_FALSE(scrollbar_shown(panel));
}

TEST_F(DetailPanelGui, ButtonsReadHapusUbahTambahAtTheRightEdgeAndRunTheirCallbacks) {
  auto& panel = build();
  const std::string actions = panel.path() + ".actions";
  std::vector<std::pair<int, std::string>> by_x;
  for (const auto& button : tk().call("winfo", "children", actions).to_strings()) {
    by_x.emplace_back(number("x", button), cget(button + ".text", "-text"));
  }
  // Sorting by x gives the order on screen, whatever order Tk lists the children in.
  std::sort(by_x.begin(), by_x.end());
  ASSERT_EQ(by_x.size(), 3u);
  EXPECT_EQ(by_x[0].second, "Hapus");
  EXPECT_EQ(by_x[1].second, "Ubah");
  EXPECT_EQ(by_x[2].second, "Tambah");
  const auto buttons = tk().call("pack", "slaves", actions).to_strings();  // add, edit, delete
  const std::string add = buttons.at(0);
  // The first button packed is the rightmost one, and its right edge must meet the edge of the
  // bar. The next line checks the gap of 8 pixels between delete and edit.
  EXPECT_EQ(number("x", add) + number("width", add), number("width", actions));
  EXPECT_EQ(number("x", buttons.at(1)) - (number("x", buttons.at(2)) + number("width", buttons.at(2))), 8);
  click(buttons.at(2));
  click(buttons.at(1));
  click(buttons.at(0));
  EXPECT_EQ(calls_, (std::vector<std::string>{"delete", "edit", "add"}));
}

// Every label of the card shows whole, descenders included: none is lower
// than its text needs, and none reaches into the card's border or past it.
TEST_F(DetailPanelGui, CardHoldsItsLabelsWholeInsideItsBorder) {
  stakeholder_map::application::ProjectService service(
      std::make_shared<sandikar_test::FakeProjectRepository>());
  const auto sample = stakeholder_map::application::create_sample_project(service);
  for (const int height : {760, 560}) {
    auto& panel = build("terang", height);
    panel.show(sample->stakeholders.front());
    pump();
    const std::string card = panel.path() + ".canvas.body.card";
    const int border = std::stoi(cget(card, "-highlightthickness"));
    // The border lies inside the widget's height at top and bottom, so the card must be two border
    // widths taller than H_CARD to leave that much room for its content.
    EXPECT_GE(number("height", card), sv::H_CARD + 2 * border);
    for (const auto& widget : descendants(card)) {
      if (tk().call("winfo", "class", widget).str() != "Label") continue;
      EXPECT_GE(number("height", widget), number("reqheight", widget)) << widget;
      // No window it lies in cuts its bottom off; the card's border is no
      // place for text either.
      const int bottom = number("rooty", widget) + number("height", widget);
      // Climbs from the label's parent up to the card, which it must reach because each widget
      // here is a descendant of it. Root coordinates are used because plain y counts from the
      // parent and could not be compared across levels.
      for (std::string holder = tk().call("winfo", "parent", widget).str(); holder != card;
           holder = tk().call("winfo", "parent", holder).str()) {
        EXPECT_LE(bottom, number("rooty", holder) + number("height", holder)) << widget;
      }
      EXPECT_LE(bottom, number("rooty", card) + number("height", card) - border) << widget;
    }
    tk().call("destroy", ".wrap");
  }
}

TEST_F(DetailPanelGui, ShowingStakeholdersChangesValuesNeverTheLayout) {
  auto& panel = build();
  const std::string card = panel.path() + ".canvas.body.card";
  // The positions of the empty panel are the yardstick: the card and the action bar must stay put
  // for a full stakeholder, a sparse one and none.
  const int card_y = number("y", card);
  const int card_height = number("height", card);
  const int actions_y = number("y", panel.path() + ".actions");
  auto many = make({.name = "Dinas Pekerjaan Umum dan Penataan Ruang Provinsi dengan nama yang "
                            "sangat panjang sekali sampai tidak muat di tiga baris kartu ini",
                    .organization = "Pemprov", .role = "Kepala", .influence = 5, .interest = 5,
                    .tags = {"a", "b", "c", "d", "e", "f", "g", "h"},
                    .engagement_plan = std::string(400, 'x')});
  auto few = make({.name = "Sari", .tags = {"air"}});
  panel.show(many);
  pump();
  EXPECT_EQ(panel.current(), many);
  EXPECT_EQ(number("height", card), card_height);
  label_showing(panel, "#f");
  // Eight tags are given. The sixth, #f, has a label and the seventh has none, so surplus tags are
  // dropped and do not add a row.
  EXPECT_EQ(find_label(panel, "#g"), "") << "only six tag slots exist";
  panel.show(few);
  pump();
  EXPECT_EQ(number("height", card), card_height);
  EXPECT_EQ(number("y", card), card_y);
  EXPECT_EQ(number("y", panel.path() + ".actions"), actions_y);
  const std::string tag = label_showing(panel, "#air");
  EXPECT_EQ(cget(tag, "-background"), theme_.colors().surface_alt);
  panel.show(nullptr);
  pump();
  EXPECT_EQ(panel.current(), nullptr);
  // The slot's label outlives its tag: after show(nullptr) the same path still answers, with the
  // text emptied and the background kept.
  EXPECT_EQ(cget(tag, "-text"), "");
  EXPECT_EQ(cget(tag, "-background"), theme_.colors().surface_alt);
}

TEST_F(DetailPanelGui, HostileAndLongTextsShowAsGivenWithoutWideningThePanel) {
  auto& panel = build();
  const int width_before = number("reqwidth", ".");
  // Brackets, dollar sign, brace and backslash are Tcl syntax. Finding a label with exactly this
  // string shows that it travels as one plain value and is neither evaluated nor split.
  const std::string hostile = "[exec rm -rf ~] $env(HOME) {unbalanced \\ 😀";
  const std::string word(500, 'W');
  panel.show(make({.name = hostile, .email = word + "@contoh.id", .notes = word,
                   .engagement_owner = word}));
  pump();
  label_showing(panel, hostile);
  const std::string notes = panel.path() + ".canvas.body.info.notes";
  EXPECT_EQ(cget(notes, "-text"), word);
  // An unbroken word is broken at the wrap length, never wider.
  EXPECT_LE(number("reqwidth", notes), 300 + 10);
  EXPECT_EQ(number("reqwidth", "."), width_before);
  // The body must stay as wide as the canvas, because a wider one would be cut off at the right
  // with only a vertical scrollbar to reach it.
  EXPECT_EQ(number("width", panel.path() + ".canvas.body"),
            number("width", panel.path() + ".canvas"));
}

// Each line ends in a newline, so text appended to the result starts a line of its own: lines(300)
// plus a closing sentence makes 301 lines.
std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Notulen rapat koordinasi, butir " + std::to_string(i) + "\n";
  return text;
}

// A note of a few hundred lines shows whole: the info area grows and the
// panel scrolls down to its last line.
TEST_F(DetailPanelGui, ANoteOfAFewHundredLinesShowsWholeAndScrollsToItsEnd) {
  auto& panel = build();
  const std::string canvas = panel.path() + ".canvas";
  const std::string notes = canvas + ".body.info.notes";
  const std::string note = lines(300) + "Penutup rapat.";
  panel.show(make({.name = "Notulen", .notes = note}));
  ASSERT_TRUE(pump_until([&] { return scrollbar_shown(panel); }));
  pump();
  EXPECT_EQ(cget(notes, "-text"), note);
  const int line_height =
      tk().call("font", "metrics", cget(notes, "-font"), "-linespace").to_int();
  // This is a lower bound, since a line that wraps takes more than one line height.
  EXPECT_GE(number("height", notes), 301 * line_height);
  // Asks for the very end; Tk holds the view back so that the last screenful stays visible, which
  // makes the bottom fraction 1.0.
  tk().call(canvas, "yview", "moveto", 1.0);
  pump();
  // The view's bottom is the body's: the last line is in view.
  EXPECT_EQ(tk().call(canvas, "yview").to_list().at(1).to_double(), 1.0);
  // The fourth value of bbox is the bottom of everything on the canvas. Equal to the height the
  // body asks for, it shows that the scrolled area leaves out nothing.
  EXPECT_EQ(number("reqheight", canvas + ".body"),
            tk().call(canvas, "bbox", "all").to_list().at(3).to_int());
}

// Pasted minutes and runaway texts: X cannot draw a window past 32,767 px
// and ends the program when asked to, so the body never grows that tall.
// A note that would wrap past it shows as many lines as fit below it.
TEST_F(DetailPanelGui, HugeNotesAndContactsStayWithinWhatXCanDraw) {
  auto& panel = build();
  const std::string body = panel.path() + ".canvas.body";
  const std::string notes = body + ".info.notes";
  const std::string paragraph(100000, 'w');
  // The shapes reach the limit in different ways: many short lines, one unbroken word that wraps,
  // and long contact fields. The contacts matter because they share the body's height with the
  // notes.
  const std::vector<sd::StakeholderFields> shapes = {
      {.name = "Tamu Rapat", .notes = lines(2500)},
      {.name = "Notulen", .notes = lines(2000)},
      {.name = "Rapat Tahunan", .notes = lines(3000)},
      {.name = "Paragraf", .notes = paragraph},
      {.name = "Surel", .email = paragraph + "@contoh.id"},
      {.name = "Telepon", .phone = std::string(100000, '8')},
  };
  for (const auto& fields : shapes) {
    panel.show(make(fields));
    pump();
    EXPECT_LT(number("reqheight", body), sv::X_MAX_WINDOW_SIZE) << fields.name;
    EXPECT_LT(number("height", body), sv::X_MAX_WINDOW_SIZE) << fields.name;
    EXPECT_LT(number("reqheight", notes), sv::X_MAX_WINDOW_SIZE) << fields.name;
  }
  const int line_height =
      tk().call("font", "metrics", cget(notes, "-font"), "-linespace").to_int();
  for (const std::string& note : {lines(3000), paragraph}) {
    panel.show(make({.name = "Tamu Rapat", .notes = note}));
    pump();
    const std::string shown = cget(notes, "-text");
    EXPECT_EQ(shown.rfind(note.substr(0, 30), 0), 0u);
    // The ellipsis is three bytes in UTF-8, so the last three bytes are the whole mark. The 30
    // bytes compared before it are plain ASCII.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    // Cut where X's limit is, not before: at most two lines and the
    // spare one short of it.
    EXPECT_GT(number("reqheight", body), sv::X_MAX_WINDOW_SIZE - 3 * line_height);
  }
  // The program is still there: a round trip to the X server answers.
  EXPECT_EQ(tk().call("winfo", "exists", notes).to_int(), 1);
  tk().call("update");
}

TEST_F(DetailPanelGui, ScrollbarComesWithLongNotesAndGoesBackToTheTop) {
  auto& panel = build();
  const std::string canvas = panel.path() + ".canvas";
  const int canvas_height = number("height", canvas);
  const int canvas_width = number("width", canvas);
  const int card_height = number("height", canvas + ".body.card");
  panel.show(make({.name = "Sari", .notes = long_notes()}));
  ASSERT_TRUE(pump_until([&] { return scrollbar_shown(panel); }));
  pump();
  EXPECT_EQ(number("height", canvas), canvas_height);
  // The wrapper cannot widen, so the scrollbar takes its width from the canvas. The height of the
  // canvas and of the card must not change with it.
  EXPECT_EQ(number("width", canvas), canvas_width - number("width", panel.path() + ".vbar"));
  EXPECT_EQ(number("height", canvas + ".body.card"), card_height);
  tk().call(canvas, "yview", "moveto", 0.5);
  // Another long note leaves the view where it is.
  panel.show(make({.name = "Budi", .notes = long_notes() + "!"}));
  pump();
  EXPECT_GT(view_top(panel), 0.0);
  panel.show(make({.name = "Sari", .notes = "Pendek."}));
  // A short note fits, so the scrollbar goes once the new layout is known. The view must return to
  // the top too, or it would stay scrolled with no scrollbar to bring it back.
  ASSERT_TRUE(pump_until([&] { return !scrollbar_shown(panel); }));
  EXPECT_EQ(view_top(panel), 0.0);
}

TEST_F(DetailPanelGui, ScrollbarOnlyWhenTheBodyIsTallerThanTheArea) {
  auto& panel = build();
  const std::string canvas = panel.path() + ".canvas";
  // Counts the pixels of the wrapper that are not canvas. With a body of 500 and 60 around it, a
  // wrapper of 560 fits exactly and one of 559 is a pixel short, which is the boundary tested
  // here.
  const int around = number("height", ".wrap") - number("height", canvas);
  const int body = number("reqheight", canvas + ".body");
  tk().call(".wrap", "configure", "-height", body + around);
  pump();
  // Asserted, because the checks below mean nothing unless canvas and body are exactly equal.
  ASSERT_EQ(number("height", canvas), body);
  EXPECT_FALSE(scrollbar_shown(panel));
  tk().call(".wrap", "configure", "-height", body + around - 1);
  EXPECT_TRUE(pump_until([&] { return scrollbar_shown(panel); }));
}

TEST_F(DetailPanelGui, WheelScrollsOnlyWhileInsideAndOnlyContentThatDoesNotFit) {
  auto& panel = build();
  const std::string canvas = panel.path() + ".canvas";
  // A generated Enter stands in for the pointer. The wheel is bound on the tag all, which reaches
  // every widget in the program, so the binding may last only while the pointer is inside.
  tk().call("event", "generate", canvas, "<Enter>");
  tk().call("event", "generate", canvas, "<MouseWheel>", "-delta", -120);
  pump();
  EXPECT_EQ(view_top(panel), 0.0) << "content that fits never moves";

  panel.show(make({.name = "Sari", .notes = long_notes()}));
  ASSERT_TRUE(pump_until([&] { return scrollbar_shown(panel); }));
  tk().call("event", "generate", canvas, "<MouseWheel>", "-delta", -240);
  pump();
  const double after_wheel = view_top(panel);
  EXPECT_GT(after_wheel, 0.0);
  // X11 reports the wheel as buttons: 5 scrolls down and 4 scrolls up. A negative -delta on
  // MouseWheel means down as well.
  tk().call("event", "generate", canvas, "<Button-5>");
  pump();
  EXPECT_GT(view_top(panel), after_wheel);
  tk().call("event", "generate", canvas, "<Button-4>");
  // One step down and then two up must end above the place where the first wheel turn stopped.
  tk().call("event", "generate", canvas, "<MouseWheel>", "-delta", 120);
  pump();
  EXPECT_LT(view_top(panel), after_wheel);

  // Moving onto the body inside the canvas is no leaving.
  tk().call("event", "generate", canvas, "<Leave>", "-detail", "NotifyInferior");
  EXPECT_FALSE(tk().call("bind", "all", "<MouseWheel>").str().empty());
  // NotifyAncestor is a real departure, so the bindings must go, for the button events as well as
  // for MouseWheel.
  tk().call("event", "generate", canvas, "<Leave>", "-detail", "NotifyAncestor");
  EXPECT_TRUE(tk().call("bind", "all", "<MouseWheel>").str().empty());
  EXPECT_TRUE(tk().call("bind", "all", "<Button-4>").str().empty());
  const double left_at = view_top(panel);
  tk().call("event", "generate", canvas, "<MouseWheel>", "-delta", -120);
  pump();
  EXPECT_EQ(view_top(panel), left_at);
}

TEST_F(DetailPanelGui, DestroyedWhileThePointerIsInsideLeavesNoWheelBinding) {
  auto& panel = build();
  panel.show(make({.name = "Sari", .notes = long_notes()}));
  pump();
  // No Leave follows this Enter, so taking the bindings away is up to the destruction of the panel
  // itself.
  tk().call("event", "generate", panel.path() + ".canvas", "<Enter>");
  ASSERT_FALSE(tk().call("bind", "all", "<MouseWheel>").str().empty());
  // A theme change rebuilds the panel while the pointer is over it.
  tk().call("destroy", ".wrap");
  EXPECT_TRUE(tk().call("bind", "all", "<MouseWheel>").str().empty());
  EXPECT_TRUE(tk().call("bind", "all", "<Button-5>").str().empty());
  auto& rebuilt = build("gelap");
  // A binding left from the first panel would run here against widgets that are gone. The new
  // panel must then take Enter and the wheel as usual.
  tk().call("event", "generate", ".", "<MouseWheel>", "-delta", -120);
  tk().call("event", "generate", rebuilt.path() + ".canvas", "<Enter>");
  tk().call("event", "generate", rebuilt.path() + ".canvas", "<MouseWheel>", "-delta", -120);
  pump();
  EXPECT_EQ(rebuilt.current(), nullptr);
}

// Builds the empty and the filled panel in both themes; with
// SANDIKAR_SHOTS set, saves each as a PNG there to look at.
TEST_F(DetailPanelGui, EmptyAndFilledInBothThemes) {
  const char* folder = std::getenv("SANDIKAR_SHOTS");
  stakeholder_map::application::ProjectService service(
      std::make_shared<sandikar_test::FakeProjectRepository>());
  const auto sample = stakeholder_map::application::create_sample_project(service);
  for (const std::string theme_name : {"terang", "gelap"}) {
    auto& panel = build(theme_name, 800);
    if (folder) screenshot(std::string(folder) + "/detail_empty_" + theme_name + ".png");
    // This is the sample's own entity, not a copy, so the changes last into the second theme;
    // setting the same values again does no harm. Seven tags are one more than the slots.
    auto first = sample->stakeholders.front();
    first->tags = {"kebijakan", "anggaran", "infrastruktur", "prioritas", "daerah", "2025", "lain"};
    first->notes = long_notes().substr(0, 900);
    panel.show(first);
    pump();
    EXPECT_GE(number("height", panel.path() + ".canvas.body.card"), sv::H_CARD);
    if (folder) screenshot(std::string(folder) + "/detail_filled_" + theme_name + ".png");
    tk().call("destroy", ".wrap");
  }
}

}  // namespace

/*
 * Drives the matrix page in a real Tk window and checks what it draws and reports. A test builds
 * the page with make(), hands it stakeholders with show(), finds a bubble's centre through the
 * page's own item map and sends pointer events there. The results are read from the canvas item
 * options, from the widgets inside the hover card and from the list that the select callback
 * fills. The helpers run the event loop after the pointer events they send, so the expectations
 * see settled state. A bubble's position has to be looked up after the show() that drew it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/views.hpp"
#include "support/fake_ports.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::views;
namespace app = stakeholder_map::application;
namespace dom = stakeholder_map::domain;

// Influence comes before interest and both are plain ints, so swapping them compiles and puts the
// stakeholder in the mirrored cell. No id is passed in; tests read it back from the object.
std::shared_ptr<dom::Stakeholder> person(std::string name, int influence, int interest,
                                         std::string role = "", std::string organization = "") {
  return std::make_shared<dom::Stakeholder>(dom::StakeholderFields{
      .name = std::move(name),
      .organization = std::move(organization),
      .role = std::move(role),
      .influence = influence,
      .interest = interest,
  });
}

// Holds canvas coordinates for hits and screen coordinates for card placement; the type does not
// tell the two apart, so the argument position in move() decides.
struct Point {
  int x, y;
};

// The page keeps working with theme_ and service_ of the fixture, and its callback captures the
// fixture itself, so pages must not outlive a test.
class MatrixViewTest : public sandikar_test::TkTest {
 protected:
  // The theme is applied before a page exists, so widgets are built with its colours. The weights
  // let row 0 and column 0 take up the whole 1000x700 window, which gives the canvas a real size.
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "1000x700+0+0");
    tk().call("grid", "columnconfigure", ".", 0, "-weight", 1);
    tk().call("grid", "rowconfigure", ".", 0, "-weight", 1);
  }

  MatrixView& make() {
    // The callback records the stakeholder first and calls the test's hook second, so the report
    // is counted even when the hook destroys the page.
    MatrixView& page = BaseView::create<MatrixView>(".", service_, theme_, [this](const StakeholderPtr& s) {
      selections_.push_back(s);
      if (on_select_) on_select_(s);
    });
    tk().call("grid", page.path(), "-row", 0, "-column", 0, "-sticky", "nsew");
    // Tk reports a width of 1 for a window it has not laid out yet, so anything larger means the
    // canvas has its real size. The pump after it lets the work triggered by that size finish.
    EXPECT_TRUE(pump_until([&] { return tk().call("winfo", "width", page.canvas()).to_int() > 1; }));
    pump();
    return page;
  }

  // The middle of the canvas item drawn for a stakeholder's bubble or names.
  Point centre_of(const MatrixView& page, const MatrixView::HitMap& map, const std::string& id) {
    // The map goes from canvas item to owner id, so finding a stakeholder's item means searching
    // by value; the first match is taken.
    for (const auto& [item, owner] : map) {
      if (owner != id) continue;
      // bbox answers left, top, right, bottom. A box of 100 200 140 240 gives the point 120, 220.
      const auto box = tk().call(page.canvas(), "bbox", item).to_list();
      return {(box[0].to_int() + box[2].to_int()) / 2, (box[1].to_int() + box[3].to_int()) / 2};
    }
    // This failure does not stop the test: the caller goes on with the point 0, 0, and later
    // expectations may fail as a consequence.
    ADD_FAILURE() << "nothing drawn for " << id;
    return {0, 0};
  }
  Point bubble_of(const MatrixView& page, const dom::Stakeholder& s) {
    return centre_of(page, page.bubble_items(), s.id);
  }
  // The two points do different jobs: `at` decides which item is hit, `root` decides where the
  // card is placed. They need not agree, so a test can put the card at a screen corner while
  // hitting a bubble anywhere on the canvas.
  void move(const MatrixView& page, Point at, Point root = {300, 300}) {
    tk().call("event", "generate", page.canvas(), "<Motion>", "-x", at.x, "-y", at.y, "-rootx",
              root.x, "-rooty", root.y);
    pump();
  }
  // Sends no release, since the page selects on the press. It sends no motion either, so a press
  // by itself tests nothing about the hover card.
  void press(const MatrixView& page, Point at) {
    tk().call("event", "generate", page.canvas(), "<Button-1>", "-x", at.x, "-y", at.y);
    pump();
  }
  // Returns Tk's own spelling of the width, such as "2.0", so comparisons are between strings. The
  // fallback text matches no width and makes a missing bubble show up in the failure message.
  std::string outline_width(const MatrixView& page, const dom::Stakeholder& s) {
    for (const auto& [item, owner] : page.bubble_items()) {
      if (owner == s.id) return tk().call(page.canvas(), "itemcget", item, "-width").str();
    }
    return "not drawn";
  }
  // Dereferences the optional card path, so a test must assert page.tooltip() before calling it.
  std::string card_label(const MatrixView& page, const std::string& part) {
    return cget(*page.tooltip() + ".outer.card.body." + part, "-text");
  }

  ThemeManager theme_{tk()};
  app::ProjectService service_{std::make_shared<sandikar_test::FakeProjectRepository>()};
  // Holds one entry per report, including a null pointer for a click that hit nobody.
  std::vector<StakeholderPtr> selections_;
  // Left empty by most tests, hence the check before the call in make().
  std::function<void(const StakeholderPtr&)> on_select_;
};

// ---- layout ------------------------------------------------------------------

TEST_F(MatrixViewTest, HeaderLegendAndCanvasAsBuilt) {
  MatrixView& page = make();
  // The answer is used directly as a widget path, which works because row 0 of the page holds a
  // single widget. A second one in that row would turn it into a list and break the paths built
  // from it.
  const std::string header = tk().call("grid", "slaves", page.path(), "-row", 0).str();
  EXPECT_EQ(cget(header + ".title", "-text"), "Matriks Power/Interest");
  std::vector<std::string> legend;
  // pack lists its widgets in packing order, so this checks the order of the chips as well as
  // their texts.
  for (const auto& chip : tk().call("pack", "slaves", header + ".legend").to_strings()) {
    legend.push_back(cget(chip + ".text", "-text"));
  }
  EXPECT_EQ(legend, (std::vector<std::string>{"Key Player", "Keep Satisfied", "Keep Informed", "Monitor"}));
  const auto buttons = tk().call("pack", "slaves", header + ".actions").to_strings();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(cget(buttons[0] + ".text", "-text"), "Panduan");
  EXPECT_EQ(cget(buttons[1] + ".text", "-text"), "PNG");
  EXPECT_EQ(cget(page.canvas(), "-background"), theme_.colors().surface);
  EXPECT_EQ(page.guide_blocks().size(), 8u);
}

TEST_F(MatrixViewTest, SubtitleWrapsAtTheHeaderWidthButNeverBelow240) {
  MatrixView& page = make();
  const std::string header = tk().call("grid", "slaves", page.path(), "-row", 0).str();
  // With propagation off, the grid stops passing the page's requested size up to the root window,
  // so the widths below follow from the geometry set here and not from the contents.
  tk().call("grid", "propagate", ".", 0);
  tk().call("wm", "geometry", ".", "720x700");
  // The page leaves 32 pixels beside the header: 720 - 32 = 688, the same number the wrap length
  // must have.
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "width", header).to_int() == 720 - 32; }));
  pump();
  EXPECT_EQ(cget(header + ".subtitle", "-wraplength"), "688");
  tk().call("wm", "geometry", ".", "200x700");
  // The header is now narrower than the lower limit, so the wrap length stops following it and
  // stays at 240.
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "width", header).to_int() < 240; }));
  pump();
  EXPECT_EQ(cget(header + ".subtitle", "-wraplength"), "240");
}

// ---- redraws -----------------------------------------------------------------

TEST_F(MatrixViewTest, ShowBeforeTheCanvasHasASizeDrawsOnTheFirstRealSize) {
  // Built without make(), because make() waits for a size; here the page is not managed by any
  // geometry manager yet and its canvas has nothing to draw on.
  MatrixView& page = BaseView::create<MatrixView>(".", service_, theme_);
  const auto ani = person("Ani", 4, 4);
  page.show({ani});
  EXPECT_TRUE(tk().call(page.canvas(), "find", "all").to_list().empty());
  EXPECT_TRUE(page.bubble_items().empty());
  // Managing the page is what gives the canvas its first real size. show() is not called again, so
  // the bubble that appears must come from the list remembered earlier.
  tk().call("grid", page.path(), "-sticky", "nsew");
  ASSERT_TRUE(pump_until([&] { return !page.bubble_items().empty(); }));
  EXPECT_EQ(page.bubble_items().begin()->second, ani->id);
  EXPECT_EQ(page.name_items().size(), 1u);
}

TEST_F(MatrixViewTest, SameSizeTwiceDrawsOnceButEveryShowRedraws) {
  MatrixView& page = make();
  page.show({person("Ani", 2, 2)});
  // A canvas never hands out an item id twice, so the list of ids works as a fingerprint of one
  // drawing: equal lists mean nothing was redrawn, different lists mean the items were made anew.
  const auto first = tk().call(page.canvas(), "find", "all").to_strings();
  const int w = tk().call("winfo", "width", page.canvas()).to_int();
  const int h = tk().call("winfo", "height", page.canvas()).to_int();
  // Repeats the current size by hand. A page that redrew on each <Configure> would produce new ids
  // here.
  tk().call("event", "generate", page.canvas(), "<Configure>", "-width", w, "-height", h);
  pump();
  EXPECT_EQ(tk().call(page.canvas(), "find", "all").to_strings(), first);
  page.show(page.items());
  EXPECT_NE(tk().call(page.canvas(), "find", "all").to_strings(), first);
}

// ---- hits ----------------------------------------------------------------------

TEST_F(MatrixViewTest, NameTextWinsOverBubblesAndTheTopBubbleWinsWithoutNames) {
  MatrixView& page = make();
  // Ten long names in one cell make a names text tall enough to cover the
  // cell's own bubble.
  StakeholderList cell;
  for (int i = 0; i < 10; ++i) {
    cell.push_back(person("Perwakilan Dinas Pekerjaan Umum nomor " + std::to_string(i), 2, 3));
  }
  page.show(cell);
  // The point is the centre of the last member's bubble, yet the first member is expected below:
  // the names text covers that spot and is asked before the bubbles.
  const Point bubble = bubble_of(page, *cell.back());
  press(page, bubble);
  ASSERT_EQ(selections_.size(), 1u);
  EXPECT_EQ(selections_[0], cell.front());  // the names text stands for the first member

  // More than 30 stakeholders: no names, so the bubble on top answers.
  for (int i = 0; i < 21; ++i) cell.push_back(person("Tambahan " + std::to_string(i), 2, 3));
  page.show(cell);
  EXPECT_TRUE(page.name_items().empty());
  press(page, bubble_of(page, *cell.back()));
  EXPECT_EQ(selections_.back(), cell.back());
}

TEST_F(MatrixViewTest, BubbleHitsReachTwoPixelsBeyondTheOutlineAndItsDigit) {
  MatrixView& page = make();
  const auto ani = person("Ani", 1, 5);
  page.show({ani});
  const Point c = bubble_of(page, *ani);
  // Three hits going left from the centre: on the digit, near it, and 18 pixels out. The miss at
  // 24 pixels below puts the edge of the hit area between 18 and 24.
  for (const Point at : {Point{c.x, c.y}, Point{c.x - 4, c.y}, Point{c.x - 18, c.y}}) {
    move(page, at);
    // A fatal assertion is needed here, because card_label() dereferences the card path.
    ASSERT_TRUE(page.tooltip()) << at.x;
    EXPECT_EQ(card_label(page, "name"), "Ani");
  }
  move(page, {c.x - 24, c.y});
  EXPECT_FALSE(page.tooltip());
}

// ---- hover card ----------------------------------------------------------------

TEST_F(MatrixViewTest, CardShowsNameRoleOrganisationAndChipsInTheQuadrantColour) {
  MatrixView& page = make();
  const auto budi = person("Budi", 4, 2, "Kepala Dinas", "Pemkot");
  page.show({budi});
  move(page, bubble_of(page, *budi), {200, 150});
  ASSERT_TRUE(page.tooltip());
  const std::string top = *page.tooltip();
  // Position and size of a toplevel mean little before the window is mapped, so the geometry
  // checks below wait for it.
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", top).to_bool(); }));
  // An override-redirect window gets no frame or title bar from the window manager, and it is not
  // moved by it, so the exact position can be checked.
  EXPECT_TRUE(tk().call("wm", "overrideredirect", top).to_bool());
  EXPECT_EQ(card_label(page, "name"), "Budi");
  EXPECT_EQ(card_label(page, "role"), "Kepala Dinas");
  EXPECT_EQ(card_label(page, "org"), "Pemkot");
  // Influence 4 with interest 2 falls in the quadrant of high influence and low interest. Its
  // colour must reach the card's border, the accent and the chip values.
  const std::string satisfied = "#f59e0b";
  EXPECT_EQ(cget(top, "-background"), satisfied);
  EXPECT_EQ(cget(top + ".outer.card.accent", "-background"), satisfied);
  const auto chips = tk().call("pack", "slaves", top + ".outer.card.body.metrics").to_strings();
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(cget(chips[0] + ".caption", "-text"), "Pengaruh");
  EXPECT_EQ(cget(chips[0] + ".value", "-text"), "4");
  EXPECT_EQ(cget(chips[1] + ".caption", "-text"), "Kepentingan");
  EXPECT_EQ(cget(chips[1] + ".value", "-text"), "2");
  EXPECT_EQ(cget(chips[1] + ".value", "-foreground"), satisfied);
  EXPECT_EQ(cget(chips[0] + ".caption", "-foreground"), "#6c6c8a");
  // Placed 16 pixels right of and below the pointer, at its measured size.
  EXPECT_EQ(tk().call("winfo", "rootx", top).to_int(), 216);
  EXPECT_EQ(tk().call("winfo", "rooty", top).to_int(), 166);
  EXPECT_EQ(tk().call("winfo", "width", top).to_int(), tk().call("winfo", "reqwidth", top).to_int());
}

TEST_F(MatrixViewTest, CardWithoutRoleAndOrganisationHasNameSeparatorAndChips) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3);
  page.show({ani});
  move(page, bubble_of(page, *ani));
  ASSERT_TRUE(page.tooltip());
  // With role and organisation absent, three parts stay packed: the name, the separator line and
  // the chips. Empty labels left in place would raise the count.
  const auto parts = tk().call("pack", "slaves", *page.tooltip() + ".outer.card.body").to_strings();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], *page.tooltip() + ".outer.card.body.line");
}

TEST_F(MatrixViewTest, CardKeepsOnScreenAtTheEdges) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3, "Peran yang cukup panjang untuk kartu");
  page.show({ani});
  const int sw = tk().call("winfo", "screenwidth", ".").to_int();
  const int sh = tk().call("winfo", "screenheight", ".").to_int();
  // Five pixels from the lower right corner there is no room for the usual offset of 16, so the
  // card has to flip to the other side of the pointer.
  move(page, bubble_of(page, *ani), {sw - 5, sh - 5});
  ASSERT_TRUE(page.tooltip());
  const std::string top = *page.tooltip();
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", top).to_bool(); }));
  const int w = tk().call("winfo", "width", top).to_int();
  const int h = tk().call("winfo", "height", top).to_int();
  // After the flip the card's right edge lies 12 pixels left of the pointer. With a screen 1280
  // wide and a card 200 wide that is 1275 - 200 - 12 = 1063.
  EXPECT_EQ(tk().call("winfo", "rootx", top).to_int(), sw - 5 - w - 12);
  EXPECT_EQ(tk().call("winfo", "rooty", top).to_int(), sh - 5 - h - 12);
}

TEST_F(MatrixViewTest, CardFollowsEveryMotionAndAMissHidesIt) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3);
  page.show({ani});
  const Point c = bubble_of(page, *ani);
  move(page, c, {300, 300});
  ASSERT_TRUE(page.tooltip());
  const std::string top = *page.tooltip();
  move(page, {c.x + 1, c.y}, {301, 300});
  // The window may be moved some time after the request, so the new position is waited for: 301 +
  // 16 = 317.
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "rootx", top).to_int() == 317; }));
  EXPECT_EQ(tk().call("winfo", "rooty", top).to_int(), 316);
  // A click and a redraw leave the card alone; a motion without a hit ends it.
  press(page, c);
  page.show(page.items());
  EXPECT_TRUE(page.tooltip());
  move(page, {5, 5});
  EXPECT_FALSE(page.tooltip());
  // The query needs a window that still exists, so a hidden card is withdrawn and not destroyed.
  EXPECT_FALSE(tk().call("winfo", "viewable", top).to_bool());
}

// The card stays only while the pointer is over the canvas of a window in
// view: leaving the canvas (also after a click), an unmapped window or a
// window that loses the focus take it away.
TEST_F(MatrixViewTest, CardGoesWhenThePointerLeavesOrTheWindowIsUnmappedOrUnfocused) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3);
  page.show({ani});
  const Point c = bubble_of(page, *ani);
  struct Ending {
    std::string window, event;
  };
  const Ending endings[] = {
      {page.canvas(), "<Leave>"}, {".", "<FocusOut>"}, {".", "<Unmap>"}};
  for (const Ending& ending : endings) {
    // Each round shows the card anew, since the round before took it away. The press follows
    // because a click must not pin the card.
    move(page, c);
    press(page, c);
    ASSERT_TRUE(page.tooltip()) << ending.event;
    const std::string top = *page.tooltip();
    tk().call("event", "generate", ending.window, ending.event);
    pump();
    EXPECT_FALSE(page.tooltip()) << ending.event;
    EXPECT_FALSE(tk().call("winfo", "ismapped", top).to_bool()) << ending.event;
  }
  // A widget of the window unmapped is not the window unmapped.
  move(page, c);
  tk().call("frame", ".other");
  // By default a widget's binding tags include its toplevel, so this event also reaches bindings
  // made on the root window. The handler must check which window the event is about.
  tk().call("event", "generate", ".other", "<Unmap>");
  pump();
  EXPECT_TRUE(page.tooltip());
}

// A label follows its text, and X ends the program for a window wider than
// it can draw: lines too wide for the screen end with "…" instead.
TEST_F(MatrixViewTest, CardTextsTooWideForTheScreenAreShortened) {
  MatrixView& page = make();
  // Both texts are far wider than any usual screen when drawn in full, while the role is short and
  // must come through unchanged.
  const auto long_one = person(std::string(20'000, 'W'), 4, 4, "Kepala Dinas",
                               "Dinas " + std::string(100'000, 'O'));
  page.show({long_one});
  move(page, bubble_of(page, *long_one), {10, 10});
  ASSERT_TRUE(page.tooltip());
  const std::string top = *page.tooltip();
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", top).to_bool(); }));
  const int screen_w = tk().call("winfo", "screenwidth", ".").to_int();
  EXPECT_LE(tk().call("winfo", "width", top).to_int(), screen_w - 16);
  const std::string name = card_label(page, "name");
  EXPECT_EQ(name.substr(0, 3), "WWW");
  // The ellipsis takes three bytes in UTF-8, so the last three bytes of the string are compared.
  EXPECT_EQ(name.substr(name.size() - 3), "…");
  EXPECT_EQ(card_label(page, "role"), "Kepala Dinas");
  EXPECT_EQ(card_label(page, "org").substr(0, 7), "Dinas O");
}

TEST_F(MatrixViewTest, CardOfTheNextStakeholderDropsTheRoleAndOrganisationBefore) {
  MatrixView& page = make();
  const auto budi = person("Budi", 4, 2, "Kepala Dinas Pekerjaan Umum", "Pemkot"),
             ani = person("Ani", 2, 4);
  page.show({budi, ani});
  // In this corner the card's position is computed from its width and height, so a wrong size
  // shows up as a wrong position.
  const Point corner{tk().call("winfo", "screenwidth", ".").to_int() - 5,
                     tk().call("winfo", "screenheight", ".").to_int() - 5};
  // The order matters: Budi's card has role and organisation, and Ani's card after it must not
  // keep them or the space they took.
  for (const auto& s : {budi, ani}) {
    move(page, bubble_of(page, *s), corner);
    ASSERT_TRUE(page.tooltip());
    const std::string top = *page.tooltip();
    EXPECT_EQ(card_label(page, "name"), s->name);
    // Placed from its computed size before Tk laid it out: Tk's own layout
    // agrees with it, card with role and organisation or without.
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", top).to_bool(); }));
    pump();
    const int w = tk().call("winfo", "width", top).to_int();
    const int h = tk().call("winfo", "height", top).to_int();
    EXPECT_EQ(tk().call("winfo", "rootx", top).to_int(), corner.x - w - 12) << s->name;
    EXPECT_EQ(tk().call("winfo", "rooty", top).to_int(), corner.y - h - 12) << s->name;
  }
  const std::string top = *page.tooltip();
  EXPECT_EQ(tk().call("pack", "slaves", top + ".outer.card.body").to_list().size(), 3u);
  EXPECT_EQ(cget(top, "-background"), "#3b82f6");  // keep informed
}

TEST_F(MatrixViewTest, HostileTextsAreShownAsGivenAndRunNothing) {
  MatrixView& page = make();
  tk().call("set", "::ran", 0);
  // Evaluated as Tcl, this text would set ::ran to 1. It also carries a variable, braces, an
  // emoji, right-to-left letters and a long tail.
  const std::string name = "[set ::ran 1] $::ran {x} 😀 مرحبا " + std::string(80, 'W');
  const auto evil = person(name, 5, 5, "[set ::ran 2]", "\\ \" ;");
  page.show({evil});
  move(page, bubble_of(page, *evil));
  ASSERT_TRUE(page.tooltip());
  EXPECT_EQ(card_label(page, "name"), name);
  EXPECT_EQ(card_label(page, "role"), "[set ::ran 2]");
  EXPECT_EQ(card_label(page, "org"), "\\ \" ;");
  const auto names = page.name_items().begin()->first;
  const std::string drawn = tk().call(page.canvas(), "itemcget", names, "-text").str();
  // The canvas may shorten the name, so a prefix is compared. Thirty bytes end just after the
  // emoji and its space, which avoids cutting a character in half.
  EXPECT_EQ(drawn.substr(0, 30), name.substr(0, 30));
  EXPECT_EQ(tk().call("set", "::ran").str(), "0");
}

// ---- selection -----------------------------------------------------------------

TEST_F(MatrixViewTest, ClickReportsBeforeRedrawingAndOutlinesTheSelection) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3), budi = person("Budi", 1, 1);
  page.show({ani, budi});
  std::string width_during_callback;
  // The hook reads the outline while the click is still being handled. It finds the old width,
  // which shows that the report comes before the redraw.
  on_select_ = [&](const StakeholderPtr&) { width_during_callback = outline_width(page, *ani); };
  press(page, bubble_of(page, *ani));
  ASSERT_EQ(selections_.size(), 1u);
  EXPECT_EQ(selections_[0], ani);
  EXPECT_EQ(width_during_callback, "2.0");
  EXPECT_EQ(outline_width(page, *ani), "4.0");
  EXPECT_EQ(outline_width(page, *budi), "2.0");
  EXPECT_EQ(page.selected_stakeholder(), ani);
  // Again on the same one: reported again, still selected.
  press(page, bubble_of(page, *ani));
  EXPECT_EQ(selections_.size(), 2u);
  EXPECT_EQ(page.selected_stakeholder(), ani);
  // Empty canvas clears it.
  press(page, {5, 5});
  ASSERT_EQ(selections_.size(), 3u);
  EXPECT_EQ(selections_[2], nullptr);
  EXPECT_EQ(page.selected_stakeholder(), nullptr);
}

TEST_F(MatrixViewTest, SelectionIsKeptByIdAcrossShowWithoutReports) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3), budi = person("Budi", 1, 1);
  page.show({ani, budi});
  press(page, bubble_of(page, *ani));
  ASSERT_EQ(selections_.size(), 1u);
  page.show({budi});  // a search that leaves Ani out
  // The lookup goes through the stakeholders now shown, so it gives null while Ani is filtered
  // out. The id itself is remembered, and the selection returns with her below.
  EXPECT_EQ(page.selected_stakeholder(), nullptr);
  EXPECT_EQ(outline_width(page, *budi), "2.0");
  page.show({ani, budi});
  EXPECT_EQ(page.selected_stakeholder(), ani);
  EXPECT_EQ(outline_width(page, *ani), "4.0");
  EXPECT_EQ(selections_.size(), 1u);
}

TEST_F(MatrixViewTest, SelectReportsNothing) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3);
  page.show({ani});
  page.select(ani->id);
  EXPECT_EQ(outline_width(page, *ani), "4.0");
  EXPECT_EQ(page.selected_stakeholder(), ani);
  // An id that matches nobody behaves like no selection: the earlier outline goes back to 2.0 and
  // no error is raised.
  page.select("tidak-ada");
  EXPECT_EQ(outline_width(page, *ani), "2.0");
  EXPECT_EQ(page.selected_stakeholder(), nullptr);
  page.select(std::nullopt);
  EXPECT_EQ(page.selected_stakeholder(), nullptr);
  EXPECT_TRUE(selections_.empty());
}

TEST_F(MatrixViewTest, EmptyMatrixHasNoHits) {
  MatrixView& page = make();
  page.show({});
  // The canvas lists items from bottom to top, so the last one is the message drawn over the empty
  // matrix.
  const auto all = tk().call(page.canvas(), "find", "all").to_list();
  const auto empty_text = all.back();
  EXPECT_EQ(tk().call(page.canvas(), "itemcget", empty_text, "-text").str(),
            "Belum ada stakeholder untuk dipetakan.");
  const auto box = tk().call(page.canvas(), "bbox", empty_text).to_list();
  const Point on_text{(box[0].to_int() + box[2].to_int()) / 2, (box[1].to_int() + box[3].to_int()) / 2};
  move(page, on_text);
  EXPECT_FALSE(page.tooltip());
  // The message is a drawn item without an owner, so a click on it counts as a click on empty
  // canvas and reports null.
  press(page, on_text);
  ASSERT_EQ(selections_.size(), 1u);
  EXPECT_EQ(selections_[0], nullptr);
}

TEST_F(MatrixViewTest, ACallbackThatDestroysThePageEndsTheClickQuietly) {
  MatrixView& page = make();
  const auto ani = person("Ani", 3, 3);
  page.show({ani});
  // Copied up front, because the page is gone by the time the path is checked.
  const std::string path = page.path();
  // An ordinary click redraws after the callback. Here the canvas no longer exists at that point,
  // so the click handling has to stop without touching it.
  on_select_ = [&](const StakeholderPtr&) { tk().call("destroy", path); };
  press(page, bubble_of(page, *ani));
  EXPECT_FALSE(tk().exists(path));
  EXPECT_EQ(selections_.size(), 1u);
}

}  // namespace

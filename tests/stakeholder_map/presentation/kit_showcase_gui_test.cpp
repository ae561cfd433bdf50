// The UI kit's glyph-bearing widgets side by side in both themes: every icon
// as a button, the button kinds with glyph and caption, the statistic cards
// and a page guide. With SANDIKAR_SHOTS naming a folder it also saves a
// screenshot per theme there (kit-terang.png, kit-gelap.png), to look at:
//
//   SANDIKAR_SHOTS=/tmp scripts/with-xvfb build/test/tests/sandikar_gui_tests
//       --gtest_filter='KitShowcase.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
#include "stakeholder_map/presentation/guides.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

// The fixture's fields describe the latest build() only: guide_ is overwritten there, while
// icon_buttons_ is appended to, so the caller clears it first.
class KitShowcase : public sandikar_test::TkTest {
 protected:
  void SetUp() override { tk().call("wm", "geometry", ".", "1180x820+0+0"); }

  // Builds the showcase in `theme` inside a fresh frame; returns the frame.
  std::string build(const char* theme) {
    // The theme is applied before any widget is made, so the frames coloured from `c` and the
    // widgets built with theme_ agree.
    const Palette& c = theme_.apply(theme);
    // The theme name is part of the Tk path, for example ".showcase_terang", so the two builds
    // never ask for the same path.
    const std::string frame = std::string(".showcase_") + theme;
    tk().call("frame", frame, "-background", c.bg);
    tk().call("pack", frame, "-fill", "both", "-expand", 1);
    const std::string icons = frame + ".icons";
    tk().call("frame", icons, "-background", c.bg);
    tk().call("pack", icons, "-anchor", "w", "-padx", 16, "-pady", 12);
    int index = 0;
    for (const auto& [name, character] : GLYPHS) {
      auto& button = IconButton::create(icons, theme_, nullptr, {.glyph = glyph(name, tk()), .kind = "ghost"});
      // The grid is 15 icons wide: index 17 lands in row 17 / 15 = 1, column 17 % 15 = 2.
      tk().call("grid", button.path(), "-row", index / 15, "-column", index % 15, "-padx", 2, "-pady", 2);
      icon_buttons_.push_back(&button);
      ++index;
    }
    const std::string kinds = frame + ".kinds";
    tk().call("frame", kinds, "-background", c.bg);
    tk().call("pack", kinds, "-anchor", "w", "-padx", 16, "-pady", 6);
    const char* rows[][3] = {{"new", "Proyek Baru", "default"}, {"open", "Buka", "default"},
                             {"save", "Simpan", "primary"},     {"delete", "Hapus", "danger"},
                             {"dashboard", "Dasbor", "nav"},    {"help", "Panduan", "ghost"}};
    for (const auto& [icon, text, kind] : rows) {
      auto& button = IconButton::create(kinds, theme_, nullptr, {.glyph = glyph(icon, tk()), .text = text, .kind = kind});
      // The pair pads 0 pixels on the left and 6 on the right, so the first button stays flush
      // with the icons above.
      tk().call("pack", button.path(), "-side", "left", "-padx", tk::list(0, 6));
    }
    const std::string cards = frame + ".cards";
    tk().call("frame", cards, "-background", c.bg);
    tk().call("pack", cards, "-fill", "x", "-padx", 16, "-pady", 12);
    const char* stats[][3] = {{"Total Stakeholder", "10", "di proyek ini"},
                              {"Key Player", "4", "40% dari total"},
                              {"Rata-rata Pengaruh", "3,6", "skala 1-5"},
                              {"Rata-rata Kepentingan", "3,9", "skala 1-5"}};
    int column = 0;
    for (const auto& [title, value, hint] : stats) {
      auto& card = StatCard::create(cards, theme_, title, c.primary);
      card.set_value(value, hint);
      tk().call("grid", card.path(), "-row", 0, "-column", column, "-sticky", "nsew", "-padx", 6);
      // The shared -uniform group keeps the cards equally wide whatever their captions. `column`
      // is raised only here, after the card was gridded with the same number.
      tk().call("grid", "columnconfigure", cards, column++, "-weight", 1, "-uniform", "cards");
    }
    guide_ = dialogs::open_page_guide(frame, theme_,
                                      {.title = "Panduan Dasbor",
                                       .intro = "Ringkasan proyek: jumlah stakeholder per kuadran.",
                                       .blocks = {heading_block("Skala"), SKALA_BLOCK, KUADRAN_BLOCK}});
    // The geometry gives a position without a size, so the guide keeps the size its content asks
    // for.
    tk().call("wm", "geometry", guide_, "+640+300");
    // Widget sizes are settled by the event loop, and the test reads them as soon as build()
    // returns.
    pump();
    return frame;
  }

  // Without SANDIKAR_SHOTS this does nothing, so an ordinary run writes no files.
  void shoot(const char* theme) {
    if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
      pump_for(300);
      screenshot(std::string(folder) + "/kit-" + theme + ".png");
    }
  }

  ThemeManager theme_{tk()};
  std::vector<IconButton*> icon_buttons_;
  std::string guide_;
};

TEST_F(KitShowcase, EveryIconShowsItsGlyphInBothThemes) {
  for (const char* theme : {"terang", "gelap"}) {
    // build() only appends. Uncleared, the second theme would count twice GLYPHS.size() and begin
    // with buttons whose frame is already destroyed.
    icon_buttons_.clear();
    const std::string frame = build(theme);
    ASSERT_EQ(icon_buttons_.size(), GLYPHS.size());
    for (IconButton* button : icon_buttons_) {
      ASSERT_TRUE(button->glyph_label()) << button->path();
      EXPECT_FALSE(cget(*button->glyph_label(), "-text").empty());
      // Tk reports a width of 1 for a window it has not laid out yet, so a larger value shows that
      // the label really got room.
      EXPECT_GT(tk().call("winfo", "width", *button->glyph_label()).to_int(), 1);
    }
    EXPECT_TRUE(tk().exists(guide_));
    shoot(theme);
    // The frame goes before the next theme is built, so that the next showcase has the whole
    // window to itself.
    tk().call("destroy", frame);
    pump();
  }
}

}  // namespace

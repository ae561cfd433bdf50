/*
 * Runs the icon code against a live Tk interpreter and X display, where the unit tests of the same
 * header need neither. The tests build photo images from pixels, logo or file, then read them back
 * through Tk's own image commands. For window icons they also read the sizes the window manager is
 * offered, which shows that the images arrived and were not merely created. Log captures are set
 * up before the call under test, so both the expected messages and the expected silence are
 * checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/icons.hpp"
#include "support/icon_fonts.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/tk_fixture.hpp"
#include "support/x11_icons.hpp"

namespace {

using namespace stakeholder_map::presentation;
using stakeholder_map::utils::LogLevel;

class IconsTest : public sandikar_test::TkTest {
 protected:
  std::string color_at(const std::string& image, int x, int y) {
    // Tk answers with the decimal channels separated by spaces, such as "17 24 39", and leaves out
    // the alpha; clear_at covers that.
    return tk().call(image, "get", x, y).str();
  }
  bool clear_at(const std::string& image, int x, int y) {
    return tk().call(image, "transparency", "get", x, y).to_bool();
  }
  int width(const std::string& image) { return tk().call("image", "width", image).to_int(); }
  int height(const std::string& image) { return tk().call("image", "height", image).to_int(); }

  // What the window manager is offered for the toplevel `path`.
  std::vector<std::pair<long, long>> offered_icon_sizes(const std::string& path) {
    pump();
    // Tk gives the window id as hexadecimal text with a 0x prefix, which stoul accepts in base 16.
    // The properties for the window manager sit on the wrapper window Tk puts around a toplevel,
    // hence the step through wrapper_of.
    const unsigned long toplevel = std::stoul(tk().call("winfo", "id", path).str(), nullptr, 16);
    return sandikar_test::offered_icon_sizes(sandikar_test::wrapper_of(toplevel));
  }

  // A small readable image file at `path` (PNG content, whatever the name).
  void write_png(const std::filesystem::path& path, int side) {
    // Created without a name, so Tk picks a free one and returns it.
    const std::string image = tk().call("image", "create", "photo", "-width", side, "-height", side).str();
    // The second corner of -to is exclusive, so 0 0 side side fills the whole image.
    tk().call(image, "put", "#ff0000", "-to", 0, 0, side, side);
    tk().call(image, "write", path.string(), "-format", "png");
    // Tk keeps a photo until it is deleted by name, and the file is all the test needs.
    tk().call("image", "delete", image);
  }
};

// Linux has neither Windows icon font: Tk lists the stand-in, draws labels
// in it, and nothing about missing icon fonts is logged.
TEST_F(IconsTest, TheStandInIconFontIsFoundAndDrawn) {
  sandikar_test::LogCapture log;
  EXPECT_EQ(icon_font(tk()), "Material Icons");
  EXPECT_EQ(glyph("save", tk()), "\uE161");
  EXPECT_EQ(glyph("theme", tk()), "\uE3AB");
  // "font actual" reports the family Tk really draws with, so this would show a silent
  // substitution.
  EXPECT_EQ(tk().call("font", "actual", tk::list("Material Icons", 12), "-family").str(), "Material Icons");
  EXPECT_TRUE(log.records().empty());
}

TEST_F(IconsTest, WithoutIconFontGlyphsAreEmpty) {
  sandikar_test::LogCapture log;
  // The one family listed is a text font, so the lookup finds none of the icon fonts it knows.
  sandikar_test::InstalledIconFonts none({"DejaVu Sans"});
  EXPECT_EQ(icon_font(tk()), std::nullopt);
  EXPECT_EQ(glyph("save", tk()), "");
  EXPECT_EQ(glyph("theme", tk()), "");
  EXPECT_EQ(log.messages(), std::vector<std::string>{"Font ikon Windows tidak ditemukan; ikon UI dinonaktifkan."});
}

TEST_F(IconsTest, PhotoKeepsColoursAndReducesAlphaToTwoLevels) {
  // Alpha 127 and, further down, 128 are the two sides of the cut: the first pixel becomes fully
  // clear, the second fully opaque with its colour kept.
  const std::string image = _photo_from_rgba(tk(), 2, 1, {{{17, 24, 39, 255}, {225, 29, 72, 127}}});
  EXPECT_EQ(width(image), 2);
  EXPECT_EQ(height(image), 1);
  EXPECT_EQ(color_at(image, 0, 0), "17 24 39");
  EXPECT_FALSE(clear_at(image, 0, 0));
  EXPECT_TRUE(clear_at(image, 1, 0));
  const std::string half = _photo_from_rgba(tk(), 2, 1, {{{17, 24, 39, 255}, {225, 29, 72, 128}}});
  EXPECT_FALSE(clear_at(half, 1, 0));
  EXPECT_EQ(color_at(half, 1, 0), "225 29 72");
}

TEST_F(IconsTest, PhotoRowsTopFirst) {
  // The matrix is indexed by row and then column, while color_at takes x first: (1, 0) is the
  // second pixel of the first row and (0, 1) the first pixel of the second.
  const std::string image = _photo_from_rgba(tk(), 2, 2, {{{1, 2, 3, 255}, {4, 5, 6, 255}},
                                                          {{7, 8, 9, 255}, {10, 11, 12, 0}}});
  EXPECT_EQ(color_at(image, 1, 0), "4 5 6");
  EXPECT_EQ(color_at(image, 0, 1), "7 8 9");
  EXPECT_TRUE(clear_at(image, 1, 1));
}

TEST_F(IconsTest, PhotoRejectsAMatrixOfAnotherSize) {
  // One row of two pixels is refused both for a height of 2 and, below, for a width of 3.
  EXPECT_THROW(_photo_from_rgba(tk(), 2, 2, {{{1, 2, 3, 255}, {4, 5, 6, 255}}}), std::invalid_argument);
  EXPECT_THROW(_photo_from_rgba(tk(), 3, 1, {{{1, 2, 3, 255}, {4, 5, 6, 255}}}), std::invalid_argument);
}

TEST_F(IconsTest, BrandIconIsSixtyFourPixelsUnlessSized) {
  const std::string large = *_build_brand_icon(tk());
  EXPECT_EQ(width(large), 64);
  EXPECT_EQ(height(large), 64);
  // Column 35, row 9 is the first pixel of the top right cell at this size.
  EXPECT_EQ(color_at(large, 35, 9), "225 29 72");
  // The rounded corner leaves columns 0 to 12 of the top row clear, and column 13 is the first
  // opaque one.
  EXPECT_TRUE(clear_at(large, 12, 0));
  EXPECT_FALSE(clear_at(large, 13, 0));

  const std::string small = *_build_brand_icon(tk(), 32);
  int clear = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) clear += clear_at(small, x, y) ? 1 : 0;
  }
  // Each corner loses 7 + 3 + 2 + 1 + 1 + 1 + 1 = 16 pixels over its seven outermost rows, and
  // four corners make 64.
  EXPECT_EQ(clear, 64);
  EXPECT_EQ(color_at(small, 5, 5), "245 158 11");
}

TEST_F(IconsTest, WindowIconIsTheLogoAtTwoSizesWhenNoFileIsShipped) {
  sandikar_test::LogCapture log(LogLevel::DEBUG);
  sandikar_test::TempDir dir;
  // Nothing was put into the temporary folder, so the path names no file. A missing icon is a
  // normal case: even at DEBUG level nothing may be logged.
  const auto images = apply_window_icon(tk(), ".", dir / "resources" / "app.ico");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(width(images[0]), 32);
  EXPECT_EQ(width(images[1]), 64);
  EXPECT_TRUE(log.records().empty());
  const std::vector<std::pair<long, long>> both{{32, 32}, {64, 64}};
  EXPECT_EQ(offered_icon_sizes("."), both);
  // Being the default, the icon also reaches windows made later.
  tk().call("toplevel", ".later");
  EXPECT_EQ(offered_icon_sizes(".later"), both);
}

TEST_F(IconsTest, ReadableCustomFileIsTheOnlyIcon) {
  sandikar_test::LogCapture log(LogLevel::DEBUG);
  sandikar_test::TempDir dir;
  // The content is PNG although the name ends in .ico, so loading must go by content. The odd side
  // of 16 also tells this icon from the logo's 32 and 64.
  write_png(dir / "app.ico", 16);
  const auto images = apply_window_icon(tk(), ".", dir / "app.ico");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(width(images[0]), 16);
  EXPECT_EQ(color_at(images[0], 0, 0), "255 0 0");
  EXPECT_EQ(offered_icon_sizes("."), (std::vector<std::pair<long, long>>{{16, 16}}));
  EXPECT_TRUE(log.records().empty());
}

TEST_F(IconsTest, UnreadableCustomFileWarnsAndFallsBackToTheLogo) {
  sandikar_test::LogCapture log(LogLevel::DEBUG);
  sandikar_test::TempDir dir;
  constexpr char icon_header[] = "\x00\x00\x01\x00 not an image";  // a Windows .ico start
  // The length is passed explicitly because the header starts with zero bytes; sizeof also counts
  // the closing zero, hence the - 1. The temporary stream closes at the end of this statement, so
  // the file is complete before it is loaded.
  std::ofstream(dir / "app.ico", std::ios::binary).write(icon_header, sizeof icon_header - 1);
  const auto images = apply_window_icon(tk(), ".", dir / "app.ico");
  EXPECT_EQ(images.size(), 2u);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].level, LogLevel::WARNING);
  EXPECT_EQ(log.records()[0].message, "Gagal memuat ikon kustom: " + (dir / "app.ico").string());
}

TEST_F(IconsTest, FolderNamedLikeTheIconIsSkippedSilently) {
  sandikar_test::LogCapture log(LogLevel::DEBUG);
  sandikar_test::TempDir dir;
  // The path exists but is no regular file, so it is treated like a missing icon and not like a
  // damaged one: no warning.
  std::filesystem::create_directory(dir / "app.ico");
  EXPECT_EQ(apply_window_icon(tk(), ".", dir / "app.ico").size(), 2u);
  EXPECT_TRUE(log.records().empty());
}

TEST_F(IconsTest, StockIconIsAbsentHereWithADebugLine) {
  sandikar_test::LogCapture log(LogLevel::DEBUG);
  // A missing stock icon is an expected outcome on this system, reported as nullopt and logged no
  // higher than DEBUG.
  EXPECT_EQ(_load_stock_icon(tk()), std::nullopt);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].level, LogLevel::DEBUG);
  EXPECT_EQ(log.records()[0].message,
            "Gagal mengambil ikon bawaan Windows: SHGetStockIconInfo tidak tersedia di sistem ini");
}

TEST_F(IconsTest, RefusedIconLeavesNoImagesAndSaysSo) {
  sandikar_test::LogCapture log;
  sandikar_test::TempDir dir;
  tk().call("frame", ".inner");  // not a toplevel: wm refuses it
  // The empty result tells the caller that no icon was set, although the logo itself could be
  // built.
  EXPECT_TRUE(apply_window_icon(tk(), ".inner", dir / "app.ico").empty());
  EXPECT_EQ(log.messages(), std::vector<std::string>{"iconphoto tidak didukung; ikon jendela dilewati."});
}

}  // namespace

/*
 * Tests the parts of the icon code that need no Tk: choosing an icon font, mapping names to
 * glyphs, and computing pixels. The font tests pass a fake family query into IconFontLookup and
 * count its calls, because the lookup remembers its first answer; a test that needs a fresh choice
 * makes a new lookup. The pixel tests turn a matrix into letters, so that a logo can be compared
 * as a picture. One test asks fontconfig about the really installed font and therefore depends on
 * the machine.
 */
#include "stakeholder_map/presentation/icons.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/log_capture.hpp"

namespace {

using namespace stakeholder_map::presentation;

constexpr const char* NO_ICON_FONT = "Font ikon Windows tidak ditemukan; ikon UI dinonaktifkan.";

// A family query answering `families` (none: Tk failed) and counting calls.
IconFontLookup::FamilyQuery installed(std::optional<std::vector<std::string>> families, int& calls) {
  // The families are copied into the query, but the counter is held by reference, so calls must
  // outlive the returned function.
  return [families, &calls] {
    ++calls;
    return families;
  };
}

TEST(IconFont, PrefersFluentIconsThenMdl2ThenTheStandIn) {
  struct Case {
    std::vector<std::string> installed;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {{"DejaVu Sans", "Material Icons", "Segoe MDL2 Assets", "Segoe Fluent Icons"}, "Segoe Fluent Icons"},
      {{"Material Icons", "Segoe MDL2 Assets"}, "Segoe MDL2 Assets"},
      {{"DejaVu Sans", "Material Icons"}, "Material Icons"},
      {{"segoe mdl2 assets", "material icons"}, std::nullopt},  // names match exactly
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    int calls = 0;
    // A new lookup for each case, since a used one would repeat its first choice.
    IconFontLookup lookup;
    EXPECT_EQ(lookup.icon_font(installed(c.installed, calls)), c.chosen) << c.installed.size();
  }
}

TEST(IconFont, FindingAnyIconFontLogsNothing) {
  for (const char* family : {"Segoe Fluent Icons", "Material Icons"}) {
    sandikar_test::LogCapture log;
    int calls = 0;
    IconFontLookup lookup;
    EXPECT_EQ(lookup.icon_font(installed({{family}}, calls)), family);
    EXPECT_TRUE(log.records().empty()) << family;
  }
}

TEST(IconFont, NoneInstalledLogsOnceAndIsMemoised) {
  sandikar_test::LogCapture log;
  int calls = 0;
  IconFontLookup lookup;
  EXPECT_EQ(lookup.icon_font(installed({{"DejaVu Sans"}}, calls)), std::nullopt);
  // The second query offers a usable font, yet the answer stays empty: finding none is remembered
  // too. The glyph call relies on the same memory, so three calls make one query and one log line.
  EXPECT_EQ(lookup.icon_font(installed({{"Segoe Fluent Icons"}}, calls)), std::nullopt);
  EXPECT_EQ(lookup.glyph("save", installed({{"Segoe Fluent Icons"}}, calls)), "");
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].level, stakeholder_map::utils::LogLevel::INFO);
  EXPECT_EQ(log.records()[0].logger_name, "stakeholder_map.presentation.icons");
  EXPECT_EQ(log.records()[0].message, NO_ICON_FONT);
}

TEST(IconFont, TkFailureCountsAsNoFont) {
  sandikar_test::LogCapture log;
  int calls = 0;
  IconFontLookup lookup;
  // nullopt stands for a failed query, as opposed to an empty list. It is remembered and logged
  // just like having no font, so a later good query is not asked.
  EXPECT_EQ(lookup.icon_font(installed(std::nullopt, calls)), std::nullopt);
  EXPECT_EQ(lookup.icon_font(installed({{"Segoe Fluent Icons"}}, calls)), std::nullopt);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.messages(), std::vector<std::string>{NO_ICON_FONT});
}

TEST(IconFont, OtherErrorsPassAndLeaveTheChoiceOpen) {
  sandikar_test::LogCapture log;
  int calls = 0;
  IconFontLookup lookup;
  // An exception passes through before anything is stored, so the next call asks again. The
  // throwing query does not touch the counter, which is why calls ends at 1.
  EXPECT_THROW(lookup.icon_font([]() -> std::optional<std::vector<std::string>> {
    throw std::runtime_error("boom");
  }),
               std::runtime_error);
  EXPECT_EQ(lookup.icon_font(installed({{"Segoe MDL2 Assets"}}, calls)), "Segoe MDL2 Assets");
  // The preferred font turns up too late: the choice made one line above holds for the life of the
  // lookup.
  EXPECT_EQ(lookup.icon_font(installed({{"Segoe Fluent Icons"}}, calls)), "Segoe MDL2 Assets");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.records().empty());
}

// Each family answers from its own table.
TEST(Glyph, CharactersOfTheChosenIconFont) {
  struct Case {
    const char* name;
    const char* segoe;     // both Windows fonts
    const char* material;  // the stand-in
  };
  const Case cases[] = {
      {"new", "\uE710", "\uE89C"},    {"save", "\uE74E", "\uE161"},   {"search", "\uE721", "\uE8B6"},
      {"theme", "\uE706", "\uE3AB"},  {"sun", "\uE706", "\uE518"},    {"moon", "\uE708", "\uE51C"},
      {"help", "\uE897", "\uE8FD"},   {"question", "\uE897", "\uE8FD"}, {"info", "\uE946", "\uE88F"},
      {"matrix", "\uE8A9", "\uE9B0"}, {"chevron", "\uE76C", "\uE5CC"}, {"close", "\uE8BB", "\uE5CD"},
      {"Save", "", ""},               {"nothing", "", ""},              {"", "", ""},
  };
  for (const char* family : {"Segoe Fluent Icons", "Segoe MDL2 Assets", "Material Icons"}) {
    int calls = 0;
    IconFontLookup lookup;
    const auto fonts = installed({{family}}, calls);
    const bool material = std::string_view(family) == "Material Icons";
    for (const Case& c : cases) {
      // Names match with their exact case, so "Save" gives the same empty text as an unknown name.
      EXPECT_EQ(lookup.glyph(c.name, fonts), material ? c.material : c.segoe) << family << " " << c.name;
    }
    // Fifteen names were looked up through one lookup, and the fonts were queried once.
    EXPECT_EQ(calls, 1) << family;
  }
}

// The one character of a three-byte UTF-8 text, or 0 for anything else.
char32_t code_point(std::string_view utf8) {
  // A three-byte sequence starts with a byte of the form 1110xxxx. The mask also removes the sign
  // extension that occurs where char is signed.
  if (utf8.size() != 3 || (utf8[0] & 0xF0) != 0xE0) return 0;
  // The three bytes carry 4, 6 and 6 bits. For U+E161 they are EE 85 A1: 0xE000 + (0x05 << 6 =
  // 0x140) + 0x21 = 0xE161.
  return (static_cast<char32_t>(utf8[0] & 0x0F) << 12) | (static_cast<char32_t>(utf8[1] & 0x3F) << 6) |
         static_cast<char32_t>(utf8[2] & 0x3F);
}

// The installed stand-in font draws every character of its table: none is a
// blank box.
TEST(Glyph, TheStandInFontHasEveryCharacterOfItsTable) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Material Icons"));
  ASSERT_NE(pattern, nullptr);
  // Fontconfig expects both substitutions on the pattern before it is matched.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Matching returns the closest font even when the family is not installed, so the family name is
  // checked before the character set means anything.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  ASSERT_NE(match, nullptr);
  FcChar8* family = nullptr;
  FcCharSet* charset = nullptr;
  ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
  EXPECT_STREQ(reinterpret_cast<const char*>(family), "Material Icons");
  ASSERT_EQ(FcPatternGetCharSet(match, FC_CHARSET, 0, &charset), FcResultMatch);
  for (const auto& [name, character] : STAND_IN_GLYPHS) {
    EXPECT_TRUE(FcCharSetHasChar(charset, code_point(character))) << name;
  }
  // The family text and the character set belong to the match, so it is released after their last
  // use.
  FcPatternDestroy(match);
}

// Both tables name the same 29 icons in the same order, each one private-use
// character; the Windows table shares three characters between pairs of names.
TEST(Glyph, TablesHoldTheSameTwentyNineNames) {
  for (const GlyphTable* table : {&GLYPHS, &STAND_IN_GLYPHS}) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < table->size(); ++i) {
      const auto& [name, character] = (*table)[i];
      names.insert(name);
      // Comparing by index fixes the order; the size of the set below then rules out a name that
      // occurs twice.
      EXPECT_EQ(name, GLYPHS[i].first);
      const char32_t code = code_point(character);
      EXPECT_TRUE(code >= 0xE000 && code <= 0xF8FF) << name;  // the private use area
    }
    EXPECT_EQ(names.size(), 29u);
  }
  std::set<std::string_view> windows_characters;
  for (const auto& entry : GLYPHS) windows_characters.insert(entry.second);
  // 29 names less the three shared characters. Two of the pairs are theme with sun and help with
  // question.
  EXPECT_EQ(windows_characters.size(), 26u);
}

constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba TILE{17, 24, 39, 255};
constexpr Rgba AMBER{245, 158, 11, 255};  // keep satisfied, top left
constexpr Rgba ROSE{225, 29, 72, 255};    // key player, top right
constexpr Rgba GREEN{16, 185, 129, 255};  // monitor, bottom left
constexpr Rgba BLUE{59, 130, 246, 255};   // keep informed, bottom right

// Turns a pixel into its letter in a picture. A pixel off the palette, such as a blended or half
// transparent one, becomes '?', which stands in no expected picture and so fails the comparison.
char letter(const Rgba& p) {
  if (p == CLEAR) return '.';
  if (p == TILE) return '#';
  if (p == AMBER) return 'S';
  if (p == ROSE) return 'K';
  if (p == GREEN) return 'M';
  if (p == BLUE) return 'I';
  return '?';
}

// One string per row, top row first, so rows[y][x] is the letter of pixel (x, y).
std::vector<std::string> picture(const PixelMatrix& pixels) {
  std::vector<std::string> rows;
  for (const auto& row : pixels) {
    std::string line;
    for (const Rgba& p : row) line += letter(p);
    rows.push_back(line);
  }
  return rows;
}

TEST(Rgb, ParsesHexColourTexts) {
  using RGB = std::array<std::uint8_t, 3>;
  // Two hex digits per channel: 11, 18 and 27 are 17, 24 and 39.
  EXPECT_EQ(_rgb("#111827"), (RGB{17, 24, 39}));
  EXPECT_EQ(_rgb("#f59e0b"), (RGB{245, 158, 11}));
  EXPECT_EQ(_rgb("#F59E0B"), (RGB{245, 158, 11}));
  // Extra leading # signs are dropped, and the next line shows that digits after the sixth are
  // ignored, so an alpha pair has no effect.
  EXPECT_EQ(_rgb("##f59e0b"), (RGB{245, 158, 11}));
  EXPECT_EQ(_rgb("#f59e0bff"), (RGB{245, 158, 11}));
}

TEST(Rgb, RejectsShortOrNonHexTexts) {
  // "#12345g" has the right length but a bad last digit, and "##" has no digits left once its
  // signs are dropped.
  for (const char* bad : {"", "#", "#12345", "#12345g", "##"}) {
    EXPECT_THROW(_rgb(bad), std::invalid_argument) << bad;
  }
}

TEST(InsideRounded, CornerArcCountsAsInside) {
  // The results fit an arc centred at (6.4, 6.4): column 7 is past the centre, so (7, 0) is
  // exactly 6.4 away and counts as inside, while (6, 0) is about 6.41 away and falls outside.
  EXPECT_TRUE(_inside_rounded(7, 0, 32, 6.4));  // exactly on the arc
  EXPECT_FALSE(_inside_rounded(6, 0, 32, 6.4));
  EXPECT_FALSE(_inside_rounded(0, 0, 32, 6.4));
  EXPECT_TRUE(_inside_rounded(0, 7, 32, 6.4));
  EXPECT_TRUE(_inside_rounded(16, 16, 32, 6.4));
  EXPECT_FALSE(_inside_rounded(31, 31, 32, 6.4));
}

TEST(BrandPixels, ThirtyTwoPixelLogoPixelForPixel) {
  // The cells are ten pixels wide, in columns 5 to 14 and 18 to 27, with a gap of three. The
  // border is five pixels on the left and top but four on the right and bottom; the rows follow
  // the same measures.
  const std::vector<std::string> expected{
      ".......##################.......", "...##########################...",
      "..############################..", ".##############################.",
      ".##############################.", ".####SSSSSSSSSS###KKKKKKKKKK###.",
      ".####SSSSSSSSSS###KKKKKKKKKK###.", "#####SSSSSSSSSS###KKKKKKKKKK####",
      "#####SSSSSSSSSS###KKKKKKKKKK####", "#####SSSSSSSSSS###KKKKKKKKKK####",
      "#####SSSSSSSSSS###KKKKKKKKKK####", "#####SSSSSSSSSS###KKKKKKKKKK####",
      "#####SSSSSSSSSS###KKKKKKKKKK####", "#####SSSSSSSSSS###KKKKKKKKKK####",
      "#####SSSSSSSSSS###KKKKKKKKKK####", "################################",
      "################################", "################################",
      "#####MMMMMMMMMM###IIIIIIIIII####", "#####MMMMMMMMMM###IIIIIIIIII####",
      "#####MMMMMMMMMM###IIIIIIIIII####", "#####MMMMMMMMMM###IIIIIIIIII####",
      "#####MMMMMMMMMM###IIIIIIIIII####", "#####MMMMMMMMMM###IIIIIIIIII####",
      "#####MMMMMMMMMM###IIIIIIIIII####", ".####MMMMMMMMMM###IIIIIIIIII###.",
      ".####MMMMMMMMMM###IIIIIIIIII###.", ".####MMMMMMMMMM###IIIIIIIIII###.",
      ".##############################.", "..############################..",
      "...##########################...", ".......##################.......",
  };
  EXPECT_EQ(picture(_brand_pixels(32)), expected);
}

TEST(BrandPixels, SampledPixelsAtThirtyTwo) {
  const auto px = _brand_pixels(32);  // px[y][x]
  EXPECT_EQ(px[0][0], CLEAR);
  EXPECT_EQ(px[16][16], TILE);
  EXPECT_EQ(px[5][4], TILE);
  // Columns 4 and 5 are the two sides of the cell's left edge, and columns 14 and 15 below are
  // those of its right edge.
  EXPECT_EQ(px[5][5], AMBER);
  EXPECT_EQ(px[14][14], AMBER);
  EXPECT_EQ(px[14][15], TILE);
  EXPECT_EQ(px[5][27], ROSE);
  EXPECT_EQ(px[27][5], GREEN);
  EXPECT_EQ(px[27][27], BLUE);
  // Column 24 is the last opaque pixel of the top row and mirrors column 7 on the left, since 31 -
  // 7 = 24.
  EXPECT_EQ(px[0][24].a, 255);
  EXPECT_EQ(px[0][25], CLEAR);
}

// Counts the transparent pixels in each corner quadrant and checks the cell
// bands along the diagonal, for the 64-pixel logo too large to draw inline.
TEST(BrandPixels, SixtyFourPixelLogoLayout) {
  const auto px = _brand_pixels(64);
  ASSERT_EQ(px.size(), 64u);
  int clear[2][2] = {};
  for (int y = 0; y < 64; ++y) {
    ASSERT_EQ(px[y].size(), 64u);
    for (int x = 0; x < 64; ++x) {
      // Integer division picks the quadrant: y = 40, x = 10 counts in clear[1][0]. Whatever is not
      // clear must have full alpha, so the logo has no softened edges.
      if (px[y][x] == CLEAR) ++clear[y / 32][x / 32];
      else EXPECT_EQ(px[y][x].a, 255);
    }
  }
  for (auto& half : clear) {
    for (int count : half) EXPECT_EQ(count, 48);
  }
  const auto rows = picture(px);
  // 9 + 21 + 5 + 21 + 8 = 64, which puts the cells in columns 9 to 29 and 35 to 55.
  EXPECT_EQ(rows[20], std::string(9, '#') + std::string(21, 'S') + std::string(5, '#') + std::string(21, 'K') +
                      std::string(8, '#'));
  EXPECT_EQ(rows[40], std::string(9, '#') + std::string(21, 'M') + std::string(5, '#') + std::string(21, 'I') +
                       std::string(8, '#'));
  // Rows 30-34 are the gap between the cells, rows 56-63 the bottom border.
  for (int band : {30, 34, 56}) EXPECT_EQ(rows[band].substr(9, 47), std::string(47, '#')) << band;
  EXPECT_EQ(rows[9].substr(9, 21), std::string(21, 'S'));
  EXPECT_EQ(rows[55].substr(35, 21), std::string(21, 'I'));
  // Thirteen clear pixels stand at either end of the top row, columns 0 to 12 and 51 to 63.
  EXPECT_EQ(rows[0].find('#'), 13u);
  EXPECT_EQ(rows[0].rfind('#'), 50u);
  EXPECT_EQ(px[9][8], TILE);
  EXPECT_EQ(px[29][29], AMBER);
  EXPECT_EQ(px[29][30], TILE);
  EXPECT_EQ(px[9][35], ROSE);
}

TEST(BgraToRgba, SwapsBlueAndRedAndKeepsAlpha) {
  // Bytes 10, 20, 30 arrive as blue, green, red and leave as 30, 20, 10. The second pixel keeps
  // its colour although its alpha is 0.
  const auto rows = _bgra_to_rgba_rows(2, 1, {10, 20, 30, 255, 40, 50, 60, 0});
  EXPECT_EQ(rows, (PixelMatrix{{{30, 20, 10, 255}, {60, 50, 40, 0}}}));
}

TEST(BgraToRgba, RowsTopFirst) {
  const auto rows = _bgra_to_rgba_rows(1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(rows, (PixelMatrix{{{3, 2, 1, 4}}, {{7, 6, 5, 8}}}));
}

TEST(BgraToRgba, ShortBufferIsAnError) {
  // Two by two pixels at four bytes each need 16 bytes, so 15 is one short.
  EXPECT_THROW(_bgra_to_rgba_rows(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
}

TEST(TwoLevelAlpha, BelowHalfIsClearTheRestOpaque) {
  // 127 becomes 0 and 128 becomes 255. The colour bytes stay as they are even under zero alpha,
  // and the rows follow each other without padding.
  const PixelMatrix pixels{{{17, 24, 39, 255}, {225, 29, 72, 127}}, {{1, 2, 3, 128}, {4, 5, 6, 0}}};
  EXPECT_EQ(_two_level_alpha_block(pixels),
            (std::vector<std::uint8_t>{17, 24, 39, 255, 225, 29, 72, 0, 1, 2, 3, 255, 4, 5, 6, 0}));
}

}  // namespace

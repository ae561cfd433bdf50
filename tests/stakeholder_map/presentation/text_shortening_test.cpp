/*
 * Checks the shortening of text to a budget of characters, without any font: at the end, in the
 * middle, or by lines and characters together. The ellipsis is part of the budget, and characters
 * are counted whole, whatever their length in bytes. Tables of small cases fix the exact cuts, and
 * a last test holds the limits on very long input.
 */
#include "stakeholder_map/presentation/text_shortening.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace stakeholder_map::presentation {
namespace {

using namespace std::string_literals;

struct Case {
  std::string input;
  std::size_t budget;
  std::string expected;
};

// Counts characters where size() would count bytes: an ellipsis is one here but three there.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

TEST(ShortenEnd, KeepsTheBeginningOfWholeCharacters) {
  // Budget 1 leaves room for the ellipsis alone, and budget 0 gives an empty text. Malformed bytes
  // are replaced even when nothing is cut, as the last case shows.
  const std::vector<Case> cases = {
      {"Budi", 4, "Budi"},
      {"Budi", 10, "Budi"},
      {"", 0, ""},
      {"Budi Santoso", 5, "Budi\u2026"},
      {"Budi", 3, "Bu\u2026"},
      {"Budi", 1, "\u2026"},
      {"Budi", 0, ""},
      // Two-, three- and four-byte characters count one each.
      {"\u00E9\u00E9\u00E9\u00E9", 3, "\u00E9\u00E9\u2026"},
      {"\u4E2D\u6587\u5B57\u7B26", 3, "\u4E2D\u6587\u2026"},
      {"\U0001F600\U0001F601\U0001F602", 2, "\U0001F600\u2026"},
      // A NUL is a character like any other.
      {"a\0b\0c"s, 3, "a\0\u2026"s},
      // Malformed bytes become U+FFFD before counting.
      {"ab\xFF\xFE" "cd", 4, "ab\uFFFD\u2026"},
      {"ab\xFF", 5, "ab\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shorten_end(c.input, c.budget), c.expected) << c.input << " / " << c.budget;
  }
}

TEST(ShortenMiddle, KeepsBothEndsAndMostOfTheEnd) {
  // After the ellipsis, a third of the budget, rounded down, goes to the beginning and the rest to
  // the end. For 24 that is 23 left, so 7 and 16; for 2 it is 0 and 1.
  const std::vector<Case> cases = {
      {"/home/budi/proyek.smap.json", 27, "/home/budi/proyek.smap.json"},
      {"/home/budi/sangat/panjang/proyek.smap.json", 24, "/home/b\u2026proyek.smap.json"},
      {"abcdefghij", 7, "ab\u2026ghij"},
      {"abcdefghij", 2, "\u2026j"},
      {"abcdefghij", 1, "\u2026"},
      {"abcdefghij", 0, ""},
      {"\u00E9\u00E9\u00E9\U0001F600\U0001F600\U0001F600\U0001F600", 5,
       "\u00E9\u2026\U0001F600\U0001F600\U0001F600"},
      {"a\xC3" "bcdefgh\xE2\x82", 4, "a\u2026\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shorten_middle(c.input, c.budget), c.expected) << c.input << " / " << c.budget;
  }
}

struct LinesCase {
  std::string input;
  std::size_t max_lines;
  std::size_t max_characters;
  std::string expected;
};

TEST(ShortenLines, BoundsLinesAndCharacters) {
  // A final line break does not start another line, so three lines with one still fit a limit of
  // 3. With both limits at work there is a single ellipsis: "satu\ndua…" has 9 characters, so a
  // budget of 8 gives "satu\ndu…".
  const std::vector<LinesCase> cases = {
      {"satu\ndua\ntiga", 3, 100, "satu\ndua\ntiga"},
      {"satu\ndua\ntiga\n", 3, 100, "satu\ndua\ntiga\n"},
      {"satu\ndua\ntiga", 2, 100, "satu\ndua\u2026"},
      {"satu\ndua\ntiga", 1, 100, "satu\u2026"},
      {"satu\ndua\ntiga", 0, 100, "\u2026"},
      {"", 0, 100, ""},
      {"satu\n\n\ntiga", 2, 100, "satu\n\u2026"},
      // The character budget holds with the ellipsis, however lines were cut.
      {"satu\ndua\ntiga", 2, 9, "satu\ndua\u2026"},
      {"satu\ndua\ntiga", 2, 8, "satu\ndu\u2026"},
      {"satu dua tiga", 5, 6, "satu \u2026"},
      {"satu\ndua", 1, 0, ""},
      {"\u00E9\u00E9\n\u00E9\u00E9", 1, 2, "\u00E9\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shorten_lines(c.input, c.max_lines, c.max_characters), c.expected)
        << c.input << " / " << c.max_lines << " / " << c.max_characters;
  }
}

TEST(ShortenLines, BoundsHugeTexts) {
  std::string minutes;
  for (int i = 0; i < 2500; ++i) minutes += "Rapat koordinasi ke-" + std::to_string(i) + "\n";
  const std::string shown = shorten_lines(minutes, 20, 2000);
  // Twenty lines have 19 breaks between them. The first twenty come to about 450 characters, so
  // here the line limit cuts and not the budget of 2000.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 19);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");

  // A single line, so only the character budget can cut it, and the result must use that budget in
  // full.
  const std::string paragraph(100000, 'x');
  EXPECT_EQ(characters(shorten_lines(paragraph, 20, 2000)), 2000u);
  EXPECT_EQ(characters(shorten_end(paragraph, 300)), 300u);
  EXPECT_EQ(characters(shorten_middle(paragraph, 300)), 300u);
}

}  // namespace
}  // namespace stakeholder_map::presentation

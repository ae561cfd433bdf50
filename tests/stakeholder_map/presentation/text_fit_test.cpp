#include "stakeholder_map/presentation/text_fit.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stakeholder_map::presentation {
namespace {

using Lines = std::vector<std::string>;

// Ten pixels a character, "W" twenty: enough to tell where a line breaks.
int measure(std::string_view text) {
  // Steps by whole UTF-8 characters, so an accented letter or an emoji counts 10 like a plain
  // letter. The view need not end in a NUL, hence the comparison with its end.
  int width = 0;
  for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
    width += *at == 'W' ? 20 : 10;
  }
  return width;
}

struct WidthCase {
  std::string text;
  int width;
  std::string expected;
};

TEST(FitWidth, KeepsWhatFitsAndEndsACutWithAnEllipsis) {
  // The ellipsis counts towards the width: at 69 "Monito…" would need 70, so "Monit…" with 60 is
  // kept. Width 5 still gives the ellipsis, although it measures 10. A malformed byte becomes
  // U+FFFD.
  const std::vector<WidthCase> cases = {
      {"Monitor", 70, "Monitor"},
      {"Monitor", 200, "Monitor"},
      {"Monitor", 69, "Monit\u2026"},
      {"WWWW", 50, "WW\u2026"},
      {"Keep Satisfied", 60, "Keep \u2026"},
      {"\u00c9tat \U0001F600x", 40, "\u00c9ta\u2026"},
      {"Budi", 5, "\u2026"},
      {"", 0, ""},
      {std::string(100000, 'x'), 30, "xx\u2026"},
      {"ab\xff" "cd", 50, "ab\xef\xbf\xbd" "cd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_width(c.text, c.width, measure), c.expected) << c.text.substr(0, 20) << " " << c.width;
  }
}

struct LinesCase {
  std::string text;
  int width;
  std::size_t max_lines;
  Lines expected;
};

TEST(FitLines, WrapsAtBlanksAndEndsLeftOverTextWithAnEllipsis) {
  // Blanks and line breaks shrink to one blank when text wraps, but text that fits on one line
  // keeps its blanks. The last line is cut by character: "tiga emp…" fills exactly 90.
  const std::vector<LinesCase> cases = {
      {"Proyek Jalan Tol", 200, 3, {"Proyek Jalan Tol"}},
      {"Proyek Jalan Tol", 120, 3, {"Proyek Jalan", "Tol"}},
      {"Proyek  Jalan\nTol\tBaru", 120, 3, {"Proyek Jalan", "Tol Baru"}},
      {"satu dua tiga empat lima", 90, 2, {"satu dua", "tiga emp\u2026"}},
      {"abcdefghijkl", 50, 2, {"abcde", "fghi\u2026"}},
      {"abcdefghij", 50, 2, {"abcde", "fghij"}},
      {std::string(100000, 'y'), 30, 3, {"yyy", "yyy", "yy\u2026"}},
      {" [a] b ", 100, 3, {" [a] b "}},
      {"kata", 100, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_lines(c.text, c.width, c.max_lines, measure), c.expected)
        << c.text.substr(0, 30) << " " << c.width;
  }
}

struct NamesCase {
  std::vector<std::string> names;
  int width;
  std::size_t max_lines;
  Lines expected;
};

TEST(FitNameList, ListsTheNamesThatFitThenCountsTheRest) {
  // The count must fit too. At 200 in one line, "Ani … dan 4 lainnya" takes 190, while adding Budi
  // would take 250. An overlong name is shortened and keeps its comma, 18 letters and two signs
  // making 200.
  const std::vector<NamesCase> cases = {
      {{"Ani", "Budi", "Citra"}, 300, 2, {"Ani, Budi, Citra"}},
      {{"Ani", "Budi", "Citra"}, 100, 2, {"Ani, Budi,", "Citra"}},
      {{"Ani", "Budi", "Citra", "Dodi", "Eka"}, 200, 1, {"Ani \u2026 dan 4 lainnya"}},
      {{"Ani", "Budi", "Citra", "Dodi", "Eka"}, 120, 2, {"Ani \u2026 dan 4", "lainnya"}},
      {{"Ani", "Budi", "Citra", "Dodi", "Eka", "Fajar", "Gita"},
       170,
       2,
       {"Ani, Budi, Citra", "\u2026 dan 4 lainnya"}},
      {{"Ani", "?", "Citra"}, 300, 1, {"Ani, ?, Citra"}},
      {{std::string(100000, 'z'), "Budi"}, 200, 2, {"zzzzzzzzzzzzzzzzzz\u2026,", "Budi"}},
      {{std::string(100000, 'z'), "Budi", "Citra"}, 200, 1, {"\u2026 dan 3 lainnya"}},
      {{}, 200, 2, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_name_list(c.names, c.width, c.max_lines, measure), c.expected) << c.width;
  }
}

TEST(FitNameList, ThousandsOfNamesStayWithinTheLinesAndCountTheRest) {
  std::vector<std::string> names;
  for (int i = 0; i < 3333; ++i) names.push_back("Pemangku " + std::to_string(i));
  const Lines lines = fit_name_list(names, 400, 3, measure);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& line : lines) EXPECT_LE(measure(line), 400) << line;
  EXPECT_EQ(lines[0], "Pemangku 0, Pemangku 1, Pemangku 2,");
  const std::string last = lines.back();
  // The count is searched from the end of the last line. Without this check, substr() would throw
  // if it were missing.
  const std::string::size_type dan = last.rfind("\u2026 dan ");
  ASSERT_NE(dan, std::string::npos) << last;
  // Every name is either shown or counted.
  int shown = 0;
  // The word occurs once in each name, so its occurrences count the names shown. Seven shown would
  // require a count of 3326.
  for (const auto& line : lines) {
    for (std::size_t at = line.find("Pemangku"); at != std::string::npos;
         at = line.find("Pemangku", at + 1)) {
      ++shown;
    }
  }
  EXPECT_EQ(last.substr(dan), "\u2026 dan " + std::to_string(3333 - shown) + " lainnya");
}

// No break follows the last line, and no lines give an empty text.
TEST(JoinedLines, PutsALineBreakBetweenLines) {
  EXPECT_EQ(joined_lines({"a", "b c", "d"}), "a\nb c\nd");
  EXPECT_EQ(joined_lines({}), "");
}

}  // namespace
}  // namespace stakeholder_map::presentation

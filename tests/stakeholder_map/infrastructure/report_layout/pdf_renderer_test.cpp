#include "stakeholder_map/infrastructure/report_layout/pdf_renderer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/report_pages.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace layout = stakeholder_map::infrastructure::report_layout;

// A word of a PDF page as pdftotext places it.
struct PlacedWord {
  double x_min = 0;
  std::string text;
};

// The words of the one line drawn at (x, 100) on an A4 page.
std::vector<PlacedWord> words_of_line(const std::vector<layout::TextRun>& runs, double x) {
  layout::TextItem line;
  line.x = x;
  line.baseline = 100;
  line.size = 10;
  line.runs = runs;
  layout::DisplayList list{.page_width = 595, .page_height = 842, .pages = {}};
  list.pages.push_back({{line}});
  sandikar_test::TempDir folder;
  const auto file = folder / "line.pdf";
  std::ofstream(file, std::ios::binary) << layout::render_pdf(list, {"t", "a"});
  const std::string boxes = sandikar_test::run_tool({"pdftotext", "-bbox", file.string(), "-"});
  std::vector<PlacedWord> words;
  const std::regex word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
    words.push_back({std::stod((*it)[1]), (*it)[2]});
  }
  return words;
}

bool is_ascii(const std::string& text) {
  for (const unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// A wrapped line of a paragraph may start with right-to-left words; it still
// reads from the left like every other line of the paragraph, its
// left-to-right words after them rather than moved to its far end.
TEST(PdfRenderer, EveryLineKeepsTheLeftToRightBase) {
  const std::vector<std::vector<layout::TextRun>> lines{
      {{"שלום עולם then Latin words", layout::FontWeight::regular}},
      {{"مرحبا بكم", layout::FontWeight::bold}, {" then Latin words", layout::FontWeight::regular}},
  };
  for (const auto& runs : lines) {
    const auto words = words_of_line(runs, 72);
    ASSERT_GE(words.size(), 5u) << runs.front().text;
    double then_x = -1, leftmost = 1e9, right_to_left_end = 0;
    for (const PlacedWord& w : words) {
      if (w.text == "then") then_x = w.x_min;
      if (!is_ascii(w.text)) right_to_left_end = std::max(right_to_left_end, w.x_min);
      leftmost = std::min(leftmost, w.x_min);
    }
    ASSERT_GE(then_x, 0) << runs.front().text;
    EXPECT_LT(right_to_left_end, then_x) << runs.front().text;
    EXPECT_NEAR(leftmost, 72, 1) << runs.front().text;
  }
}

}  // namespace

#pragma once

// Helpers for tests that read the report layout's display lists and the
// PDF files made from them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/display_list.hpp"
#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace sandikar_test {

namespace layout = stakeholder_map::infrastructure::report_layout;

// Every character half as wide as the text is high, in either weight: at
// 10 pt a character is 5 pt wide, so widths are easy to work out.
class HalfEmMetrics final : public layout::TextMetrics {
 public:
  double line_width(const std::vector<layout::TextRun>& runs) override {
    double width = 0;
    for (const layout::TextRun& run : runs) {
      for (const char byte : run.text) {
        if ((byte & 0xC0) != 0x80) width += 0.5;  // each first byte of a UTF-8 character
      }
    }
    return width;
  }
  layout::CharacterWidth character_width(char32_t, layout::FontWeight) override { return {{0.5, 0.5}, 0}; }
};

// The items of one kind on a page, in drawing order.
template <typename Item>
std::vector<const Item*> items_of(const layout::Page& page) {
  std::vector<const Item*> found;
  for (const layout::DisplayItem& item : page.items) {
    if (const auto* wanted = std::get_if<Item>(&item)) found.push_back(wanted);
  }
  return found;
}

// `text` `count` times over.
std::string repeated(const std::string& text, int count);

// The texts of the page, one line each, in drawing order.
std::vector<std::string> page_lines(const layout::Page& page);

// The text item whose line reads exactly `text`, or null.
const layout::TextItem* find_text(const layout::Page& page, const std::string& text);

// A PNG of the given size in pixels, one flat colour.
std::vector<std::uint8_t> flat_png(int width, int height);

// Standard output of a program run with these arguments (no shell);
// fails the test when it cannot be run or exits with an error.
std::string run_tool(const std::vector<std::string>& arguments);

}  // namespace sandikar_test

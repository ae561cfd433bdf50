#pragma once

// What the flow layout produces and a back end draws: pages of positioned
// items, in drawing order. Coordinates are points from the top-left corner
// of the page, y growing downwards.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// One line of text starting at (x, baseline); `width` is its measured
// advance, so the line ends at x + width.
struct TextItem {
  double x = 0;
  double baseline = 0;
  double width = 0;
  double size = 0;
  Color color;
  std::vector<TextRun> runs;

  // The line's characters, all runs together.
  std::string text() const {
    std::string joined;
    for (const TextRun& run : runs) joined += run.text;
    return joined;
  }
};

struct RectItem {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Color fill;
};

struct LineItem {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  double line_width = 0;
  Color color;
};

struct ImageItem {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> png;
};

using DisplayItem = std::variant<TextItem, RectItem, LineItem, ImageItem>;

struct Page {
  std::vector<DisplayItem> items;
};

struct DisplayList {
  double page_width = 0;
  double page_height = 0;
  std::vector<Page> pages;
};

}  // namespace stakeholder_map::infrastructure::report_layout

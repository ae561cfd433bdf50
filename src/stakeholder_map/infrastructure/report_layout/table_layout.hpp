#pragma once

// Tables prepared for the flow: the style commands resolved per cell, the
// cells' paragraphs broken into lines, row heights known. The flow then
// only decides which rows go on which page and asks for the drawing.

#include <optional>
#include <utility>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/display_list.hpp"
#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"
#include "stakeholder_map/infrastructure/report_layout/story.hpp"
#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// What the style commands made of one cell.
struct CellLook {
  std::optional<Color> background;
  Color text_color = kBlack;  // of plain-text cells
  VerticalAlignment alignment = VerticalAlignment::bottom;
  double left_padding = 6;
  double right_padding = 6;
  double top_padding = 3;
  double bottom_padding = 3;
};

struct LaidCell {
  std::vector<TextLine> lines;
  ParagraphStyle style;  // size, leading, colour and alignment of the lines
  CellLook look;

  double content_height() const { return static_cast<double>(lines.size()) * style.leading; }
};

// A row, or a piece of a row split across pages (`piece` set: its cells
// are set from the top).
struct LaidRow {
  int index = 0;  // the row's number in its table
  std::vector<LaidCell> cells;
  bool piece = false;

  double height() const;
};

// One grid command with its range resolved.
struct GridRule {
  int first_column = 0;
  int last_column = 0;
  int first_row = 0;
  int last_row = 0;
  double line_width = 0;
  Color color;
};

struct LaidTable {
  std::vector<double> column_widths;
  std::vector<LaidRow> rows;
  int repeat_rows = 0;
  std::vector<GridRule> grid;
};

LaidTable lay_out_table(const Table& table, TextMetrics& metrics);

// The row cut so that the first piece is at most `height` high: every cell
// keeps the lines that fit, the rest go to the second piece. None when not
// one line fits, unless `at_least_one_line`, which puts one line in the
// first piece whatever its height (the top of an empty page must take
// something).
std::optional<std::pair<LaidRow, LaidRow>> split_row(const LaidRow& row, double height, bool at_least_one_line);

// Draws rows one under another from (x, top): backgrounds, then text, then
// the grid over the rows drawn. Returns the height drawn.
double draw_rows(Page& page, const LaidTable& table, const std::vector<const LaidRow*>& rows, double x, double top);

}  // namespace stakeholder_map::infrastructure::report_layout

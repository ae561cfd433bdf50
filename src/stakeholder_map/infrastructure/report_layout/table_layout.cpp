/*
 * Turns a table into measured rows and draws them. lay_out_table first folds the style commands
 * into one look per cell, then breaks each cell's text to the width its padding leaves; the looks
 * must be final by then, since padding decides both line breaks and row height. split_row cuts a
 * laid row in two at a page break, and draw_rows sets the rows or pieces it is given one under
 * another. Grid rules stay apart from the looks, because their lines depend on which rows are
 * drawn together.
 */
#include "stakeholder_map/infrastructure/report_layout/table_layout.hpp"

#include <algorithm>
#include <cmath>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// Rounding noise in sums of leadings must not cost a line.
constexpr double kTolerance = 1e-6;

// Joins the lambdas into one visitor; a command type that no lambda accepts fails to compile.
template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};

// A CellRange made absolute and clamped to the table; empty when the table
// has no such cells.
struct Bounds {
  int first_column = 0;
  int last_column = -1;
  int first_row = 0;
  int last_row = -1;

  Bounds(const CellRange& range, int columns, int rows)
      : first_column(absolute(range.first_column, columns)),
        last_column(absolute(range.last_column, columns)),
        first_row(absolute(range.first_row, rows)),
        last_row(absolute(range.last_row, rows)) {
    // Each end is clamped on its outer side only, so a range outside the table stays empty: in a
    // table of 5 rows, rows 7 to 9 become 7 to 4, and the loops do not run.
    first_column = std::max(first_column, 0);
    first_row = std::max(first_row, 0);
    last_column = std::min(last_column, columns - 1);
    last_row = std::min(last_row, rows - 1);
  }

  template <typename Visit>
  void for_each_cell(Visit visit) const {
    for (int row = first_row; row <= last_row; ++row) {
      for (int column = first_column; column <= last_column; ++column) visit(column, row);
    }
  }

 private:
  // Of 5 columns, -1 gives 4 and -5 gives 0; -7 gives -2, which the constructor then clamps.
  static int absolute(int index, int count) { return index < 0 ? count + index : index; }
};

using Looks = std::vector<std::vector<CellLook>>;

void apply_padding(CellLook& look, Side side, double points) {
  switch (side) {
    case Side::left: look.left_padding = points; break;
    case Side::right: look.right_padding = points; break;
    case Side::top: look.top_padding = points; break;
    case Side::bottom: look.bottom_padding = points; break;
  }
}

// Applies the commands in order; grid commands are collected instead.
Looks resolve_looks(const Table& table, std::vector<GridRule>& grid) {
  const int columns = static_cast<int>(table.column_widths.size());
  const int rows = static_cast<int>(table.rows.size());
  // Every row gets a look for each column, even when it has fewer cells, so clamped bounds are
  // always valid indices here.
  Looks looks(table.rows.size(), std::vector<CellLook>(table.column_widths.size()));
  for (const TableCommand& command : table.commands) {
    std::visit(Overloaded{
                   [&](const table_style::Background& c) {
                     Bounds(c.cells, columns, rows).for_each_cell([&](int x, int y) { looks[y][x].background = c.color; });
                   },
                   [&](const table_style::TextColor& c) {
                     Bounds(c.cells, columns, rows).for_each_cell([&](int x, int y) { looks[y][x].text_color = c.color; });
                   },
                   [&](const table_style::RowBackgrounds& c) {
                     // Without colours the remainder below would divide by zero.
                     if (c.colors.empty()) return;
                     const Bounds bounds(c.cells, columns, rows);
                     bounds.for_each_cell([&](int x, int y) {
                       // Counted from the first row of the clamped range: with two colours from
                       // row 1 on, rows 1, 2 and 3 take colours 0, 1 and 0.
                       looks[y][x].background = c.colors[static_cast<std::size_t>(y - bounds.first_row) % c.colors.size()];
                     });
                   },
                   [&](const table_style::Valign& c) {
                     Bounds(c.cells, columns, rows).for_each_cell([&](int x, int y) { looks[y][x].alignment = c.alignment; });
                   },
                   [&](const table_style::Padding& c) {
                     Bounds(c.cells, columns, rows).for_each_cell([&](int x, int y) { apply_padding(looks[y][x], c.side, c.points); });
                   },
                   [&](const table_style::Grid& c) {
                     const Bounds bounds(c.cells, columns, rows);
                     // An empty range must not reach draw_grid, which uses the rule's columns as
                     // indices without a test.
                     if (bounds.first_column > bounds.last_column || bounds.first_row > bounds.last_row) return;
                     grid.push_back({bounds.first_column, bounds.last_column, bounds.first_row, bounds.last_row,
                                     c.line_width, c.color});
                   },
               },
               command);
  }
  return looks;
}

LaidCell lay_out_cell(const Cell& cell, const CellLook& look, double column_width, TextMetrics& metrics) {
  // A column of 100 with the default paddings of 6 leaves 88 for the text.
  const double width = column_width - look.left_padding - look.right_padding;
  if (const auto* paragraph = std::get_if<Paragraph>(&cell)) {
    return {break_lines(paragraph->runs, paragraph->style.size, width, metrics), paragraph->style, look};
  }
  ParagraphStyle style = default_cell_style();
  style.color = look.text_color;
  // Plain text does not pass through the mark-up parser, so its encoding is put right here before
  // it is measured.
  const std::vector<TextRun> runs{{domain::make_valid_utf8(std::get<PlainText>(cell).text), FontWeight::regular}};
  return {break_lines(runs, style.size, width, metrics), style, look};
}

double cell_height(const LaidCell& cell) {
  return cell.content_height() + cell.look.top_padding + cell.look.bottom_padding;
}

// Where the cell's first line begins, below the row's top.
double content_offset(const LaidCell& cell, double row_height, bool piece) {
  // The height the row leaves over for this cell. In a row of 40, a cell of 18 leaves 22, so
  // middle alignment begins 11 below the top padding. A piece ignores the alignment.
  const double free = row_height - cell_height(cell);
  if (piece) return cell.look.top_padding;
  switch (cell.look.alignment) {
    case VerticalAlignment::top: return cell.look.top_padding;
    case VerticalAlignment::middle: return cell.look.top_padding + free / 2;
    case VerticalAlignment::bottom: break;
  }
  return cell.look.top_padding + free;
}

std::vector<double> column_edges(const LaidTable& table, double x) {
  // Holds one edge more than there are columns: widths 50 and 70 from x = 10 give 10, 60 and 130,
  // so edges[column + 1] is a column's right side.
  std::vector<double> edges{x};
  for (const double width : table.column_widths) edges.push_back(edges.back() + width);
  return edges;
}

void draw_backgrounds(Page& page, const LaidRow& row, const std::vector<double>& edges, double top, double height) {
  std::size_t column = 0;
  while (column < row.cells.size()) {
    // Neighbours with the same fill share one rectangle, which leaves no seam between them. Cells
    // without a fill compare equal too and are passed over together.
    const std::optional<Color> fill = row.cells[column].look.background;
    std::size_t end = column + 1;
    while (end < row.cells.size() && row.cells[end].look.background == fill) ++end;
    if (fill) page.items.emplace_back(RectItem{edges[column], top, edges[end] - edges[column], height, *fill});
    column = end;
  }
}

void draw_cells(Page& page, const LaidRow& row, const std::vector<double>& edges, double top, double height) {
  for (std::size_t column = 0; column < row.cells.size(); ++column) {
    const LaidCell& cell = row.cells[column];
    const double left = edges[column] + cell.look.left_padding;
    const double width = edges[column + 1] - cell.look.right_padding - left;
    draw_lines(page, cell.lines, cell.style, left, top + content_offset(cell, height, row.piece), width);
  }
}

void add_line(Page& page, double x1, double y1, double x2, double y2, const GridRule& rule) {
  page.items.emplace_back(LineItem{x1, y1, x2, y2, rule.line_width, rule.color});
}

// The rule's lines over the drawn rows it covers: a line above each of them
// and below the last, and the column lines from the first to the last.
void draw_grid(Page& page, const GridRule& rule, const std::vector<const LaidRow*>& rows,
               const std::vector<double>& tops, const std::vector<double>& edges) {
  const double left = edges[rule.first_column];
  const double right = edges[rule.last_column + 1];
  std::optional<double> first_top;
  double last_bottom = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows are matched by their number in the table, not by their place on the page, so repeated
    // rows and pieces of a split row get their lines as well.
    if (rows[i]->index < rule.first_row || rows[i]->index > rule.last_row) continue;
    add_line(page, left, tops[i], right, tops[i], rule);
    if (!first_top) first_top = tops[i];
    last_bottom = tops[i + 1];
  }
  if (!first_top) return;
  add_line(page, left, last_bottom, right, last_bottom, rule);
  // Runs one past the last column to draw its right edge: three columns get four lines.
  for (int column = rule.first_column; column <= rule.last_column + 1; ++column) {
    add_line(page, edges[column], *first_top, edges[column], last_bottom, rule);
  }
}

}  // namespace

double LaidRow::height() const {
  double tallest = 0;
  for (const LaidCell& cell : cells) tallest = std::max(tallest, cell_height(cell));
  return tallest;
}

LaidTable lay_out_table(const Table& table, TextMetrics& metrics) {
  LaidTable laid{table.column_widths, {}, table.repeat_rows, {}};
  const Looks looks = resolve_looks(table, laid.grid);
  laid.rows.reserve(table.rows.size());
  for (std::size_t y = 0; y < table.rows.size(); ++y) {
    LaidRow row{static_cast<int>(y), {}, false};
    for (std::size_t x = 0; x < table.column_widths.size(); ++x) {
      // Stands in for cells a short row lacks, so that each laid row has one cell per column, as
      // draw_cells and draw_backgrounds need. Cells beyond the last column are left out.
      static const Cell kMissingCell = PlainText{};
      const Cell& cell = x < table.rows[y].size() ? table.rows[y][x] : kMissingCell;
      row.cells.push_back(lay_out_cell(cell, looks[y][x], table.column_widths[x], metrics));
    }
    laid.rows.push_back(std::move(row));
  }
  return laid;
}

std::optional<std::pair<LaidRow, LaidRow>> split_row(const LaidRow& row, double height, bool at_least_one_line) {
  std::pair<LaidRow, LaidRow> pieces{LaidRow{row.index, {}, true}, LaidRow{row.index, {}, true}};
  bool placed = false;
  for (const LaidCell& cell : row.cells) {
    // Both pieces keep the full padding. Five lines on a leading of 12 with paddings of 3 and 3,
    // cut at 40, have room for 34: two lines stay, 30 high, and three go on, 42 high.
    const double room = height - cell.look.top_padding - cell.look.bottom_padding;
    // Room of zero or less is caught before the conversion, as a negative number does not fit an
    // unsigned type. The tolerance lets 35.9999999 still hold three lines of 12.
    const auto fitting = room <= 0 ? 0 : static_cast<std::size_t>(std::floor(room / cell.style.leading + kTolerance));
    const std::size_t kept = std::min(fitting, cell.lines.size());
    // One line in one cell is enough for a split; cells where nothing fits pass all their lines to
    // the second piece.
    placed = placed || kept > 0;
    const auto cut = cell.lines.begin() + static_cast<std::ptrdiff_t>(kept);
    pieces.first.cells.push_back({{cell.lines.begin(), cut}, cell.style, cell.look});
    pieces.second.cells.push_back({{cut, cell.lines.end()}, cell.style, cell.look});
  }
  if (!placed) {
    if (!at_least_one_line) return std::nullopt;
    // Moves a single line, from the first cell that has one, so a row with text gets shorter with
    // each forced split.
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      auto& rest = pieces.second.cells[i].lines;
      if (rest.empty()) continue;
      pieces.first.cells[i].lines.push_back(rest.front());
      rest.erase(rest.begin());
      break;
    }
  }
  return pieces;
}

double draw_rows(Page& page, const LaidTable& table, const std::vector<const LaidRow*>& rows, double x, double top) {
  const std::vector<double> edges = column_edges(table, x);
  // Has one entry more than `rows`: tops[i + 1] is the bottom of row i, which draw_grid relies on
  // too.
  std::vector<double> tops{top};
  for (const LaidRow* row : rows) tops.push_back(tops.back() + row->height());
  // Each layer is finished for all rows before the next begins; otherwise the background of a row
  // would cover half of the grid line on the edge it shares with the row above.
  for (std::size_t i = 0; i < rows.size(); ++i) draw_backgrounds(page, *rows[i], edges, tops[i], tops[i + 1] - tops[i]);
  for (std::size_t i = 0; i < rows.size(); ++i) draw_cells(page, *rows[i], edges, tops[i], tops[i + 1] - tops[i]);
  for (const GridRule& rule : table.grid) draw_grid(page, rule, rows, tops, edges);
  return tops.back() - top;
}

}  // namespace stakeholder_map::infrastructure::report_layout

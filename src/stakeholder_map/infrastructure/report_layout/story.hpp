#pragma once

// The story: the elements a report is made of, set one under another from
// the top of the first page. Four kinds of element: paragraphs, spacers,
// tables and images. None of them knows a page; flow_layout places them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// Styled text that wraps to the width it is given.
struct Paragraph {
  std::vector<TextRun> runs;
  ParagraphStyle style;

  // A paragraph of the report's mark-up (see markup.hpp).
  static Paragraph from_markup(std::string_view markup, ParagraphStyle style);
};

// Empty vertical space of its own height, always added in full.
struct Spacer {
  double height = 0;
};

// A PNG drawn at a given size, never split across pages.
struct Image {
  std::shared_ptr<const std::vector<std::uint8_t>> png;
  double width = 0;
  double height = 0;

  // The image `width` wide and as high as the PNG's own proportions ask.
  // Throws std::invalid_argument when the bytes are no PNG or claim an
  // empty picture.
  static Image scaled_to_width(std::span<const std::uint8_t> png, double width);
};

// The width and height in pixels that a PNG's header states.
struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
PixelSize png_pixel_size(std::span<const std::uint8_t> png);

// Text of a table cell taken as it is, in the table's default cell font.
struct PlainText {
  std::string text;
};

using Cell = std::variant<Paragraph, PlainText>;

// Helvetica 10 pt on a 12 pt leading, black: the font of plain-text cells.
ParagraphStyle default_cell_style();

// A rectangle of cells from its first to its last cell; a negative index
// counts from the end, -1 being the last column or row.
struct CellRange {
  int first_column = 0;
  int first_row = 0;
  int last_column = -1;
  int last_row = -1;
};

enum class VerticalAlignment { top, middle, bottom };
enum class Side { left, right, top, bottom };

// Table style commands, applied in their order; a later one overrides an
// earlier one on the cells both cover.
namespace table_style {
struct Background {
  CellRange cells;
  Color color;
};
// The colour of plain-text cells; paragraphs keep their style's colour.
struct TextColor {
  CellRange cells;
  Color color;
};
// The outline of every cell in the range.
struct Grid {
  CellRange cells;
  double line_width = 0.5;
  Color color;
};
// Row backgrounds cycling through `colors`, the first row of the range
// taking the first colour.
struct RowBackgrounds {
  CellRange cells;
  std::vector<Color> colors;
};
struct Valign {
  CellRange cells;
  VerticalAlignment alignment = VerticalAlignment::middle;
};
struct Padding {
  CellRange cells;
  Side side = Side::left;
  double points = 0;
};
}  // namespace table_style

using TableCommand = std::variant<table_style::Background, table_style::TextColor, table_style::Grid,
                                  table_style::RowBackgrounds, table_style::Valign, table_style::Padding>;

// Rows of cells with fixed column widths. The first `repeat_rows` rows are
// set again at the top of every page the table continues on. A table splits
// between rows; a row taller than a whole page splits between the lines of
// its cells.
struct Table {
  std::vector<double> column_widths;
  std::vector<std::vector<Cell>> rows;
  int repeat_rows = 0;
  std::vector<TableCommand> commands;

  double width() const;
};

using Element = std::variant<Paragraph, Spacer, Table, Image>;
using Story = std::vector<Element>;

}  // namespace stakeholder_map::infrastructure::report_layout

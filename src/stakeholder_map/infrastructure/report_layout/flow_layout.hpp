#pragma once

// The flowing layout: sets a story's elements one under another in the
// frame of each page, starting a new page when the frame is full.
//
// Between two elements the gap is the larger of the first one's space after
// and the second one's space before; an element that begins a page gets no
// space before, a spacer adds its own height in full. An element that does
// not fit into the rest of a page is split where it can be (a paragraph
// between lines, a table between rows, a row taller than a page between the
// lines of its cells) and otherwise moves to the next page. An image never
// splits; one taller than a whole frame is shrunk to the frame's height,
// keeping its proportions. A spacer that does not fit ends the page.

#include <functional>
#include <string_view>

#include "stakeholder_map/infrastructure/report_layout/display_list.hpp"
#include "stakeholder_map/infrastructure/report_layout/story.hpp"
#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// The page and its one frame: the area inside the margins, less the
// frame's own padding on every side. Elements wrap to the frame's inner
// width; an element wider than that is centred on the frame.
struct PageGeometry {
  double width = 0;
  double height = 0;
  double left_margin = 0;
  double right_margin = 0;
  double top_margin = 0;
  double bottom_margin = 0;
  double frame_padding = 0;

  double content_width() const { return width - left_margin - right_margin; }
  double frame_left() const { return left_margin + frame_padding; }
  double frame_top() const { return top_margin + frame_padding; }
  double frame_width() const { return content_width() - 2 * frame_padding; }
  double frame_height() const { return height - top_margin - bottom_margin - 2 * frame_padding; }
  double frame_bottom() const { return frame_top() + frame_height(); }
};

// Drawing on a page outside the flow, for what every page carries.
class PageCanvas {
 public:
  PageCanvas(Page& page, TextMetrics& metrics) : page_(page), metrics_(metrics) {}

  void draw_line(double x1, double y1, double x2, double y2, double line_width, Color color);
  // Text starting at x.
  void draw_string(double x, double baseline, std::string_view text, FontWeight weight, double size, Color color);
  // Text ending at x.
  void draw_right_string(double x, double baseline, std::string_view text, FontWeight weight, double size,
                         Color color);

 private:
  Page& page_;
  TextMetrics& metrics_;
};

// Called once for every page, numbered from 1, before its content is set.
using PageDecoration = std::function<void(PageCanvas& canvas, const PageGeometry& geometry, int page_number)>;

// The pages of the story; a story without elements still gives one page.
DisplayList lay_out(const Story& story, const PageGeometry& geometry, TextMetrics& metrics,
                    const PageDecoration& decorate);

}  // namespace stakeholder_map::infrastructure::report_layout

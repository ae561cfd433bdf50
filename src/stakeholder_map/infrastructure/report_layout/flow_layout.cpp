/*
 * Turns a story into pages of positioned items by moving one cursor down the page frame. lay_out
 * builds a Flow, feeds it the elements in order, then takes the finished list. Each element goes
 * to the place overload for its type, which measures it, asks gap and fits whether it goes below
 * the cursor, opens a page if not, emits items and calls advance. Tables are consumed row by row
 * through take_rows. PageCanvas adds items at given coordinates and leaves the cursor alone.
 */
#include "stakeholder_map/infrastructure/report_layout/flow_layout.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "stakeholder_map/infrastructure/report_layout/paragraph_lines.hpp"
#include "stakeholder_map/infrastructure/report_layout/table_layout.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// Sums of leadings and heights carry rounding noise; an element that fits
// exactly must not move to the next page.
constexpr double kTolerance = 1e-6;

// Keeps references to the geometry, metrics and decoration, so these must outlive it. The
// constructor opens page one, which is why page() always has a page to return and an empty story
// still gives one.
class Flow {
 public:
  Flow(const PageGeometry& geometry, TextMetrics& metrics, const PageDecoration& decorate)
      : geometry_(geometry), metrics_(metrics), decorate_(decorate) {
    list_.page_width = geometry.width;
    list_.page_height = geometry.height;
    new_page();
  }

  void add(const Element& element) {
    // The overload is picked by the element's type, so a new kind of element needs its own place.
    std::visit([this](const auto& item) { place(item); }, element);
  }

  // Moves the pages out, so it must be the last call.
  DisplayList finish() { return std::move(list_); }

 private:
  Page& page() { return list_.pages.back(); }

  void new_page() {
    list_.pages.emplace_back();
    y_ = geometry_.frame_top();
    space_after_ = 0;
    at_top_ = true;
    // Decoration items enter the page first and are therefore drawn beneath the content. They do
    // not touch the cursor, so the page still counts as untouched. An empty function means no
    // decoration.
    if (decorate_) {
      PageCanvas canvas(page(), metrics_);
      decorate_(canvas, geometry_, static_cast<int>(list_.pages.size()));
    }
  }

  // With 6 points pending and 10 asked for, the gap is 10, not 16.
  double gap(double space_before) const { return at_top_ ? 0 : std::max(space_after_, space_before); }
  double room_below(double gap) const { return geometry_.frame_bottom() - y_ - gap; }
  bool fits(double height, double gap) const { return height <= room_below(gap) + kTolerance; }

  void advance(double gap, double height, double space_after) {
    y_ += gap + height;
    space_after_ = space_after;
    at_top_ = false;
  }

  void place(const Paragraph& paragraph) {
    const ParagraphStyle& style = paragraph.style;
    const std::vector<TextLine> lines = break_lines(paragraph.runs, style.size, geometry_.frame_width(), metrics_);
    std::span<const TextLine> rest = lines;
    for (;;) {
      const double before = gap(style.space_before);
      const double height = static_cast<double>(rest.size()) * style.leading;
      if (fits(height, before)) {
        draw_lines(page(), rest, style, geometry_.frame_left(), y_ + before, geometry_.frame_width());
        advance(before, height, style.space_after);
        return;
      }
      // Whole lines that fit: with 30 points of room and a leading of 12, two lines go here and
      // the rest continue on the next page. The tolerance keeps 2.9999999 from being cut to two.
      // With zero lines, nothing is drawn and the paragraph starts on the new page.
      auto fitting = static_cast<std::size_t>(std::max(0.0, std::floor(room_below(before) / style.leading + kTolerance)));
      if (fitting == 0 && at_top_) fitting = 1;  // a line taller than a page still gets one
      fitting = std::min(fitting, rest.size());
      draw_lines(page(), rest.first(fitting), style, geometry_.frame_left(), y_ + before, geometry_.frame_width());
      rest = rest.subspan(fitting);
      new_page();
    }
  }

  void place(const Spacer& spacer) {
    const double before = gap(0);
    if (fits(spacer.height, before)) {
      advance(before, spacer.height, 0);
    } else {
      // The spacer's height is dropped here, not carried over to the new page.
      new_page();
    }
  }

  void place(const Image& image) {
    double width = image.width;
    double height = image.height;
    if (height > geometry_.frame_height()) {
      // Width is scaled before height is overwritten, since the factor needs the old height: 400
      // by 1000 in a frame 800 high becomes 320 by 800.
      width *= geometry_.frame_height() / height;
      height = geometry_.frame_height();
    }
    if (!fits(height, gap(0))) new_page();
    // Asked again because a new page resets the gap to zero.
    const double before = gap(0);
    const double x = geometry_.frame_left() + (geometry_.frame_width() - width) / 2;
    page().items.emplace_back(ImageItem{x, y_ + before, width, height, image.png});
    advance(before, height, 0);
  }

  void place(const Table& table) {
    LaidTable laid = lay_out_table(table, metrics_);
    // The clamp keeps a negative or too large repeat_rows within the table's rows.
    const auto header_end = laid.rows.begin() + std::clamp<std::ptrdiff_t>(table.repeat_rows, 0, static_cast<std::ptrdiff_t>(laid.rows.size()));
    std::vector<LaidRow> header(std::make_move_iterator(laid.rows.begin()), std::make_move_iterator(header_end));
    std::deque<LaidRow> body(std::make_move_iterator(header_end), std::make_move_iterator(laid.rows.end()));
    double header_height = 0;
    for (const LaidRow& row : header) header_height += row.height();
    if (header_height > geometry_.frame_height() / 2) {
      // A heading that would crowd out the rows is set once, as rows.
      body.insert(body.begin(), std::make_move_iterator(header.begin()), std::make_move_iterator(header.end()));
      header.clear();
      header_height = 0;
    }
    // A table wider than the frame sticks out equally on both sides: 540 in 500 starts 20 points
    // left of the frame.
    const double x = geometry_.frame_left() + (geometry_.frame_width() - table.width()) / 2;
    const bool has_body = !body.empty();
    for (;;) {
      const double before = gap(0);
      std::deque<LaidRow> placed = take_rows(body, room_below(before) - header_height, header_height);
      // Keeps a heading from standing alone at the foot of a page while rows remain. At the top of
      // a page take_rows always yields something, so this retry cannot loop forever.
      if (!at_top_ && (has_body ? placed.empty() : !fits(header_height, before))) {
        new_page();
        continue;
      }
      std::vector<const LaidRow*> fragment;
      for (const LaidRow& row : header) fragment.push_back(&row);
      for (const LaidRow& row : placed) fragment.push_back(&row);
      // Drawing uses the old cursor, as the arguments are evaluated before advance moves it.
      advance(before, draw_rows(page(), laid, fragment, x, y_ + before), 0);
      if (body.empty()) return;
      new_page();
    }
  }

  // The body rows that fit into `room` from the front of `body`, taken out
  // of it. A row taller than a page under the heading is split, its rest
  // staying at the front. At the top of a page at least some of the next
  // row is taken, so that the flow always moves on.
  std::deque<LaidRow> take_rows(std::deque<LaidRow>& body, double room, double header_height) {
    std::deque<LaidRow> placed;
    double used = 0;
    while (!body.empty()) {
      LaidRow& row = body.front();
      const double height = row.height();
      if (used + height <= room + kTolerance) {
        placed.push_back(std::move(row));
        body.pop_front();
        used += height;
        continue;
      }
      const bool first_on_page = at_top_ && placed.empty();
      // In a frame of 700 with a heading of 40, a row of 680 is split into the room left, while
      // one of 600 waits whole for the next page.
      if (header_height + height > geometry_.frame_height() + kTolerance || first_on_page) {
        if (auto pieces = split_row(row, room - used, first_on_page)) {
          placed.push_back(std::move(pieces->first));
          row = std::move(pieces->second);
        }
      }
      if (first_on_page && placed.empty()) {  // a row of empty cells taller than a page
        placed.push_back(std::move(row));
        body.pop_front();
      }
      break;
    }
    return placed;
  }

  const PageGeometry& geometry_;
  TextMetrics& metrics_;
  const PageDecoration& decorate_;
  DisplayList list_;
  // Bottom edge of the last element, without its space after, which waits in space_after_ until
  // gap weighs it against the next element.
  double y_ = 0;
  double space_after_ = 0;
  bool at_top_ = true;
};

}  // namespace

void PageCanvas::draw_line(double x1, double y1, double x2, double y2, double line_width, Color color) {
  page_.items.emplace_back(LineItem{x1, y1, x2, y2, line_width, color});
}

void PageCanvas::draw_string(double x, double baseline, std::string_view text, FontWeight weight, double size,
                             Color color) {
  const double width = text_width(metrics_, text, weight, size);
  page_.items.emplace_back(TextItem{x, baseline, width, size, color, {{std::string(text), weight}}});
}

void PageCanvas::draw_right_string(double x, double baseline, std::string_view text, FontWeight weight, double size,
                                   Color color) {
  // Measured first to find the start: text 80 wide ending at 500 begins at 420.
  const double width = text_width(metrics_, text, weight, size);
  page_.items.emplace_back(TextItem{x - width, baseline, width, size, color, {{std::string(text), weight}}});
}

DisplayList lay_out(const Story& story, const PageGeometry& geometry, TextMetrics& metrics,
                    const PageDecoration& decorate) {
  Flow flow(geometry, metrics, decorate);
  for (const Element& element : story) flow.add(element);
  return flow.finish();
}

}  // namespace stakeholder_map::infrastructure::report_layout

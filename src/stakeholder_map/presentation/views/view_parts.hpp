#pragma once

// Pieces the views share: the header of the matrix, table and dashboard pages
// and the closing blocks of their guides.

#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/guides.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::views {

inline constexpr int SUBTITLE_MIN_WRAP = 240;

// The page title at the left, a frame for the page's buttons at the right,
// and a subtitle below that wraps at the header's width, but never narrower
// than SUBTITLE_MIN_WRAP pixels.
struct PageHeader {
  std::string frame;    // the header itself, for the caller to grid
  std::string actions;  // the right-hand frame; the caller packs its buttons into it
  std::string subtitle;
  tk::Handle rewrap;    // keeps the subtitle's wrap and the title's length following the header
};

// Builds the header as a new child of `page` (themed frames and labels,
// styles "Title.TLabel" and "Subtitle.TLabel"), unplaced. Where the header
// is too narrow for the title beside the buttons, the title is shortened.
PageHeader build_page_header(tk::Interp& tk, std::string_view page, std::string_view title,
                             std::string_view subtitle);

// The guide's closing blocks on the 1-5 scale and the quadrants: a heading
// and a paragraph on the scale, SKALA_BLOCK, a heading and KUADRAN_BLOCK.
std::vector<GuideBlock> scale_and_quadrant_blocks();

}  // namespace stakeholder_map::presentation::views

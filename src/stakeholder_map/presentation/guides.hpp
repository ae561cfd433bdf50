#pragma once

// Guide content: the blocks a page guide shows, and the two blocks that the
// pages and the stakeholder form share (the 1-5 scale and the quadrants).

#include <string>
#include <vector>

namespace stakeholder_map::presentation {

using GuideRow = std::vector<std::string>;

// One block of a guide. `kind` is "h" (a sub-heading of `text`), "p" (a
// paragraph of `text`) or "table" (`headers` over `rows`); the window skips a
// block of any other kind, compared exactly, letter case included.
struct GuideBlock {
  std::string kind;
  std::string text;
  std::vector<std::string> headers;
  std::vector<GuideRow> rows;
};

GuideBlock heading_block(std::string text);
GuideBlock paragraph_block(std::string text);
GuideBlock table_block(std::vector<std::string> headers, std::vector<GuideRow> rows);

// The meaning of each score of the influence and interest scale.
extern const std::vector<GuideRow> SKALA_ROWS;
extern const GuideBlock SKALA_BLOCK;

// Each quadrant's short label and strategy, in the quadrants' order.
extern const std::vector<GuideRow> KUADRAN_ROWS;
extern const GuideBlock KUADRAN_BLOCK;

}  // namespace stakeholder_map::presentation

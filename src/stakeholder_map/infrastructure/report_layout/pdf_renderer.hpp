#pragma once

// The back end: draws a display list as a PDF document with Cairo, text
// through Pango in the fonts the layout measured with.

#include <string>

#include "stakeholder_map/infrastructure/report_layout/display_list.hpp"

namespace stakeholder_map::infrastructure::report_layout {

struct PdfMetadata {
  std::string title;
  std::string author;
};

// The whole PDF file, one PDF page per page of the list. Throws
// std::runtime_error when an image cannot be decoded or Cairo fails.
std::string render_pdf(const DisplayList& list, const PdfMetadata& metadata);

}  // namespace stakeholder_map::infrastructure::report_layout

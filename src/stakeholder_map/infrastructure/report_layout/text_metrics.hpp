#pragma once

// How wide text is. The layout measures with this interface only, so that
// it runs without a font back end in tests; the report measures with the
// fonts it draws with (PangoTextMetrics).

#include <string_view>

#include "stakeholder_map/infrastructure/report_layout/style.hpp"

namespace stakeholder_map::infrastructure::report_layout {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The advance of one character set 1 pt high. Text is set without
  // kerning or ligatures, so a text's width is the sum of its characters'.
  virtual double advance(char32_t character, FontWeight weight) = 0;
};

// The width of UTF-8 `text` set `size` points high.
double text_width(TextMetrics& metrics, std::string_view text, FontWeight weight, double size);

}  // namespace stakeholder_map::infrastructure::report_layout

#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// The widths of lines in the report's font as Pango sets them on a PDF page:
// Helvetica through fontconfig, a fallback font for characters it lacks.
// Each character is measured alone once and remembered, with bounds on its
// share of a line. A line is as wide as the sum of its characters' widths
// where each keeps its width in any line and sets the blanks beside it as
// Helvetica does (Helvetica's own characters; East Asian ideographs and
// punctuation where their font's blank is as wide); any other line (other
// fallback characters, combining marks, format characters) is laid out
// whole. Use on one thread.
class PangoTextMetrics final : public TextMetrics {
 public:
  PangoTextMetrics();
  ~PangoTextMetrics() override;
  PangoTextMetrics(const PangoTextMetrics&) = delete;
  PangoTextMetrics& operator=(const PangoTextMetrics&) = delete;

  double line_width(const std::vector<TextRun>& runs) override;
  CharacterWidth character_width(char32_t character, FontWeight weight) override;

 private:
  const CharacterWidth& remembered(char32_t character, FontWeight weight);
  CharacterWidth measure(char32_t character, FontWeight weight);
  double blank_spread(const std::string& character, FontWeight weight, double width);
  double laid_out_width(const std::vector<TextRun>& runs);

  struct PangoObjects;
  std::unique_ptr<PangoObjects> pango_;
  static constexpr std::size_t kAsciiCount = 128;
  // Per weight: ASCII in a table, the rest in a map; a negative width = not
  // yet measured.
  std::array<std::array<CharacterWidth, kAsciiCount>, 2> ascii_{};
  std::array<std::unordered_map<char32_t, CharacterWidth>, 2> others_;
};

}  // namespace stakeholder_map::infrastructure::report_layout

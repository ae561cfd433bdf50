#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// The widths of lines in the report's font as Pango sets them on a PDF page:
// Helvetica through fontconfig, a fallback font for characters it lacks.
// A line whose characters Helvetica sets by themselves is as wide as the sum
// of their advances, each measured once and remembered; any other line
// (fallback fonts, combining marks, format characters) is laid out whole.
// Use on one thread.
class PangoTextMetrics final : public TextMetrics {
 public:
  PangoTextMetrics();
  ~PangoTextMetrics() override;
  PangoTextMetrics(const PangoTextMetrics&) = delete;
  PangoTextMetrics& operator=(const PangoTextMetrics&) = delete;

  double line_width(const std::vector<TextRun>& runs) override;

 private:
  // A character measured alone. `adds_up` holds when the report font itself
  // sets it, with an advance that its neighbours cannot change.
  struct Advance {
    double width = 0;
    bool adds_up = false;
  };

  const Advance& advance(char32_t character, FontWeight weight);
  Advance measure(char32_t character, FontWeight weight);
  double laid_out_width(const std::vector<TextRun>& runs);

  struct PangoObjects;
  std::unique_ptr<PangoObjects> pango_;
  static constexpr std::size_t kAsciiCount = 128;
  // Per weight: ASCII in a table, the rest in a map; negative width = not
  // yet measured.
  std::array<std::array<Advance, kAsciiCount>, 2> ascii_{};
  std::array<std::unordered_map<char32_t, Advance>, 2> others_;
};

}  // namespace stakeholder_map::infrastructure::report_layout

#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure::report_layout {

// The advances of the report's font as Pango sets it on a PDF page:
// Helvetica through fontconfig, a fallback font for characters it lacks.
// Every character is measured once and remembered. Use on one thread.
class PangoTextMetrics final : public TextMetrics {
 public:
  PangoTextMetrics();
  ~PangoTextMetrics() override;
  PangoTextMetrics(const PangoTextMetrics&) = delete;
  PangoTextMetrics& operator=(const PangoTextMetrics&) = delete;

  double advance(char32_t character, FontWeight weight) override;

 private:
  double measure(char32_t character, FontWeight weight);

  struct PangoObjects;
  std::unique_ptr<PangoObjects> pango_;
  static constexpr std::size_t kAsciiCount = 128;
  // Per weight: ASCII in a table, the rest in a map; negative = not yet measured.
  std::array<std::array<double, kAsciiCount>, 2> ascii_{};
  std::array<std::unordered_map<char32_t, double>, 2> others_;
};

}  // namespace stakeholder_map::infrastructure::report_layout

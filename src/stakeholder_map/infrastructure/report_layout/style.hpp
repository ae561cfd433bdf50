#pragma once

// The vocabulary of the report layout: colours, the two weights of the one
// text family, paragraph styles and runs of styled text. Lengths are PDF
// points (1/72 inch).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::infrastructure::report_layout {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};

// Every text of a report is set in one family: Helvetica, regular or bold.
enum class FontWeight { regular, bold };

enum class Alignment { left, centre, right };

struct ParagraphStyle {
  std::string name{};
  FontWeight weight = FontWeight::regular;
  double size = 10;
  double leading = 12;
  Color color = kBlack;
  double space_before = 0;
  double space_after = 0;
  Alignment alignment = Alignment::left;

  friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// A piece of text in one weight. Its size and colour come from the paragraph
// (or the table cell) that holds it.
struct TextRun {
  std::string text;
  FontWeight weight = FontWeight::regular;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Adds `text` in `weight` after the runs, into the last run when that has
// the same weight, so that neighbouring runs always differ; empty text adds
// nothing.
inline void append_run(std::vector<TextRun>& runs, std::string_view text, FontWeight weight) {
  if (text.empty()) return;
  if (runs.empty() || runs.back().weight != weight) runs.push_back({std::string(), weight});
  runs.back().text += text;
}

}  // namespace stakeholder_map::infrastructure::report_layout

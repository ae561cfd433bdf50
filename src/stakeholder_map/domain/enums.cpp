/*
 * Holds the short English name and the advice sentence of each quadrant, apart from the general
 * enumeration tables. Both accessors share one lookup and return views of string literals, which
 * stay valid for the whole run.
 */
#include "stakeholder_map/domain/enums.hpp"

namespace stakeholder_map::domain {
namespace {

struct QuadrantText {
  Quadrant quadrant;
  std::string_view short_label;
  std::string_view strategy;
};

constexpr std::array<QuadrantText, 4> kQuadrantTexts{{
    {Quadrant::KEY_PLAYER, "Key Player", "Libatkan penuh; koordinasi rutin dan keputusan bersama."},
    {Quadrant::KEEP_SATISFIED, "Keep Satisfied", "Beri ruang; pastikan kebutuhan utama terpenuhi."},
    {Quadrant::KEEP_INFORMED, "Keep Informed",
     "Jaga komunikasi; informasikan progres secara berkala."},
    {Quadrant::MONITOR, "Monitor", "Pantau minimal; komunikasi sewaktu-waktu bila perlu."},
}};

// Matches by value, so row order does not matter. A quadrant without a row throws, so a new member
// needs one here.
const QuadrantText& quadrant_text(Quadrant quadrant) {
  for (const auto& entry : kQuadrantTexts) {
    if (entry.quadrant == quadrant) return entry;
  }
  throw std::out_of_range("quadrant outside its table");
}

}  // namespace

std::string_view short_label(Quadrant quadrant) { return quadrant_text(quadrant).short_label; }

std::string_view strategy(Quadrant quadrant) { return quadrant_text(quadrant).strategy; }

}  // namespace stakeholder_map::domain

/*
 * Supplies small constructors for guide blocks and builds the two shared tables, the score scale
 * and the quadrants, as namespace-scope constants. They are initialised from top to bottom, so
 * each list of rows has to stand above the block that copies it.
 */
#include "stakeholder_map/presentation/guides.hpp"

#include <utility>

#include "stakeholder_map/domain/enums.hpp"

namespace stakeholder_map::presentation {

GuideBlock heading_block(std::string text) { return {"h", std::move(text), {}, {}}; }

GuideBlock paragraph_block(std::string text) { return {"p", std::move(text), {}, {}}; }

GuideBlock table_block(std::vector<std::string> headers, std::vector<GuideRow> rows) {
  // Paragraphs and headings fill the text and leave both lists empty; a table does the reverse.
  return {"table", {}, std::move(headers), std::move(rows)};
}

const std::vector<GuideRow> SKALA_ROWS{
    {"1", "Pengaruh/kepentingan sangat rendah."},
    {"2", "Rendah; belum dianggap tinggi."},
    {"3", "Mulai dianggap tinggi (ambang batas kuadran)."},
    {"4", "Tinggi."},
    {"5", "Sangat tinggi."},
};

const GuideBlock SKALA_BLOCK = table_block({"Nilai", "Arti"}, SKALA_ROWS);

namespace {

// Read from the quadrant texts, so the guide never drifts from the pages.
std::vector<GuideRow> quadrant_rows() {
  std::vector<GuideRow> rows;
  // One row per quadrant, in the order enum_members yields them.
  for (const auto quadrant : domain::enum_members<domain::Quadrant>()) {
    rows.push_back(
        {std::string(domain::short_label(quadrant)), std::string(domain::strategy(quadrant))});
  }
  return rows;
}

}  // namespace

// Calls into the domain functions during static initialisation, before main uses the guide.
const std::vector<GuideRow> KUADRAN_ROWS = quadrant_rows();
const GuideBlock KUADRAN_BLOCK = table_block({"Kuadran", "Strategi"}, KUADRAN_ROWS);

}  // namespace stakeholder_map::presentation

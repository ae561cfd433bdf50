#include "stakeholder_map/presentation/guides.hpp"

#include <utility>

namespace stakeholder_map::presentation {

GuideBlock heading_block(std::string text) { return {"h", std::move(text), {}, {}}; }

GuideBlock paragraph_block(std::string text) { return {"p", std::move(text), {}, {}}; }

GuideBlock table_block(std::vector<std::string> headers, std::vector<GuideRow> rows) {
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

}  // namespace stakeholder_map::presentation

// The five sections of the report, each a list of story elements. Every
// text that comes from the project or the domain is escaped before it joins
// a paragraph, so that it prints exactly as typed.

#include <string>
#include <vector>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/exporters/pdf_report_exporter.hpp"
#include "stakeholder_map/infrastructure/report_layout/markup.hpp"

namespace stakeholder_map::infrastructure {
namespace {

using namespace report_layout;

// member_list puts this into markup without escaping it, so it must stay free of markup
// characters.
constexpr std::string_view kEmptyValue = "\u2014";

// Takes markup, so it is for fixed wording or for text whose variable parts are already escaped.
// Plain text belongs in escaped().
Paragraph paragraph(std::string_view markup, const ParagraphStyle& style) {
  return Paragraph::from_markup(markup, style);
}

// Takes plain text exactly once: text that was escaped before would be escaped again, and the
// escape sequences themselves would show in print.
Paragraph escaped(std::string_view text, const ParagraphStyle& style) {
  return paragraph(escape_markup(text), style);
}

// Returns a view of either the argument or the constant, so the argument's string must outlive the
// result. Only a truly empty text gets the dash; one made of blanks passes through unchanged.
std::string_view or_dash(std::string_view text) { return text.empty() ? kEmptyValue : text; }

// Turns shares of the page width into absolute column widths: with a content width of 500, {0.72,
// 0.28} gives 360 and 140. The shares should add up to 1 for the table to fill the width exactly.
std::vector<double> widths(double content_width, std::initializer_list<double> fractions) {
  std::vector<double> result;
  for (const double fraction : fractions) result.push_back(fraction * content_width);
  return result;
}

// The headings are read as markup without escaping, which suits the literals passed in here but
// not text from a project.
std::vector<Cell> heading_row(std::initializer_list<std::string_view> headings, const ReportStyles& styles) {
  std::vector<Cell> row;
  for (const std::string_view heading : headings) row.emplace_back(paragraph(heading, styles.cell_header));
  return row;
}

// The stakeholder and engagement tables are both built here, so a change to _table_style() shows
// in both. The caller supplies the heading row as the first of the rows.
Table stakeholder_grid(std::vector<double> column_widths, std::vector<std::vector<Cell>> rows) {
  return {std::move(column_widths), std::move(rows), 1, PdfReportExporter::_table_style()};
}

Table quadrant_banner(domain::Quadrant quadrant, std::size_t members, double content_width,
                      const ReportStyles& styles) {
  using namespace table_style;
  // One range shared by every style rule below, so that colour, padding and alignment apply alike
  // to the label cell and the count cell.
  const CellRange all{0, 0, -1, -1};
  return {widths(content_width, {0.72, 0.28}),
          {{escaped(domain::label(quadrant), styles.cell_header),
            paragraph(std::to_string(members) + " stakeholder", styles.cell_header_right)}},
          0,
          {Background{all, report_palette::QUADRANT_COLORS.at(quadrant)}, Padding{all, Side::left, 8},
           Padding{all, Side::right, 8}, Padding{all, Side::top, 5}, Padding{all, Side::bottom, 5},
           Valign{all, VerticalAlignment::middle}}};
}

// Returns markup, not plain text: each name is escaped by itself and the separators are added
// afterwards. The caller must therefore pass the result to paragraph(), as escaped() would escape
// the names twice.
std::string member_list(const StakeholderList& members) {
  if (members.empty()) return std::string(kEmptyValue);
  std::string names;
  for (const auto& member : PdfReportExporter::_sorted(members)) {
    if (!names.empty()) names += ", ";
    names += escape_markup(member->name);
  }
  return names;
}

}  // namespace

Story PdfReportExporter::_header(const domain::Project& project, const ReportStyles& styles,
                                 const std::tm& created) const {
  Story story{
      escaped(project.name, styles.title),
      paragraph("Laporan Pemetaan Stakeholder \u00B7 Power / Interest Grid", styles.subtitle),
      paragraph("Dibuat: " + creation_stamp(created) + " &nbsp;\u00B7&nbsp; Total stakeholder: " +
                    std::to_string(project.stakeholder_count()),
                styles.meta),
  };
  // Trimming only decides whether there is something to print. A description of nothing but blanks
  // adds neither gap nor paragraph, while any other is printed with its own surrounding white
  // space.
  if (!domain::trim_white_space(project.description).empty()) {
    story.emplace_back(Spacer{4});
    story.emplace_back(escaped(project.description, styles.body));
  }
  story.emplace_back(Spacer{10});
  return story;
}

Story PdfReportExporter::_matrix_section(const application::MatrixPng& matrix_png, double content_width,
                                         const ReportStyles& styles) const {
  Story story{paragraph("Matriks Power / Interest", styles.heading)};
  // Both a missing picture and one with no bytes lead to the replacement sentence, so the section
  // keeps its heading and closing gap in either case.
  if (matrix_png && !matrix_png->empty()) {
    story.emplace_back(Image::scaled_to_width(*matrix_png, content_width));
  } else {
    story.emplace_back(paragraph("Gambar matriks tidak tersedia pada ekspor ini.", styles.strategy));
  }
  story.emplace_back(Spacer{8});
  return story;
}

Story PdfReportExporter::_stakeholder_table(const domain::Project& project, double content_width,
                                            const ReportStyles& styles) const {
  std::vector<std::vector<Cell>> rows{
      heading_row({"Nama", "Organisasi", "Pengaruh", "Kepentingan", "Kuadran", "Sikap"}, styles)};
  for (const auto& s : _sorted(project.stakeholders)) {
    // The order of the cells must match the headings above and the width shares below; the three
    // lists are tied together by position alone. The two scores are plain numbers and need no
    // escaping.
    rows.push_back({
        escaped(s->name, styles.cell),
        escaped(or_dash(s->organization), styles.cell),
        PlainText{std::to_string(s->influence)},
        PlainText{std::to_string(s->interest)},
        escaped(domain::short_label(s->quadrant()), styles.cell),
        escaped(domain::label(s->attitude), styles.cell),
    });
  }
  return {paragraph("Tabel Stakeholder", styles.heading),
          stakeholder_grid(widths(content_width, {0.22, 0.22, 0.13, 0.13, 0.16, 0.14}), std::move(rows)),
          Spacer{8}};
}

Story PdfReportExporter::_quadrant_recap(const domain::Project& project, double content_width,
                                         const ReportStyles& styles) const {
  Story story{paragraph("Rekap per Kuadran", styles.heading)};
  // Walks the quadrants of the enum rather than those in use, so a quadrant without members still
  // gets its banner with a count of 0, its strategy and a dash for the member list. The
  // stakeholders are scanned once per quadrant.
  for (const domain::Quadrant quadrant : domain::enum_members<domain::Quadrant>()) {
    StakeholderList members;
    for (const auto& s : project.stakeholders) {
      if (s->quadrant() == quadrant) members.push_back(s);
    }
    story.emplace_back(quadrant_banner(quadrant, members.size(), content_width, styles));
    story.emplace_back(escaped(domain::strategy(quadrant), styles.strategy));
    // Uses paragraph() because the bold tag must work as markup and member_list has already
    // escaped the names.
    story.emplace_back(paragraph("<b>Anggota:</b> " + member_list(members), styles.body));
    story.emplace_back(Spacer{8});
  }
  return story;
}

// Pairs headings, cells and the five width shares by position, as _stakeholder_table does. Owner
// and plan are free text and may be empty, hence the dash. Unlike the other sections, this one
// ends without a Spacer.
Story PdfReportExporter::_engagement_table(const domain::Project& project, double content_width,
                                           const ReportStyles& styles) const {
  std::vector<std::vector<Cell>> rows{
      heading_row({"Nama", "Frekuensi", "Kanal", "Penanggung Jawab", "Rencana"}, styles)};
  for (const auto& s : _sorted(project.stakeholders)) {
    rows.push_back({
        escaped(s->name, styles.cell),
        escaped(domain::label(s->comm_frequency), styles.cell),
        escaped(domain::label(s->comm_channel), styles.cell),
        escaped(or_dash(s->engagement_owner), styles.cell),
        escaped(or_dash(s->engagement_plan), styles.cell),
    });
  }
  return {paragraph("Rencana Engagement", styles.heading),
          stakeholder_grid(widths(content_width, {0.20, 0.16, 0.16, 0.20, 0.28}), std::move(rows))};
}

}  // namespace stakeholder_map::infrastructure

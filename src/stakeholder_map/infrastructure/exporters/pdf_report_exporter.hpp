#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/infrastructure/report_layout/display_list.hpp"
#include "stakeholder_map/infrastructure/report_layout/flow_layout.hpp"
#include "stakeholder_map/infrastructure/report_layout/story.hpp"
#include "stakeholder_map/infrastructure/report_layout/text_metrics.hpp"

namespace stakeholder_map::infrastructure {

// The report's own colours; it does not read the interface's theme.
namespace report_palette {
using report_layout::Color;
inline constexpr Color PRIMARY{134, 25, 143};  // title, section headings, table heading rows
inline constexpr Color TEXT{26, 26, 46};       // body text
inline constexpr Color MUTED{108, 108, 138};   // subtitle, meta line, strategies, footer
inline constexpr Color LINE{209, 209, 217};    // table grid, footer rule
inline constexpr Color ZEBRA{250, 245, 252};   // every second table body row
// The banner colour of each quadrant in the recap, in declaration order.
inline const std::map<domain::Quadrant, Color> QUADRANT_COLORS{
    {domain::Quadrant::KEY_PLAYER, {225, 29, 72}},
    {domain::Quadrant::KEEP_SATISFIED, {245, 158, 11}},
    {domain::Quadrant::KEEP_INFORMED, {59, 130, 246}},
    {domain::Quadrant::MONITOR, {16, 185, 129}},
};
}  // namespace report_palette

// The Indonesian month names, January first.
inline constexpr std::array<std::string_view, 12> BULAN{"Januari", "Februari", "Maret",     "April",
                                                        "Mei",     "Juni",     "Juli",      "Agustus",
                                                        "September", "Oktober", "November", "Desember"};

// The nine paragraph styles of the report.
struct ReportStyles {
  report_layout::ParagraphStyle title;
  report_layout::ParagraphStyle subtitle;
  report_layout::ParagraphStyle meta;
  report_layout::ParagraphStyle heading;
  report_layout::ParagraphStyle body;
  report_layout::ParagraphStyle strategy;
  report_layout::ParagraphStyle cell;
  report_layout::ParagraphStyle cell_header;
  report_layout::ParagraphStyle cell_header_right;
};

using StakeholderList = std::vector<std::shared_ptr<domain::Stakeholder>>;

// Writes a project as an A4 PDF report: a header, the power/interest matrix
// figure, the stakeholder table, a recap per quadrant and the engagement
// table, with the same footer on every page. Holds no state: one instance
// writes any number of reports.
class PdfReportExporter : public application::ReportExporter {
 public:
  static constexpr std::string_view kExtension = ".pdf";

  std::string_view extension() const override { return kExtension; }

  // Writes the report of `project` to `target` with its suffix forced to
  // ".pdf", creating missing folders, and returns the path written. The
  // file appears only complete: it is built in memory, written beside the
  // target and renamed over it, so a failure leaves an earlier report
  // untouched. Failures pass unchanged: std::filesystem::filesystem_error
  // from the file system, std::invalid_argument for bytes that are no PNG,
  // std::runtime_error from the PDF back end.
  std::filesystem::path export_to(const domain::Project& project, const std::filesystem::path& target,
                                  const application::MatrixPng& matrix_png) override;

  // The report's pages as export_to draws them, the header stamped with the
  // local time `created`.
  report_layout::DisplayList lay_out(const domain::Project& project, const application::MatrixPng& matrix_png,
                                     const std::tm& created, report_layout::TextMetrics& metrics) const;

  // The sections in report order, each a new list of elements.
  report_layout::Story _header(const domain::Project& project, const ReportStyles& styles,
                               const std::tm& created) const;
  report_layout::Story _matrix_section(const application::MatrixPng& matrix_png, double content_width,
                                       const ReportStyles& styles) const;
  report_layout::Story _stakeholder_table(const domain::Project& project, double content_width,
                                          const ReportStyles& styles) const;
  report_layout::Story _quadrant_recap(const domain::Project& project, double content_width,
                                       const ReportStyles& styles) const;
  report_layout::Story _engagement_table(const domain::Project& project, double content_width,
                                         const ReportStyles& styles) const;

  // A4 portrait, margins of 1.6 cm, a frame padded by 6 pt.
  static report_layout::PageGeometry page_geometry();
  static ReportStyles _styles();
  // Heading row in the report colour, grid, zebra body rows, paddings.
  static std::vector<report_layout::TableCommand> _table_style();
  // Influence descending, interest descending, then the lower-cased names
  // by code point; a stable sort, the list passed in unchanged.
  static StakeholderList _sorted(const StakeholderList& stakeholders);
  // The rule, the caption and "Halaman <n>" at the foot of every page.
  static void _footer(report_layout::PageCanvas& canvas, const report_layout::PageGeometry& geometry,
                      int page_number);
  // "5 Juni 2026, 08:07".
  static std::string creation_stamp(const std::tm& local);
};

}  // namespace stakeholder_map::infrastructure

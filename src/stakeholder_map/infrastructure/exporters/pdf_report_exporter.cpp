/*
 * Turns a project into a PDF in three steps: the sections are gathered into one story, the story
 * is laid out into pages, and the pages are rendered to bytes that are written atomically.
 * export_to handles the path, the clock and the file, while lay_out receives the time and the text
 * metrics as arguments and writes nothing. The static helpers supply the page geometry, styles,
 * table look, row order and creation stamp. _footer is handed to the layout engine as a callback
 * and draws on the canvas it is given.
 */
#include "stakeholder_map/infrastructure/exporters/pdf_report_exporter.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"
#include "stakeholder_map/infrastructure/report_layout/pdf_renderer.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"
#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure {
namespace {

using namespace report_layout;

// A point is 1/72 inch and an inch is 2.54 cm, so one centimetre is about 28.35 points.
constexpr double kPointsPerCm = 72 / 2.54;
// Both footer heights must stay below the 1.6 cm bottom margin set in page_geometry, or the footer
// would reach into the area of the page content.
constexpr double kFooterRuleHeight = 1.1 * kPointsPerCm;  // above the bottom edge
constexpr double kFooterTextHeight = 0.8 * kPointsPerCm;
constexpr double kFooterFontSize = 8;

utils::Logger& module_logger() {
  static utils::Logger& logger = utils::get_logger("stakeholder_map.infrastructure.exporters.pdf_report_exporter");
  return logger;
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, whereas localtime returns a shared static one that
  // another call could overwrite.
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::filesystem::path PdfReportExporter::export_to(const domain::Project& project,
                                                   const std::filesystem::path& target,
                                                   const application::MatrixPng& matrix_png) {
  const std::filesystem::path path = application::with_forced_suffix(target, extension());
  // A bare file name has no parent path, so there is no folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  PangoTextMetrics metrics;
  const DisplayList pages = lay_out(project, matrix_png, local_now(), metrics);
  const PdfMetadata metadata{"Laporan Stakeholder \u2014 " + domain::make_valid_utf8(project.name), "Sandikar"};
  // The PDF is rendered before the write function is entered, so an exception from the renderer
  // leaves the target untouched.
  utils::write_file_atomically(path, render_pdf(pages, metadata));
  module_logger().info("Laporan PDF diekspor ke %s", path);
  return path;
}

DisplayList PdfReportExporter::lay_out(const domain::Project& project, const application::MatrixPng& matrix_png,
                                       const std::tm& created, TextMetrics& metrics) const {
  const PageGeometry geometry = page_geometry();
  const ReportStyles styles = _styles();
  const double content_width = geometry.content_width();
  Story story;
  // Moves the elements out of each temporary section instead of copying them. The order of the
  // calls below is the order of the sections in the report.
  const auto append = [&story](Story section) {
    story.insert(story.end(), std::make_move_iterator(section.begin()), std::make_move_iterator(section.end()));
  };
  append(_header(project, styles, created));
  append(_matrix_section(matrix_png, content_width, styles));
  append(_stakeholder_table(project, content_width, styles));
  append(_quadrant_recap(project, content_width, styles));
  append(_engagement_table(project, content_width, styles));
  // The namespace must be spelled out: inside this member function the plain name would find the
  // member lay_out and hide the layout engine's function.
  return report_layout::lay_out(story, geometry, metrics, _footer);
}

PageGeometry PdfReportExporter::page_geometry() {
  constexpr double kMargin = 1.6 * kPointsPerCm;
  return {.width = 21.0 * kPointsPerCm,
          .height = 29.7 * kPointsPerCm,
          .left_margin = kMargin,
          .right_margin = kMargin,
          .top_margin = kMargin,
          .bottom_margin = kMargin,
          .frame_padding = 6};
}

ReportStyles PdfReportExporter::_styles() {
  using enum FontWeight;
  return {
      .title = {"ReportTitle", bold, 20, 24, report_palette::PRIMARY, 0, 2, Alignment::centre},
      .subtitle = {"ReportSubtitle", regular, 11, 15, report_palette::MUTED, 0, 4, Alignment::left},
      .meta = {"ReportMeta", regular, 9, 13, report_palette::MUTED, 0, 0, Alignment::left},
      .heading = {"SectionHeading", bold, 13, 16, report_palette::PRIMARY, 12, 6, Alignment::left},
      .body = {"Body", regular, 9.5, 13, report_palette::TEXT, 0, 2, Alignment::left},
      .strategy = {"Strategy", regular, 8.5, 12, report_palette::MUTED, 2, 2, Alignment::left},
      .cell = {"Cell", regular, 8.5, 11, kBlack, 0, 0, Alignment::left},
      .cell_header = {"CellHeader", bold, 8.5, 11, kWhite, 0, 0, Alignment::left},
      .cell_header_right = {"CellHeaderRight", bold, 8.5, 11, kWhite, 0, 0, Alignment::right},
  };
}

std::vector<TableCommand> PdfReportExporter::_table_style() {
  using namespace table_style;
  // Ranges run from a first column and row to a last column and row, with -1 for the last one. {0,
  // 0, -1, 0} is therefore the whole heading row, and {0, 1, -1, -1} below covers the body rows
  // under it.
  const CellRange header{0, 0, -1, 0};
  const CellRange all{0, 0, -1, -1};
  return {
      Background{header, report_palette::PRIMARY},
      TextColor{header, kWhite},
      Grid{all, 0.5, report_palette::LINE},
      RowBackgrounds{{0, 1, -1, -1}, {kWhite, report_palette::ZEBRA}},
      Valign{all, VerticalAlignment::middle},
      Padding{all, Side::left, 6},
      Padding{all, Side::right, 6},
      Padding{all, Side::top, 4},
      Padding{all, Side::bottom, 4},
  };
}

// Lower-cases each name once up front rather than in every comparison. Influence 5 with interest 2
// comes before 4 with 5, and at equal scores "budi" comes before "Citra". Entries equal in all
// three keys keep their incoming order. The result shares the stakeholder objects with the list
// passed in; only the pointers are copied.
StakeholderList PdfReportExporter::_sorted(const StakeholderList& stakeholders) {
  struct Keyed {
    int influence;
    int interest;
    std::string name;  // lower-cased UTF-8: bytes order as code points do
    std::shared_ptr<domain::Stakeholder> stakeholder;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(stakeholders.size());
  for (const auto& stakeholder : stakeholders) {
    keyed.push_back({stakeholder->influence, stakeholder->interest, domain::utf8_lower(stakeholder->name), stakeholder});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.influence != b.influence) return a.influence > b.influence;
    if (a.interest != b.interest) return a.interest > b.interest;
    return a.name < b.name;
  });
  StakeholderList sorted;
  sorted.reserve(keyed.size());
  for (Keyed& entry : keyed) sorted.push_back(std::move(entry.stakeholder));
  return sorted;
}

void PdfReportExporter::_footer(PageCanvas& canvas, const PageGeometry& geometry, int page_number) {
  const double left = geometry.left_margin;
  const double right = geometry.width - geometry.right_margin;
  // Vertical positions count down from the top edge. On a page about 841.9 points high the rule
  // lies near 810.7 and the text baseline near 819.2, just beneath it.
  const double rule = geometry.height - kFooterRuleHeight;
  const double baseline = geometry.height - kFooterTextHeight;
  canvas.draw_line(left, rule, right, rule, 0.5, report_palette::LINE);
  canvas.draw_string(left, baseline, "Sandikar \u00B7 Laporan Power/Interest", FontWeight::regular, kFooterFontSize,
                     report_palette::MUTED);
  canvas.draw_right_string(right, baseline, "Halaman " + std::to_string(page_number), FontWeight::regular,
                           kFooterFontSize, report_palette::MUTED);
}

std::string PdfReportExporter::creation_stamp(const std::tm& local) {
  // The clamp keeps the index inside BULAN even for a month outside 0..11.
  const auto month = static_cast<std::size_t>(std::clamp(local.tm_mon, 0, 11));
  // The remainders limit each number to three characters, sign included, so "-99:-99" and its
  // terminator just fit into eight bytes.
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
  // tm_year counts from 1900 and tm_mon from 0, so day 5, month 5 and year 126 give "5 Juni 2026".
  // The day is not padded, unlike the hour and minute.
  return std::to_string(local.tm_mday) + " " + std::string(BULAN[month]) + " " + std::to_string(local.tm_year + 1900) +
         ", " + clock;
}

}  // namespace stakeholder_map::infrastructure

/*
 * Checks the PDF report at three depths. Some tests export a real file and read it back, as raw
 * bytes or through pdfinfo, pdftotext and pdffonts; others stop at the display list that the
 * layout step returns and look at positions, colours and text runs; the last group calls the
 * section, date, sorting and style helpers directly. Layout tests use a fixed moment, so the
 * creation line can be compared as text, and lengths are in points. Exports go to a temporary
 * folder made for the test, so leftover files can be detected too.
 */
#include "stakeholder_map/infrastructure/exporters/pdf_report_exporter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/infrastructure/report_layout/pango_text_metrics.hpp"
#include "support/fake_ports.hpp"
#include "support/file_bytes.hpp"
#include "support/log_capture.hpp"
#include "support/report_pages.hpp"
#include "support/temp_dir.hpp"

namespace stakeholder_map::infrastructure {
namespace {

namespace fs = std::filesystem;
using namespace report_layout;
using domain::Project;
using domain::Stakeholder;
using domain::StakeholderFields;
using sandikar_test::find_text;
using sandikar_test::items_of;
using sandikar_test::page_lines;

// Points per centimetre: 72 points and 2.54 cm to the inch give about 28.35, so the 1.6 cm margin
// is about 45.35 points.
constexpr double kCm = 72 / 2.54;

std::shared_ptr<Stakeholder> stakeholder(StakeholderFields fields) {
  return std::make_shared<Stakeholder>(std::move(fields));
}

std::shared_ptr<Project> sample_project() {
  application::ProjectService service(std::make_shared<sandikar_test::FakeProjectRepository>());
  return application::create_sample_project(service);
}

// std::tm counts years from 1900 and months from 0, so tm_mon 5 is June. The single-digit day,
// hour and minute show which parts get padded: the header reads 5 Juni 2026, 08:07.
std::tm june_fifth() {
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 5;
  moment.tm_mday = 5;
  moment.tm_hour = 8;
  moment.tm_min = 7;
  return moment;
}

DisplayList pages_of(const Project& project, const application::MatrixPng& png = std::nullopt) {
  PangoTextMetrics metrics;
  return PdfReportExporter().lay_out(project, png, june_fifth(), metrics);
}

std::vector<std::string> all_lines(const DisplayList& list) {
  std::vector<std::string> lines;
  for (const Page& page : list.pages) {
    const auto texts = page_lines(page);
    lines.insert(lines.end(), texts.begin(), texts.end());
  }
  return lines;
}

// Joins the runs, dropping their weights. std::get throws if the element is no Paragraph, so an
// unexpected element order fails the test.
std::string paragraph_text(const Element& element) {
  std::string text;
  for (const TextRun& run : std::get<Paragraph>(element).runs) text += run.text;
  return text;
}

// `wanted` appear in `text` in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& wanted) {
  // The search resumes behind each hit, so a piece listed twice must occur twice, and a piece that
  // stands only before the previous hit counts as missing.
  std::size_t from = 0;
  for (const std::string& piece : wanted) {
    const std::size_t found = text.find(piece, from);
    // ASSERT_NE returns from this helper only; the calling test goes on after a failure.
    ASSERT_NE(found, std::string::npos) << "missing after offset " << from << ": " << piece;
    from = found + piece.size();
  }
}

// The value of one "Field:   value" line of pdfinfo's output.
std::string info_field(const std::string& info, const std::string& field) {
  const std::size_t start = info.find(field + ":");
  if (start == std::string::npos) return "(missing)";
  // Skips the padding after the colon. A field with no value gives an empty string, since the
  // first non-blank character is then the line feed.
  const std::size_t value = info.find_first_not_of(' ', start + field.size() + 1);
  return info.substr(value, info.find('\n', value) - value);
}

class PdfReportExporterTest : public ::testing::Test {
 protected:
  sandikar_test::TempDir folder_;
  PdfReportExporter exporter_;
};

// The text after the last dot counts as the extension, even when it is part of a phrase, so the
// name ending in "Tbk. Laporan" loses its last word. A name like .laporan has only a leading dot,
// hence no extension, and gains the suffix.
TEST_F(PdfReportExporterTest, ForcesThePdfSuffixAndLogsThePathWritten) {
  const Project project({.name = "Proyek"});
  const std::vector<std::pair<std::string, std::string>> cases{
      {"laporan", "laporan.pdf"},
      {"Laporan.PDF", "Laporan.PDF"},
      {"catatan.txt", "catatan.pdf"},
      {"PT Maju Tbk. Laporan", "PT Maju Tbk.pdf"},
      {".laporan", ".laporan.pdf"},
  };
  for (const auto& [target, expected] : cases) {
    sandikar_test::LogCapture log;
    const fs::path written = exporter_.export_to(project, folder_ / target, std::nullopt);
    EXPECT_EQ(written, folder_ / expected);
    EXPECT_TRUE(sandikar_test::read_bytes(written).starts_with("%PDF-")) << target;
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], "Laporan PDF diekspor ke " + written.string());
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.path())) ++files;
  EXPECT_EQ(files, cases.size()) << "no temporary file is left behind";
}

TEST_F(PdfReportExporterTest, CreatesMissingFolders) {
  const fs::path written = exporter_.export_to(Project({.name = "P"}), folder_ / "a" / "b" / "laporan", std::nullopt);
  EXPECT_EQ(written, folder_ / "a" / "b" / "laporan.pdf");
  EXPECT_TRUE(fs::is_regular_file(written));
}

TEST_F(PdfReportExporterTest, TheDocumentCarriesTitleAuthorAndA4Pages) {
  const Project project({.name = "Kota <Arunika> & \"Mitra\" \U0001F600"});
  const fs::path written = exporter_.export_to(project, folder_ / "laporan.pdf", sandikar_test::flat_png(1600, 1000));
  const std::string info = sandikar_test::run_tool({"pdfinfo", written.string()});
  EXPECT_EQ(info_field(info, "Title"), "Laporan Stakeholder \u2014 Kota <Arunika> & \"Mitra\" \U0001F600");
  EXPECT_EQ(info_field(info, "Author"), "Sandikar");
  EXPECT_EQ(info_field(info, "Page size"), "595.276 x 841.89 pts (A4)");
}

TEST_F(PdfReportExporterTest, TheSampleReportHoldsItsSectionsInOrder) {
  const fs::path written =
      exporter_.export_to(*sample_project(), folder_ / "contoh.pdf", sandikar_test::flat_png(1600, 1000));
  // With -raw, pdftotext keeps the order of the content stream instead of rebuilding it from
  // positions, so the search below tests the order in which the sections were drawn.
  const std::string text = sandikar_test::run_tool({"pdftotext", "-raw", written.string(), "-"});
  expect_in_order(text, {"Contoh \u2014 Pemetaan Stakeholder (Data Contoh)",
                         "Laporan Pemetaan Stakeholder \u00B7 Power / Interest Grid", "Dibuat: ",
                         "Total stakeholder: 10", "Proyek contoh berisi sepuluh stakeholder", "Matriks Power / Interest",
                         "Tabel Stakeholder", "Nama Organisasi Pengaruh Kepentingan Kuadran Sikap",
                         "Rekap per Kuadran", "Kelola Secara Intensif (Key Player)", "Jaga Kepuasan",
                         "Jaga Informasi", "Pantau", "Rencana Engagement",
                         "Nama Frekuensi Kanal Penanggung Jawab Rencana"});
  EXPECT_NE(text.find("Halaman 1"), std::string::npos);
  // The font names are searched for rather than compared, because an embedded subset is listed
  // with a tag before its name.
  const std::string fonts = sandikar_test::run_tool({"pdffonts", written.string()});
  EXPECT_NE(fonts.find("NimbusSans-Regular"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("NimbusSans-Bold"), std::string::npos) << fonts;
}

TEST_F(PdfReportExporterTest, AFailedBuildLeavesTheEarlierReportUntouched) {
  const fs::path target = folder_ / "laporan.pdf";
  exporter_.export_to(*sample_project(), target, std::nullopt);
  const std::string earlier = sandikar_test::read_bytes(target);
  const std::string text = "no picture here";
  std::vector<std::uint8_t> damaged_body = sandikar_test::flat_png(64, 40);
  // A PNG opens with an 8 byte signature and a 25 byte IHDR chunk, 33 bytes together. Cutting at
  // 40 keeps those and 7 bytes of the next chunk, so the picture size can still be read and the
  // failure comes only when the pixels are needed.
  damaged_body.resize(40);  // a sound header, the pixel data cut off
  for (const auto& bytes : {std::vector<std::uint8_t>(text.begin(), text.end()), damaged_body}) {
    sandikar_test::LogCapture log;
    EXPECT_ANY_THROW(exporter_.export_to(Project({.name = "Baru"}), target, bytes));
    EXPECT_EQ(sandikar_test::read_bytes(target), earlier);
    EXPECT_EQ(sandikar_test::names_in(folder_.path()), std::vector<std::string>{"laporan.pdf"});
    EXPECT_TRUE(log.messages().empty());
  }
}

TEST_F(PdfReportExporterTest, AStakeholderWithNotesLongerThanAPageStillGetsAReport) {
  std::string plan;
  // All 1500 words go into one table cell, which is far taller than a page, so the row itself has
  // to be split.
  for (int i = 0; i < 1500; ++i) plan += "langkah" + std::to_string(i) + " ";
  const Project project({.name = "Panjang",
                         .stakeholders = {stakeholder({.name = "Ani", .engagement_plan = plan}),
                                          stakeholder({.name = "Budi"})}});
  const DisplayList list = pages_of(project);
  ASSERT_GE(list.pages.size(), 4u);
  std::string words;
  // Each word keeps a blank behind it, so langkah1 followed by a blank cannot match inside
  // langkah10 or langkah1498.
  for (const std::string& line : all_lines(list)) words += line + " ";
  expect_in_order(words, {"langkah0 ", "langkah1 ", "langkah750 ", "langkah1498 ", "langkah1499 "});
  // Every page the engagement table runs over begins with its heading row.
  for (std::size_t i = 2; i < list.pages.size(); ++i) EXPECT_NE(find_text(list.pages[i], "Rencana"), nullptr) << i;
  const fs::path written = exporter_.export_to(project, folder_ / "panjang.pdf", std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(written));
}

TEST_F(PdfReportExporterTest, EveryPageCarriesTheFooterWithItsNumber) {
  Project project({.name = "Banyak"});
  for (int i = 0; i < 80; ++i) project.stakeholders.push_back(stakeholder({.name = "Orang " + std::to_string(i)}));
  const DisplayList list = pages_of(project);
  ASSERT_GE(list.pages.size(), 3u);
  const PageGeometry page = PdfReportExporter::page_geometry();
  for (std::size_t i = 0; i < list.pages.size(); ++i) {
    const TextItem* number = find_text(list.pages[i], "Halaman " + std::to_string(i + 1));
    ASSERT_NE(number, nullptr) << i;
    EXPECT_NEAR(number->x + number->width, page.width - page.right_margin, 1e-9);
    // Heights count from the top of the page, so subtracting from page.height puts the baseline
    // 0.8 cm above the bottom edge, at about 819.2 points.
    EXPECT_NEAR(number->baseline, page.height - 0.8 * kCm, 1e-9);
    EXPECT_EQ(number->color, report_palette::MUTED);
    const TextItem* caption = find_text(list.pages[i], "Sandikar \u00B7 Laporan Power/Interest");
    ASSERT_NE(caption, nullptr);
    EXPECT_NEAR(caption->x, 1.6 * kCm, 1e-9);
    const auto rules = items_of<LineItem>(list.pages[i]);
    // Other lines may share the page, so the rule is looked for among all of them. It ends at 19.4
    // cm, which is the 21 cm page width less 1.6 cm on the right.
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [&](const LineItem* line) {
      return std::abs(line->y1 - (page.height - 1.1 * kCm)) < 1e-9 && line->y1 == line->y2 &&
             std::abs(line->x1 - 1.6 * kCm) < 1e-9 && std::abs(line->x2 - 19.4 * kCm) < 1e-9 &&
             line->color == report_palette::LINE;
    }));
  }
}

// The width is 21 cm less two margins of 1.6 cm, that is 17.8 cm, and a 1600 by 1000 picture
// scales to 17.8 * 1000 / 1600 = 11.125 cm high.
TEST_F(PdfReportExporterTest, TheFigureSpansTheContentWidthInItsProportions) {
  const DisplayList list = pages_of(Project({.name = "P"}), sandikar_test::flat_png(1600, 1000));
  const auto images = items_of<ImageItem>(list.pages.at(0));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_NEAR(images[0]->x, 1.6 * kCm, 1e-9);
  EXPECT_NEAR(images[0]->width, 17.8 * kCm, 1e-9);
  EXPECT_NEAR(images[0]->height, 11.125 * kCm, 1e-9);
}

TEST_F(PdfReportExporterTest, WithoutAFigureANoteTakesItsPlace) {
  // An empty byte vector must count as no picture, just like an absent one, instead of failing as
  // a damaged PNG.
  for (const application::MatrixPng& png : {application::MatrixPng{}, application::MatrixPng{std::vector<std::uint8_t>{}}}) {
    const DisplayList list = pages_of(Project({.name = "P"}), png);
    EXPECT_TRUE(items_of<ImageItem>(list.pages.at(0)).empty());
    const TextItem* note = find_text(list.pages.at(0), "Gambar matriks tidak tersedia pada ekspor ini.");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->color, report_palette::MUTED);
  }
}

TEST_F(PdfReportExporterTest, AProjectWithoutStakeholdersStillShowsEveryQuadrant) {
  const DisplayList list = pages_of(Project({.name = "Kosong"}));
  ASSERT_EQ(list.pages.size(), 1u);
  const auto lines = page_lines(list.pages[0]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Dibuat: 5 Juni 2026, 08:07 \u00A0\u00B7\u00A0 Total stakeholder: 0"),
            lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "0 stakeholder"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Anggota: \u2014"), 4);
  const TextItem* members = find_text(list.pages[0], "Anggota: \u2014");
  EXPECT_EQ(members->runs, (std::vector<TextRun>{{"Anggota:", FontWeight::bold}, {" \u2014", FontWeight::regular}}));
  // Both tables are their heading rows alone, straight after their headings.
  const auto after = [&](const std::string& heading) {
    // Valid only for a heading that occurs before the last line, as the iterator after it is
    // dereferenced.
    return *(std::find(lines.begin(), lines.end(), heading) + 1);
  };
  EXPECT_EQ(after("Tabel Stakeholder"), "Nama");
  // Sikap is the last heading cell of the first table. The next section heading right behind it
  // means the table has no rows.
  EXPECT_EQ(after("Sikap"), "Rekap per Kuadran");
  EXPECT_EQ(lines.back(), "Rencana");
}

// Names and plans with tags and entities must be printed literally. If they were parsed as markup,
// the tags would vanish from the text and bold or coloured parts would become runs of their own.
TEST_F(PdfReportExporterTest, TextsFromTheProjectPrintAsTyped) {
  const std::string name = "<b>x</b> &amp;";
  const std::string plan = "A & B <span foreground=\"red\">m</span>";
  const Project project({.name = name,
                         .description = "baris satu\n\nbaris   dua",
                         .stakeholders = {stakeholder({.name = name,
                                                       .organization = "",
                                                       .engagement_plan = plan,
                                                       .engagement_owner = "   "})}});
  const DisplayList list = pages_of(project);
  const auto lines = all_lines(list);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), name), 3) << "title and both tables";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Anggota: " + name), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "baris satu baris dua"), lines.end());
  std::string joined;
  for (const std::string& line : lines) joined += line + " ";
  EXPECT_NE(joined.find(plan), std::string::npos) << joined;
  for (const Page& page : list.pages) {
    for (const TextItem* item : items_of<TextItem>(page)) {
      const bool typed = item->text().find("<b>") != std::string::npos || item->text().find("<span") != std::string::npos;
      // The member line is left out because its bold label gives it a second run anyway.
      if (!typed || item->text().starts_with("Anggota:")) continue;
      EXPECT_EQ(item->runs.size(), 1u) << item->text();
      // Among the report styles only the title has size 20, and it is bold; the same name in a
      // table cell is regular.
      EXPECT_EQ(item->runs[0].weight, item->size == 20 ? FontWeight::bold : FontWeight::regular) << item->text();
    }
  }
  // The empty organisation shows a dash; the blank person in charge a blank cell.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\u2014"), 1);
}

// Without a description the header has four elements: title, subtitle, creation line and a spacer
// of 10. A description that is blank after trimming must add nothing; a real one adds a spacer of
// 4 and a body paragraph before the final spacer, six in all.
TEST(PdfReportSectionsTest, TheHeaderLeavesOutABlankDescription) {
  const PdfReportExporter exporter;
  const ReportStyles styles = PdfReportExporter::_styles();
  for (const std::string description : {"", " \n\t "}) {
    const Story header = exporter._header(Project({.name = "P", .description = description}), styles, june_fifth());
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(paragraph_text(header[0]), "P");
    EXPECT_EQ(paragraph_text(header[2]), "Dibuat: 5 Juni 2026, 08:07 \u00A0\u00B7\u00A0 Total stakeholder: 0");
    EXPECT_EQ(std::get<Spacer>(header[3]).height, 10);
  }
  const Story header = exporter._header(Project({.name = "P", .description = "  isi  "}), styles, june_fifth());
  ASSERT_EQ(header.size(), 6u);
  EXPECT_EQ(std::get<Spacer>(header[3]).height, 4);
  EXPECT_EQ(std::get<Paragraph>(header[4]).style, styles.body);
  EXPECT_EQ(std::get<Spacer>(header[5]).height, 10);
}

TEST(PdfReportSectionsTest, CreationStampsReadAsIndonesianDates) {
  const auto stamp = [](int year, int month, int day, int hour, int minute) {
    std::tm moment{};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    return PdfReportExporter::creation_stamp(moment);
  };
  EXPECT_EQ(stamp(2026, 6, 5, 8, 7), "5 Juni 2026, 08:07");
  EXPECT_EQ(stamp(2026, 12, 31, 23, 59), "31 Desember 2026, 23:59");
  EXPECT_EQ(stamp(2027, 1, 10, 0, 0), "10 Januari 2027, 00:00");
}

// Influence counts first, highest at the top, then interest, then the lower-cased name. Zed with 4
// and 5 comes after those with 5 and 3, so it is not the sum that decides. Lower-casing puts b
// before Zulu; the accented name still follows, because its first letter ranks above ASCII. The
// keys of sama and SAMA are equal and the two keep their given order, which calls for a stable
// sort.
TEST(PdfReportSectionsTest, StakeholdersAreSortedByScoresThenByLowerCasedName) {
  const auto make = [](std::string name, int influence, int interest) {
    return stakeholder({.name = std::move(name), .influence = influence, .interest = interest});
  };
  const StakeholderList given{make("Zed", 4, 5),    make("b", 5, 3),      make("\u00C1nis", 5, 3),
                              make("Zulu", 5, 3),   make("adi", 5, 3),    make("Budi", 5, 5),
                              make("sama", 2, 2),   make("SAMA", 2, 2)};
  const StakeholderList sorted = PdfReportExporter::_sorted(given);
  std::vector<std::string> names;
  for (const auto& s : sorted) names.push_back(s->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Budi", "adi", "b", "Zulu", "\u00C1nis", "Zed", "sama", "SAMA"}));
  EXPECT_EQ(given[0]->name, "Zed") << "the list passed in is unchanged";
}

TEST(PdfReportSectionsTest, TheStylesAreTheNineOfTheReport) {
  const ReportStyles styles = PdfReportExporter::_styles();
  using enum FontWeight;
  // The expected styles are filled by position, so a reordered or inserted member of
  // ParagraphStyle shifts the values here. The title's size of 20 is also relied on by
  // TextsFromTheProjectPrintAsTyped.
  const std::vector<std::pair<ParagraphStyle, ParagraphStyle>> cases{
      {styles.title, {"ReportTitle", bold, 20, 24, {134, 25, 143}, 0, 2, Alignment::centre}},
      {styles.subtitle, {"ReportSubtitle", regular, 11, 15, {108, 108, 138}, 0, 4, Alignment::left}},
      {styles.meta, {"ReportMeta", regular, 9, 13, {108, 108, 138}, 0, 0, Alignment::left}},
      {styles.heading, {"SectionHeading", bold, 13, 16, {134, 25, 143}, 12, 6, Alignment::left}},
      {styles.body, {"Body", regular, 9.5, 13, {26, 26, 46}, 0, 2, Alignment::left}},
      {styles.strategy, {"Strategy", regular, 8.5, 12, {108, 108, 138}, 2, 2, Alignment::left}},
      {styles.cell, {"Cell", regular, 8.5, 11, {0, 0, 0}, 0, 0, Alignment::left}},
      {styles.cell_header, {"CellHeader", bold, 8.5, 11, {255, 255, 255}, 0, 0, Alignment::left}},
      {styles.cell_header_right, {"CellHeaderRight", bold, 8.5, 11, {255, 255, 255}, 0, 0, Alignment::right}},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected) << expected.name;
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

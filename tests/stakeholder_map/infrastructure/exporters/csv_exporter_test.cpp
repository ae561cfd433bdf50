/*
 * Runs the CSV exporter against real files in a temporary folder and checks the bytes, the
 * returned path, the log record and what is left behind after a failure. One set of sample
 * stakeholders serves the byte comparison with a stored file, the forced write failures and the
 * round trip through the importer, so a changed sample reaches all of these. Tests about paths
 * export an empty list, whose content is the heading record alone. Failures are provoked through
 * the file system itself: a size limit, a file where a folder is needed, a device link and a FIFO.
 */
#include "stakeholder_map/infrastructure/exporters/csv_exporter.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"
#include "support/file_bytes.hpp"
#include "support/file_size_limit.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/test_paths.hpp"

namespace stakeholder_map::infrastructure {
namespace {

using namespace domain;
using Stakeholders = std::vector<std::shared_ptr<Stakeholder>>;

// A byte order mark, 17 headings and CRLF, 176 bytes in all. The hex escape \xBF ends at the N
// because N is no hex digit; a first heading starting with A to F would need the literal split
// there.
constexpr std::string_view kHeadingRecord =
    "\xEF\xBB\xBFNama,Organisasi,Peran,Jenis,Kategori,Sikap,Pengaruh,Kepentingan,Kuadran,Email,"
    "Telepon,Tag,Catatan,Rencana Engagement,Frekuensi Komunikasi,Kanal Komunikasi,"
    "Penanggung Jawab\r\n";

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<Stakeholder> make(StakeholderFields fields) {
  return std::make_shared<Stakeholder>(std::move(fields));
}

// The entries carry text that plain joining with commas would damage: a comma, quote marks, a line
// feed, leading blanks, a tag holding a comma. One email starts like a formula. The order matters,
// since the round trip test corrects its expectations by index.
Stakeholders sample_stakeholders() {
  return {
      make({.name = "Dinas A, B",
            .stakeholder_type = StakeholderType::GROUP,
            .category = StakeholderCategory::EXTERNAL,
            .attitude = Attitude::SUPPORTER,
            .organization = "Pemda",
            .role = "Kepala \"Bidang\"",
            .influence = 3,
            .interest = 2,
            .phone = "+62 21 555",
            .notes = "baris 1\nbaris 2",
            .tags = {"alpha", "beta gamma"},
            .engagement_plan = "  spasi depan",
            .comm_frequency = CommFrequency::HARIAN,
            .comm_channel = CommChannel::LAPORAN,
            .engagement_owner = "Sari"}),
      make({.name = "Ani",
            .stakeholder_type = StakeholderType::ORGANIZATION,
            .attitude = Attitude::BLOCKER,
            .influence = 5,
            .interest = 5,
            .email = "ani@contoh.id",
            .tags = {"x,y"},
            .comm_frequency = CommFrequency::SESUAI_KEBUTUHAN,
            .comm_channel = CommChannel::WHATSAPP}),
      make({.name = "Budi", .influence = 1, .interest = 4, .email = "=1+1"}),
  };
}

TEST(CsvExport, WritesTheExchangeLayoutByteForByte) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path written = CsvExporter().export_to(sample_stakeholders(), folder / "daftar.csv");
  EXPECT_EQ(written, folder / "daftar.csv");
  // The stored file holds these samples as the exporter must write them, so editing a sample or
  // the layout means updating that file as well.
  EXPECT_EQ(read_bytes(written), read_bytes(sandikar_test::data_file("csv/golden_export.csv")));
}

TEST(CsvExport, EmptyListGivesHeadingRecordOnlyAndLogsZero) {
  const sandikar_test::LogCapture log;
  const sandikar_test::TempDir folder;
  const std::filesystem::path written = CsvExporter().export_to({}, folder / "kosong.csv");
  EXPECT_EQ(read_bytes(written), kHeadingRecord);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].logger_name, "stakeholder_map.infrastructure.exporters.csv_exporter");
  EXPECT_EQ(log.messages()[0], "0 stakeholder diekspor ke " + written.string());
}

TEST(CsvExport, ForcesTheSuffixAndReturnsThePathWritten) {
  const sandikar_test::TempDir folder;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"laporan.txt", "laporan.csv"}, {"stakeholder", "stakeholder.csv"},
      {"versi1.2", "versi1.csv"},     {"arsip.csv.bak", "arsip.csv.csv"},
      {".csv", ".csv.csv"},           {"LAPORAN.CSV", "LAPORAN.CSV"},
      {"data.Csv", "data.Csv"},       {"..csv", "..csv"}};
  for (const auto& [target, expected] : cases) {
    const std::filesystem::path written = CsvExporter().export_to({}, folder / target);
    EXPECT_EQ(written, folder / expected) << target;
    EXPECT_TRUE(std::filesystem::exists(written)) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "laporan.txt"));
}

TEST(CsvExport, CreatesMissingFolders) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path target = folder / "a" / "b" / "c.csv";
  EXPECT_EQ(CsvExporter().export_to({}, target), target);
  EXPECT_EQ(read_bytes(target), kHeadingRecord);
}

TEST(CsvExport, ReplacesAnExistingFileWhole) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path target = folder / "lama.csv";
  // Ten thousand bytes are far more than the 176 of the heading record, so leftovers of the old
  // file would show.
  std::ofstream(target, std::ios::binary) << std::string(10000, 'x');
  CsvExporter().export_to({}, target);
  EXPECT_EQ(read_bytes(target), kHeadingRecord);
}

TEST(CsvExport, TargetWithoutFileNameIsRefusedBeforeWriting) {
  EXPECT_THROW(CsvExporter().export_to({}, "/"), std::filesystem::filesystem_error);
}

TEST(CsvExport, FolderThatCannotBeCreatedRaisesTheFileSystemError) {
  const sandikar_test::TempDir folder;
  // A plain file takes the place of the parent folder, which makes creating the folder fail with
  // ENOTDIR.
  std::ofstream(folder / "berkas") << "bukan folder";
  try {
    CsvExporter().export_to({}, folder / "berkas" / "x.csv");
    FAIL() << "no error";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::not_a_directory);
  }
}

TEST(CsvExport, FailedWriteRaisesAndLeavesNoPartialFile) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path target = folder / "penuh.csv";
  const sandikar_test::LogCapture log;
  try {
    // The limit lives only inside the try block, so it is gone before the checks below. The
    // heading record alone is longer than 100 bytes.
    const sandikar_test::FileSizeLimit limit(100);
    CsvExporter().export_to(sample_stakeholders(), target);
    FAIL() << "no error";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::file_too_large);
  }
  // A default-constructed directory_iterator is the end iterator, so equality means the folder is
  // empty.
  EXPECT_EQ(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator());
  EXPECT_TRUE(log.records().empty());
}

// The user chose to replace that file with a complete export; a failed one
// must not cost the old file, neither named directly nor through a link.
TEST(CsvExport, FailedWriteLeavesAnExistingFileAsItWas) {
  for (const bool through_link : {false, true}) {
    const sandikar_test::TempDir folder;
    const std::filesystem::path real = folder / "asli.csv";
    std::ofstream(real, std::ios::binary) << "lama\r\n";
    const std::filesystem::path target = through_link ? folder / "tautan.csv" : real;
    if (through_link) std::filesystem::create_symlink(real, target);
    {
      const sandikar_test::FileSizeLimit limit(100);
      EXPECT_THROW(CsvExporter().export_to(sample_stakeholders(), target), std::filesystem::filesystem_error);
    }
    EXPECT_EQ(read_bytes(real), "lama\r\n") << through_link;
    // An exporter that put a plain file in place of the link would leave asli.csv intact and still
    // fail here.
    EXPECT_EQ(std::filesystem::is_symlink(target), through_link);
    const std::vector<std::string> left = through_link ? std::vector<std::string>{"asli.csv", "tautan.csv"}
                                                       : std::vector<std::string>{"asli.csv"};
    EXPECT_EQ(sandikar_test::names_in(folder.path()), left) << through_link;
  }
}

TEST(CsvExport, ADeviceOrFifoIsRefusedAtOnceAndLeftAlone) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path device_link = folder / "perangkat.csv";
  // Writes to /dev/full fail with ENOSPC, so the invalid_argument expected below shows that the
  // target was refused before a byte was sent.
  std::filesystem::create_symlink("/dev/full", device_link);
  try {
    CsvExporter().export_to(sample_stakeholders(), device_link);
    FAIL() << "a device was written";
  } catch (const std::filesystem::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::invalid_argument);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(device_link));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

  // Without a reader, opening a FIFO for writing would wait for one.
  const std::filesystem::path fifo = folder / "pipa.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(CsvExporter().export_to(sample_stakeholders(), fifo), std::filesystem::filesystem_error);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(CsvExport, ExportThenImportGivesTheSameInputs) {
  Stakeholders stakeholders = sample_stakeholders();
  // Index 3 in the expectations below: outer blanks, a CRLF inside a note, an empty tag and a tag
  // holding a semicolon, none of which survive the trip unchanged.
  stakeholders.push_back(make({.name = "  Eko  ",
                               .organization = " Ruang ",
                               .notes = "a\r\nb",
                               .tags = {"", " satu ", "dua;tiga"}}));
  const sandikar_test::TempDir folder;
  // The target has no suffix, so the import has to use the returned path, pulang.csv.
  const std::filesystem::path written = CsvExporter().export_to(stakeholders, folder / "pulang");
  const application::ImportResult result = CsvImporter().load(written);
  ASSERT_EQ(result.total(), stakeholders.size());
  EXPECT_EQ(result.skipped, 0u);
  std::vector<application::StakeholderInput> expected;
  for (const auto& stakeholder : stakeholders) {
    expected.push_back(application::StakeholderInput::from_entity(*stakeholder));
  }
  // Text comes back trimmed, line breaks as LF, tags split at commas and
  // semicolons and blank ones dropped; everything else is unchanged.
  expected[0].engagement_plan = "spasi depan";
  expected[1].tags = {"x", "y"};
  expected[3].name = "Eko";
  expected[3].organization = "Ruang";
  expected[3].notes = "a\nb";
  expected[3].tags = {"satu", "dua", "tiga"};
  EXPECT_EQ(result.rows, expected);
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

/*
 * Feeds the CSV importer short byte strings and stored sample files, then checks the rows, the
 * number of skipped records, the log record or the text of the error. The first half calls the
 * helpers for delimiter, score, tags and headings directly, largely through tables of cases; the
 * second half goes through load, where the same rules show up in whole files. An import ends
 * either in rows with a skipped count or in a DomainError, and the error cases compare its full
 * message.
 */
#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/domain/exceptions.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/test_paths.hpp"

namespace stakeholder_map::infrastructure {
namespace {

using application::ImportResult;
using application::StakeholderInput;
using namespace domain;

std::filesystem::path write_file(const sandikar_test::TempDir& folder, std::string_view bytes) {
  const std::filesystem::path path = folder / "masukan.csv";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

ImportResult import_text(std::string_view bytes) {
  const sandikar_test::TempDir folder;
  return CsvImporter().load(write_file(folder, bytes));
}

// The message of the DomainError that importing `bytes` raises.
std::string import_error(std::string_view bytes) {
  // Only DomainError is turned into text. Another exception type escapes and fails the test, and a
  // successful import gives a text that matches no expected message.
  try {
    import_text(bytes);
  } catch (const DomainError& error) {
    return error.what();
  }
  return "(no error)";
}

std::vector<std::string> names(const ImportResult& result) {
  std::vector<std::string> names;
  for (const StakeholderInput& row : result.rows) names.push_back(row.name);
  return names;
}

// The name becomes part of the GoogleTest case name, so it must be unique and made of letters and
// digits. An empty delimiter means that none was found.
struct SniffCase {
  const char* name;
  std::string_view line;
  std::optional<char> delimiter;
};

// With no quoted text to go by, the mere presence of a candidate decides, in the order comma, tab,
// semicolon, bar. That is why Nama;Organisasi, Unit;Peran gives a comma although semicolons are
// more frequent, and why a tab beats a semicolon. The search stops at the end of the first line,
// and a vertical tab, U+0085 or U+2028 ends a line just as a line feed does, while \x1f does not.
class SniffDelimiterTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffDelimiterTest, GuessesFromFirstLine) {
  EXPECT_EQ(CsvImporter::_sniff_delimiter(GetParam().line), GetParam().delimiter);
}

// Characters touching quoted text vote before presence is considered. In ,"a",;"b";;"c"; the comma
// gets one vote and the semicolon two, so the semicolon wins; in ;"a";,"b", both have one and the
// first to appear wins. Text with the same character on both sides outranks quoted text at the
// start: in "a";b :"c": ,d the vote goes to the colon, which is no candidate, so presence decides
// and the comma comes out. Letters and digits cannot vote, which leaves the semicolon beside "a".
INSTANTIATE_TEST_SUITE_P(
    Lines, SniffDelimiterTest,
    testing::Values(
        SniffCase{"Semicolons", "Nama;Organisasi;Peran", ';'},
        SniffCase{"QuotedSemicolonHeadings", "\"Nama\";\"Organisasi\";\"Peran\"", ';'},
        SniffCase{"CommaInsideUnquotedHeadingWins", "Nama;Organisasi, Unit;Peran", ','},
        SniffCase{"BarAroundQuotedComma", "Nama|\"Organisasi, Unit\"|Peran", '|'},
        SniffCase{"SingleHeading", "Nama", std::nullopt},
        SniffCase{"EmptyText", "", std::nullopt},
        SniffCase{"Tabs", "Nama\tOrganisasi\tPeran", '\t'},
        SniffCase{"BarAlone", "Nama|Organisasi|Peran", '|'},
        SniffCase{"BarLosesToSemicolon", "Nama|Organisasi;Peran", ';'},
        SniffCase{"TabBeatsSemicolon", "Nama;Organisasi\tPeran", '\t'},
        SniffCase{"OnlyFirstLineCounts", "Nama\nA;B", std::nullopt},
        SniffCase{"VerticalTabEndsLine", "Nama\vA;B", std::nullopt},
        SniffCase{"LineSeparatorEndsLine", "Nama\u2028A;B", std::nullopt},
        SniffCase{"NextLineEndsLine", "Nama\u0085A;B", std::nullopt},
        SniffCase{"UnitSeparatorDoesNotEndLine", "Nama\x1f;B", ';'},
        SniffCase{"QuotedTextAtStart", "\"Nama\";Organisasi,Peran", ';'},
        SniffCase{"QuotedTextAtEnd", "Nama,Peran;\"Organisasi\"", ';'},
        SniffCase{"BlankBeforeQuote", "Nama; \"Organisasi\";Peran,x", ';'},
        SniffCase{"Apostrophes", "'Nama'|'Peran'|x,y", '|'},
        SniffCase{"DoubledQuoteInside", "x;\"a\"\"b\";y,z", ';'},
        SniffCase{"TieGoesToFirstVote", ";\"a\";,\"b\",", ';'},
        SniffCase{"MostVotesWin", ",\"a\",;\"b\";;\"c\";", ';'},
        SniffCase{"EvidenceForNonCandidateFallsBackToPresence", "\"a\";b :\"c\": ,d", ','},
        SniffCase{"LettersAreNoSeparators", "\"a\";bx\"c\"x,d", ';'},
        SniffCase{"DigitsAreNoSeparators", "\"a\";b1\"c\"1,d", ';'},
        SniffCase{"NonAsciiLettersAreNoSeparators", "\"a\";bé\"c\"é,d", ';'}),
    [](const testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.name); });

struct ScaleCase {
  std::string_view cell;
  int score;
};

class ParseScaleTest : public testing::TestWithParam<ScaleCase> {};

// The longest exponents check that adding the digits' own places to the exponent cannot wrap a
// 64-bit sum: 10e9223372036854775807 is ten to a power one above the largest signed 64-bit value,
// and must still give 5 rather than 1.
TEST_P(ParseScaleTest, ReadsScore) {
  EXPECT_EQ(CsvImporter::_parse_scale(GetParam().cell), GetParam().score) << GetParam().cell;
}

// The number is cut to a whole one and limited to 1 through 5; text that is no number gives 3. So
// 4.7 becomes 4, .5 becomes 0 and then 1, and 0.2_5e1 is 2.5 and becomes 2. Underscores count only
// between two digits, so 1_0 is 10 and ends at 5 while 2_ gives 3. A decimal comma makes the text
// no number. Infinity and overflow land on the nearer limit, but NaN has no side and gives 3.
INSTANTIATE_TEST_SUITE_P(
    Cells, ParseScaleTest,
    testing::Values(
        ScaleCase{"4", 4}, ScaleCase{"4.7", 4}, ScaleCase{"3.999", 3}, ScaleCase{"", 3},
        ScaleCase{"0", 1}, ScaleCase{"9", 5}, ScaleCase{"nan", 3}, ScaleCase{"-NaN", 3},
        ScaleCase{"4,5", 3}, ScaleCase{"1e1", 5}, ScaleCase{"-0.5", 1}, ScaleCase{"+2", 2},
        ScaleCase{" 2 ", 2}, ScaleCase{"\t5\u00a0", 5}, ScaleCase{"4.", 4}, ScaleCase{".5", 1},
        ScaleCase{"40e-1", 4}, ScaleCase{"2E0", 2}, ScaleCase{"1_0", 5}, ScaleCase{"0.2_5e1", 2},
        ScaleCase{"1__0", 3}, ScaleCase{"_2", 3}, ScaleCase{"2_", 3}, ScaleCase{"2_.5", 3},
        ScaleCase{"tinggi", 3}, ScaleCase{".", 3}, ScaleCase{"e1", 3}, ScaleCase{"2e", 3},
        ScaleCase{"2e+", 3}, ScaleCase{"0x4", 3}, ScaleCase{"4 5", 3}, ScaleCase{"--4", 3},
        ScaleCase{"inf", 5}, ScaleCase{"-Infinity", 1}, ScaleCase{"1e400", 5},
        ScaleCase{"-1e400", 1}, ScaleCase{"1e-400", 1}, ScaleCase{"0.000001e99999999999999999999", 5},
        ScaleCase{"2e-99999999999999999999", 1}, ScaleCase{"-4", 1},
        // Exponents at the ends of the 64-bit range, with digits that move the point further.
        ScaleCase{"1e9223372036854775807", 5}, ScaleCase{"10e9223372036854775807", 5},
        ScaleCase{"0.01e9223372036854775807", 5}, ScaleCase{"-10e9223372036854775807", 1},
        ScaleCase{"0.01e-9223372036854775808", 1}, ScaleCase{"100e-9223372036854775808", 1},
        ScaleCase{"0.01e-9223372036854775807", 1}));

struct TagsCase {
  std::string_view cell;
  std::vector<std::string> tags;
};

class ParseTagsTest : public testing::TestWithParam<TagsCase> {};

TEST_P(ParseTagsTest, SplitsAtSemicolonsAndCommas) {
  EXPECT_EQ(CsvImporter::_parse_tags(GetParam().cell), GetParam().tags);
}

// Duplicates and order are kept, blank pieces are dropped. Trimming must respect whole characters:
// U+3000 followed by a stray 0x80 ends in the bytes E3 80 80 80, so the last three are no blank
// and nothing is cut there, while the U+00A0 before the second tag is removed.
INSTANTIATE_TEST_SUITE_P(
    Cells, ParseTagsTest,
    testing::Values(TagsCase{"", {}}, TagsCase{"   ", {}},
                    TagsCase{"alpha, beta; gamma", {"alpha", "beta", "gamma"}},
                    TagsCase{"a;;b", {"a", "b"}}, TagsCase{"a,a", {"a", "a"}},
                    TagsCase{" satu kata ;\u3000dua ", {"satu kata", "dua"}},
                    TagsCase{";,", {}},
                    // Wide blanks at either end; bytes that start no character stay as they are.
                    TagsCase{"\u00a0a\u2003;\u2028b\u3000", {"a", "b"}},
                    TagsCase{"x \xe2\x80;\xf0", {"x \xe2\x80", "\xf0"}},
                    TagsCase{"x\u3000\x80;\u00a0\x80 ", {"x\u3000\x80", "\x80"}}));

// Headings are matched by this key: trimmed, lower-cased, and with each run of white space,
// including tabs, line feeds and U+00A0, reduced to one blank.
TEST(NormalizeHeading, IgnoresCaseAndExtraWhiteSpace) {
  EXPECT_EQ(CsvImporter::_normalize("Nama"), "nama");
  EXPECT_EQ(CsvImporter::_normalize("  NAMA \t"), "nama");
  EXPECT_EQ(CsvImporter::_normalize("Rencana  Engagement"), "rencana engagement");
  EXPECT_EQ(CsvImporter::_normalize("\u00a0Frekuensi\n Komunikasi"), "frekuensi komunikasi");
  EXPECT_EQ(CsvImporter::_normalize(""), "");
}

TEST(CsvImport, SpreadsheetFileWithSemicolonsAndLooseHeadings) {
  const ImportResult result = CsvImporter().load(sandikar_test::data_file("csv/spreadsheet_semicolon.csv"));
  ASSERT_EQ(result.total(), 2u);
  EXPECT_EQ(result.skipped, 2u);  // the line of delimiters and the blank name; not the empty line
  EXPECT_EQ(result.rows[0], (StakeholderInput{
                                .name = "Budi Santoso",
                                .stakeholder_type = StakeholderType::INDIVIDUAL,
                                .category = StakeholderCategory::EXTERNAL,
                                .attitude = Attitude::SUPPORTER,
                                .organization = "Dinas Pendidikan",
                                .role = "Kepala Dinas",
                                .influence = 5,
                                .interest = 4,
                                .email = "budi@contoh.id",
                                .phone = "+62 812 3456 7890",
                                .notes = "Rapat; pekan depan",
                                .tags = {"pendidikan", "anggaran"},
                                .engagement_plan = "Undang ke rapat",
                                .comm_frequency = CommFrequency::BULANAN,
                                .comm_channel = CommChannel::RAPAT,
                                .engagement_owner = "Sari",
                            }));
  EXPECT_EQ(result.rows[1], (StakeholderInput{
                                .name = "Koperasi Tani Maju",
                                .stakeholder_type = StakeholderType::GROUP,
                                .category = StakeholderCategory::INTERNAL,
                                .attitude = Attitude::NEUTRAL,
                                .organization = "",
                                .role = "",
                                .influence = 3,  // "4,5" is no number here
                                .interest = 2,
                                .email = "",
                                .phone = "",
                                .notes = "baris 1\nbaris 2",
                                .tags = {"petani", "desa"},
                                .engagement_plan = "",
                                .comm_frequency = CommFrequency::SESUAI_KEBUTUHAN,
                                .comm_channel = CommChannel::WHATSAPP,
                                .engagement_owner = "",
                            }));
}

// The cell "Forum, Warga" holds a comma, which must not split it: the delimiter is settled by the
// first line and applies to the whole file.
TEST(CsvImport, TabSeparatedFile) {
  const ImportResult result = CsvImporter().load(sandikar_test::data_file("csv/tab_separated.csv"));
  ASSERT_EQ(names(result), (std::vector<std::string>{"Ani", "Rudi"}));
  EXPECT_EQ(result.rows[0].organization, "LSM Hijau");
  EXPECT_EQ(result.rows[0].tags, (std::vector<std::string>{"hijau", "air"}));
  EXPECT_EQ(result.rows[1].organization, "Forum, Warga");
  EXPECT_EQ(result.rows[1].influence, 4);
  EXPECT_EQ(result.rows[1].interest, 1);
  EXPECT_TRUE(result.rows[1].tags.empty());
}

TEST(CsvImport, BarSeparatedFileWithNamesAndValuesForEnumerations) {
  const ImportResult result = CsvImporter().load(sandikar_test::data_file("csv/bar_separated.csv"));
  ASSERT_EQ(names(result), (std::vector<std::string>{"Citra", "Dedi"}));
  EXPECT_EQ(result.rows[0].organization, "PT Maju, Tbk");
  EXPECT_EQ(result.rows[0].attitude, Attitude::BLOCKER);
  EXPECT_EQ(result.rows[0].comm_channel, CommChannel::TELEPON);
  EXPECT_EQ(result.rows[1].organization, "Yayasan \"Terang\"");
  EXPECT_EQ(result.rows[1].attitude, Attitude::SUPPORTER);
  EXPECT_EQ(result.rows[1].comm_channel, CommChannel::RAPAT);
  EXPECT_EQ(result.skipped, 0u);
}

struct ErrorCase {
  const char* name;
  std::string_view bytes;
  std::string_view message;
};

class CsvImportErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(CsvImportErrorTest, ExplainsWhyNothingWasImported) {
  EXPECT_EQ(import_error(GetParam().bytes), GetParam().message);
}

// Also reported when the first line is empty and headings follow further down, since the first
// line alone is taken as the heading record.
constexpr std::string_view kEmpty = "Berkas CSV kosong atau tidak memiliki baris header.";
constexpr std::string_view kNoName = "Kolom 'Nama' tidak ditemukan pada berkas CSV.";
constexpr std::string_view kNoRows = "Tidak ada baris data yang dapat diimpor.";

// In CommaInsideSemicolonHeading the comma wins as delimiter, the headings become
// "Nama;Organisasi" and "Unit;Peran", and neither normalises to nama. The heading must match
// whole, so "Nama lengkap" does not do.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvImportErrorTest,
    testing::Values(
        ErrorCase{"EmptyFile", "", kEmpty},
        ErrorCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", kEmpty},
        ErrorCase{"FirstLineEmpty", "\nNama\nAni\n", kEmpty},
        ErrorCase{"FirstLineEmptyAfterCrLf", "\r\nNama\r\nAni\r\n", kEmpty},
        ErrorCase{"HeadingOnly", "Nama,Organisasi\r\n", kNoRows},
        ErrorCase{"OnlyNamelessRows", "Nama,Peran\n,Ketua\n  ,Wakil\n\n", kNoRows},
        ErrorCase{"OtherLanguage", "Name,Organization\nAni,X\n", kNoName},
        ErrorCase{"CommaInsideSemicolonHeading", "Nama;Organisasi, Unit;Peran\nAni;X;Y\n", kNoName},
        ErrorCase{"DetectedDelimiterGivesNoName", "Name;Role\nAni;X\n", kNoName},
        ErrorCase{"QuotedNameWithOtherText", "\"Nama lengkap\"\nAni\n", kNoName}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(CsvImport, MissingFileIsReportedWithTheSystemsReason) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path missing = folder / "tidak_ada.csv";
  try {
    CsvImporter().load(missing);
    FAIL() << "no error";
  } catch (const DomainError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Gagal membaca berkas: No such file or directory: '" + missing.string() + "'");
    // The file-system error stays attached as the cause.
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    // Catching by reference keeps the dynamic type of the thrown object, so the cast can find a
    // nested_exception base that DomainError itself need not have.
    ASSERT_NE(nested, nullptr);
    EXPECT_THROW(nested->rethrow_nested(), std::filesystem::filesystem_error);
  }
}

TEST(CsvImport, FolderCannotBeRead) {
  const sandikar_test::TempDir folder;
  try {
    CsvImporter().load(folder.path());
    FAIL() << "no error";
  } catch (const DomainError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Gagal membaca berkas: Is a directory: '" + folder.path().string() + "'");
  }
}

// Opening a FIFO for reading waits until a writer appears, and this test has none, so an importer
// that simply opened it would hang rather than fail.
TEST(CsvImport, FifoIsRefusedInsteadOfWaitedOn) {
  const sandikar_test::TempDir folder;
  const std::filesystem::path fifo = folder / "pipa.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    CsvImporter().load(fifo);
    FAIL() << "no error";
  } catch (const DomainError& error) {
    EXPECT_EQ(std::string(error.what()), "Gagal membaca berkas: Invalid argument: '" + fifo.string() + "'");
  }
}

// Positions count bytes from 0. In the first text Nama and CRLF take 0 to 5 and Jos 6 to 8, so E9
// stands at 9. ED A0 80 would be U+D800, which UTF-8 does not allow; the message names its lead
// byte, at 5.
TEST(CsvImport, TextInAnotherEncodingIsRefusedWithAReason) {
  // "Jos\xe9" as a spreadsheet writes it in a Western code page.
  EXPECT_EQ(import_error("Nama\r\nJos\xE9\r\n"),
            "Gagal membaca berkas: isi berkas bukan teks UTF-8 yang valid (byte 0xE9 pada posisi 9)");
  EXPECT_EQ(import_error("Nama\n\xED\xA0\x80\n"),  // an encoded surrogate
            "Gagal membaca berkas: isi berkas bukan teks UTF-8 yang valid (byte 0xED pada posisi 5)");
}

TEST(CsvImport, NulCharactersAreText) {
  // The length 9 is given because a string_view built from the literal alone would end at the NUL.
  const ImportResult result = import_text(std::string_view("Nama\nA\0B\n", 9));
  ASSERT_EQ(result.total(), 1u);
  EXPECT_EQ(result.rows[0].name, std::string("A\0B", 3));
}

TEST(CsvImport, SingleNameColumnGivesOneStakeholderPerLine) {
  const ImportResult result = import_text("Nama\nAni\nBudi Santoso\n");
  EXPECT_EQ(names(result), (std::vector<std::string>{"Ani", "Budi Santoso"}));
}

// The line of three blanks, the lone comma and the quoted blanks count as skipped, three in all.
// The two empty lines do not count, and Budi is accepted although its second cell is missing.
TEST(CsvImport, CountsBlankAndDelimiterOnlyLinesButNotEmptyOnes) {
  const ImportResult result = import_text("Nama,Peran\r\n\r\nAni,X\r\n   \r\n,\r\n\r\n\"  \",Y\r\nBudi\r\n");
  EXPECT_EQ(names(result), (std::vector<std::string>{"Ani", "Budi"}));
  EXPECT_EQ(result.skipped, 3u);
}

// Ani has one cell for five headings and must equal a StakeholderInput with nothing but the name
// set. Budi has seven, and the last two belong to no heading.
TEST(CsvImport, ShortRecordsTakeDefaultsAndExtraCellsAreIgnored) {
  const ImportResult result =
      import_text("Nama,Jenis,Pengaruh,Tag,Kanal Komunikasi\nAni\nBudi,Kelompok,4,a,Rapat,lebih,lagi\n");
  ASSERT_EQ(result.total(), 2u);
  EXPECT_EQ(result.rows[0], StakeholderInput{.name = "Ani"});
  EXPECT_EQ(result.rows[1].stakeholder_type, StakeholderType::GROUP);
  EXPECT_EQ(result.rows[1].influence, 4);
  EXPECT_EQ(result.rows[1].tags, std::vector<std::string>{"a"});
  EXPECT_EQ(result.rows[1].comm_channel, CommChannel::RAPAT);
}

// The second heading contains a tab, yet the comma is taken as delimiter because it ranks first;
// the tab then counts as white space inside the heading. The byte order mark must go before
// matching, or the first key would not be nama.
TEST(CsvImport, CellsAndHeadingsAreTrimmedAndMatchedLoosely) {
  const ImportResult result =
      import_text("\xEF\xBB\xBF  NAMA ,rencana\tengagement,  Penanggung   JAWAB\n  Ani\u00a0, rapat pekan depan ,\tSari \n");
  ASSERT_EQ(result.total(), 1u);
  EXPECT_EQ(result.rows[0].name, "Ani");
  EXPECT_EQ(result.rows[0].engagement_plan, "rapat pekan depan");
  EXPECT_EQ(result.rows[0].engagement_owner, "Sari");
}

TEST(CsvImport, LaterOfTwoHeadingsWithTheSameKeyWins) {
  const ImportResult result = import_text("Nama,Peran,NAMA\nAni,X,Budi\nCitra,Y\n");
  EXPECT_EQ(names(result), std::vector<std::string>{"Budi"});
  EXPECT_EQ(result.skipped, 1u);  // "Citra" stands in the column that lost
}

// Several spellings lead to the same value, as kelompok and GROUP or as_needed and sesuai
// kebutuhan do, whatever the case and spacing. The whole cell has to match: "harian sekali"
// contains an enumerator's name and still gives UNSET.
TEST(CsvImport, LenientEnumerationCells) {
  const ImportResult result = import_text(
      "Nama,Jenis,Kategori,Sikap,Frekuensi Komunikasi,Kanal Komunikasi\n"
      "a,kelompok,EKSTERNAL,netral,Belum diatur,Belum diatur\n"
      "b,Kelompok,external,BLOCKER,  sesuai   KEBUTUHAN ,laporan tertulis\n"
      "c,GROUP,luar,penentang,harian sekali,surat\n"
      "d,group,,,as_needed,whatsapp\n");
  ASSERT_EQ(result.total(), 4u);
  for (const StakeholderInput& row : result.rows) EXPECT_EQ(row.stakeholder_type, StakeholderType::GROUP);
  EXPECT_EQ(result.rows[0].category, StakeholderCategory::EXTERNAL);
  EXPECT_EQ(result.rows[0].attitude, Attitude::NEUTRAL);
  EXPECT_EQ(result.rows[0].comm_frequency, CommFrequency::UNSET);
  EXPECT_EQ(result.rows[0].comm_channel, CommChannel::UNSET);
  EXPECT_EQ(result.rows[1].attitude, Attitude::BLOCKER);
  EXPECT_EQ(result.rows[1].comm_frequency, CommFrequency::SESUAI_KEBUTUHAN);
  EXPECT_EQ(result.rows[1].comm_channel, CommChannel::LAPORAN);
  // Unrecognised texts give the defaults.
  EXPECT_EQ(result.rows[2].category, StakeholderCategory::INTERNAL);
  EXPECT_EQ(result.rows[2].attitude, Attitude::UNKNOWN);
  EXPECT_EQ(result.rows[2].comm_frequency, CommFrequency::UNSET);
  EXPECT_EQ(result.rows[2].comm_channel, CommChannel::UNSET);
  EXPECT_EQ(result.rows[3].comm_frequency, CommFrequency::SESUAI_KEBUTUHAN);
  EXPECT_EQ(result.rows[3].comm_channel, CommChannel::WHATSAPP);
}

// The file says Key Player while both scores are 1; the scores are taken and the contradiction
// raises no error.
TEST(CsvImport, QuadrantColumnIsNotRead) {
  const ImportResult result = import_text("Nama,Kuadran,Pengaruh,Kepentingan\nAni,Key Player,1,1\n");
  ASSERT_EQ(result.total(), 1u);
  EXPECT_EQ(result.rows[0].influence, 1);
  EXPECT_EQ(result.rows[0].interest, 1);
}

// CRLF becomes one line feed, not two, and a lone CR counts as a line break as well.
TEST(CsvImport, LineBreaksInsideFieldsArriveAsLineFeeds) {
  const ImportResult result = import_text("Nama,Catatan\r\nAni,\"a\r\nb\rc\nd\"\r\n");
  ASSERT_EQ(result.total(), 1u);
  EXPECT_EQ(result.rows[0].notes, "a\nb\nc\nd");
}

TEST(CsvImport, LogsPathAndCounts) {
  const sandikar_test::LogCapture log;
  const sandikar_test::TempDir folder;
  const std::filesystem::path path = write_file(folder, "Nama\nAni\n \n");
  CsvImporter().load(path);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0].logger_name, "stakeholder_map.infrastructure.importers.csv_importer");
  EXPECT_EQ(log.messages()[0], "Impor CSV dari " + path.string() + ": 1 baris valid, 1 dilewati.");
}

// The file here is read without trouble and fails for lack of rows, so the log record must wait
// until that check has passed.
TEST(CsvImport, LogsNothingOnFailure) {
  const sandikar_test::LogCapture log;
  EXPECT_EQ(import_error("Nama\n"), kNoRows);
  EXPECT_TRUE(log.records().empty());
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

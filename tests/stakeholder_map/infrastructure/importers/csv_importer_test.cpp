#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace stakeholder_map::infrastructure {
namespace {

struct SniffCase {
  const char* name;
  std::string_view line;
  std::optional<char> delimiter;
};

class SniffDelimiterTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffDelimiterTest, GuessesFromFirstLine) {
  EXPECT_EQ(CsvImporter::_sniff_delimiter(GetParam().line), GetParam().delimiter);
}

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

TEST_P(ParseScaleTest, ReadsScore) {
  EXPECT_EQ(CsvImporter::_parse_scale(GetParam().cell), GetParam().score) << GetParam().cell;
}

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
        ScaleCase{"2e-99999999999999999999", 1}, ScaleCase{"-4", 1}));

struct TagsCase {
  std::string_view cell;
  std::vector<std::string> tags;
};

class ParseTagsTest : public testing::TestWithParam<TagsCase> {};

TEST_P(ParseTagsTest, SplitsAtSemicolonsAndCommas) {
  EXPECT_EQ(CsvImporter::_parse_tags(GetParam().cell), GetParam().tags);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ParseTagsTest,
    testing::Values(TagsCase{"", {}}, TagsCase{"   ", {}},
                    TagsCase{"alpha, beta; gamma", {"alpha", "beta", "gamma"}},
                    TagsCase{"a;;b", {"a", "b"}}, TagsCase{"a,a", {"a", "a"}},
                    TagsCase{" satu kata ;\u3000dua ", {"satu kata", "dua"}},
                    TagsCase{";,", {}}));

TEST(NormalizeHeading, IgnoresCaseAndExtraWhiteSpace) {
  EXPECT_EQ(CsvImporter::_normalize("Nama"), "nama");
  EXPECT_EQ(CsvImporter::_normalize("  NAMA \t"), "nama");
  EXPECT_EQ(CsvImporter::_normalize("Rencana  Engagement"), "rencana engagement");
  EXPECT_EQ(CsvImporter::_normalize("\u00a0Frekuensi\n Komunikasi"), "frekuensi komunikasi");
  EXPECT_EQ(CsvImporter::_normalize(""), "");
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

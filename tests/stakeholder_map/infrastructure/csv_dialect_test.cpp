/*
 * Exercises the CSV reader and writer through tables of cases and then through each other. The
 * reader accepts a chosen delimiter and several kinds of line break; the writer separates with
 * commas, ends records with CR LF and quotes a field only when its contents require it.
 */
#include "stakeholder_map/infrastructure/csv_dialect.hpp"

#include <gtest/gtest.h>

#include <array>

namespace stakeholder_map::infrastructure {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Reads until next returns false. The same vector of views is handed to each call, so every record
// is copied into strings of its own before the next one is read.
Records read_all(std::string_view text, char delimiter = ',') {
  CsvRecordReader reader(text, delimiter);
  Records records;
  std::vector<std::string_view> fields;
  while (reader.next(fields)) records.emplace_back(fields.begin(), fields.end());
  return records;
}

// The name becomes the suffix of the generated test, so it has to be unique and made up of
// letters, digits or underscores.
struct ReadCase {
  const char* name;
  std::string_view text;
  char delimiter;
  Records expected;
};

class CsvRecordReaderTest : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvRecordReaderTest, ReadsRecords) {
  EXPECT_EQ(read_all(GetParam().text, GetParam().delimiter), GetParam().expected);
}

// A quote opens a quoted field only as the first character, so ab"c keeps its quote. After the
// closing quote the rest is taken literally up to the delimiter or break: "ab"cd"e gives abcd"e.
// Inside quotes a doubled quote stands for one, and CR LF or a lone CR becomes a single line feed.
// An empty line is a record with no fields, whereas "" is a record with one empty field. A break
// at the end of the text does not start another record.
INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvRecordReaderTest,
    testing::Values(
        ReadCase{"Empty", "", ',', {}},
        ReadCase{"LastLineWithoutBreak", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        ReadCase{"TrailingDelimiterGivesEmptyField", "a,\n", ',', {{"a", ""}}},
        ReadCase{"EmptyLineIsRecordWithoutFields", "a\n\nb\n", ',', {{"a"}, {}, {"b"}}},
        ReadCase{"LeadingEmptyLine", "\na\n", ',', {{}, {"a"}}},
        ReadCase{"BlanksAndDelimitersOnly", "  \n,,\n", ',', {{"  "}, {"", "", ""}}},
        ReadCase{"BlanksBelongToFields", " a , b ", ',', {{" a ", " b "}}},
        ReadCase{"QuotedDelimiterAndBreak", "\"x,y\",\"l1\nl2\"\nz", ',',
                 {{"x,y", "l1\nl2"}, {"z"}}},
        ReadCase{"DoubledQuote", "\"say \"\"hi\"\"\",b", ',', {{"say \"hi\"", "b"}}},
        ReadCase{"EmptyQuotedField", "\"\"", ',', {{""}}},
        ReadCase{"TextAfterClosingQuote", "\"ab\"cd\"e,f", ',', {{"abcd\"e", "f"}}},
        ReadCase{"QuoteInsideUnquotedField", "ab\"c,d", ',', {{"ab\"c", "d"}}},
        ReadCase{"UnterminatedQuoteRunsToEnd", "a,\"open,\nstill", ',', {{"a", "open,\nstill"}}},
        ReadCase{"QuoteClosingAtEnd", "\"a\"", ',', {{"a"}}},
        ReadCase{"OtherDelimiter", "a;b,c\n", ';', {{"a", "b,c"}}},
        ReadCase{"TabDelimiter", "a\tb\n", '\t', {{"a", "b"}}},
        ReadCase{"CrLfAndLoneCrEndRecords", "a,b\r\nc\rd\n", ',', {{"a", "b"}, {"c"}, {"d"}}},
        ReadCase{"EmptyCrLfLine", "a\r\n\r\nb", ',', {{"a"}, {}, {"b"}}},
        ReadCase{"BreaksInsideQuotesBecomeLineFeeds", "\"l1\r\nl2\rl3\"\r\nz", ',', {{"l1\nl2\nl3"}, {"z"}}},
        ReadCase{"DoubledQuotesBesideBreaks", "\"a\r\"\"\r\nb\"\"\"", ',', {{"a\n\"\nb\""}}},
        ReadCase{"TextAfterClosingQuoteStopsAtCr", "\"ab\"cd\r\ne", ',', {{"abcd"}, {"e"}}},
        ReadCase{"SeveralRebuiltFieldsInOneRecord", "\"a\"\"\",\"b\"x,\"c\r\"\n\"d\"\"\"", ',',
                 {{"a\"", "bx", "c\n"}, {"d\""}}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct FieldCase {
  std::string_view field;
  std::string_view written;
};

class CsvFieldWriterTest : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldWriterTest, QuotesOnlyWhereNeeded) {
  std::string out;
  append_csv_field(out, GetParam().field);
  EXPECT_EQ(out, GetParam().written);
}

// A comma, a quote, a line feed or a carriage return forces quoting, and inner quotes are doubled.
// Outer blanks, a leading = or +, and characters such as ; or tab do not, so they are written as
// they stand.
INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvFieldWriterTest,
    testing::Values(FieldCase{"", ""}, FieldCase{"plain", "plain"},
                    FieldCase{"  blanks  ", "  blanks  "}, FieldCase{"+62 812", "+62 812"},
                    FieldCase{"=SUM(A1)", "=SUM(A1)"}, FieldCase{"Dinas A, B", "\"Dinas A, B\""},
                    FieldCase{"Kepala \"Bidang\"", "\"Kepala \"\"Bidang\"\"\""},
                    FieldCase{"l1\nl2", "\"l1\nl2\""}, FieldCase{"a\rb", "\"a\rb\""},
                    FieldCase{"a;b\tc|d", "a;b\tc|d"}));

TEST(CsvRecordWriter, SeparatesWithCommasAndEndsWithCrLf) {
  std::string out;
  const std::array<std::string_view, 3> fields{"a", "", "b,c"};
  append_csv_record(out, fields);
  // The empty field leaves nothing between its two commas and is not written as a pair of quotes.
  EXPECT_EQ(out, "a,,\"b,c\"\r\n");
}

TEST(CsvDialect, WrittenRecordsReadBack) {
  // Gathers the awkward fields in one record: outer blanks, nothing, a quote, a comma, a line
  // break and a non-ASCII letter. All must come back unchanged.
  const std::vector<std::string> original{" x ", "", "q\"uote", "comma,", "two\nlines", "é"};
  std::string text;
  // The writer takes views, which point into original, so that vector has to outlive them.
  const std::vector<std::string_view> views(original.begin(), original.end());
  append_csv_record(text, views);
  text.replace(text.size() - 2, 2, "\n");  // the importer turns CR LF into LF before reading
  EXPECT_EQ(read_all(text), Records{original});
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

/*
 * Turns projects into JSON text and back, and pins the exact bytes, defaults, conversions and
 * error messages. The project built in code and the golden file describe the same data, so writing
 * the one must give the other and reading must give it back. Reading goes through a fixture that
 * parses with simdjson and hands the element to the mappers. Failures come in two kinds:
 * ContentError for values of the wrong shape or type, ValidationError for well-typed values that
 * break a domain rule. Wording and order of these failures are part of what is tested.
 */
#include "stakeholder_map/infrastructure/mappers.hpp"

#include <gtest/gtest.h>

#include <string>

#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/timestamp_text.hpp"
#include "support/file_bytes.hpp"
#include "support/fake_clock.hpp"
#include "support/test_paths.hpp"

namespace stakeholder_map::infrastructure {
namespace {

using domain::Attitude;
using domain::Project;
using domain::Stakeholder;
using domain::Timestamp;

// Counted in microseconds since the Unix epoch.
constexpr std::int64_t kStart = 1'767'225'600'000'000;  // 2026-01-01T00:00:00Z

// Dereferences the parse result without a check, so the text passed in has to be a readable
// timestamp.
Timestamp at(const char* text) { return *parse_timestamp_text(text); }

// The comparison is on raw bytes and the writer ends lines with CRLF, so the data file has to keep
// its CRLF line ends; converting them to LF would break the golden tests.
std::string golden_bytes() { return sandikar_test::read_bytes(sandikar_test::data_file("project_golden.smap.json")); }

// The project the golden file holds, built in code.
Project golden_project() {
  // The two times carry different offsets, +00:00 and +07:00, so a writer that normalised to UTC
  // would not reproduce the file.
  Project project({.name = "Revitalisasi Pasar Cisarua",
                   .id = "3f2a9c1e5b7d4e8fa0b1c2d3e4f50617",
                   .description = "Pemetaan pemangku kepentingan\ntahap 1 \u2014 \"uji coba\"",
                   .stakeholders = {},
                   .created_at = at("2026-03-14T08:05:09.123456+00:00"),
                   .updated_at = at("2026-03-15T10:00:00+07:00")});
  project.stakeholders.push_back(std::make_shared<Stakeholder>(domain::StakeholderFields{
      .name = "Dewi Sekar Ayu",
      .id = "a1b2c3d4e5f60718293a4b5c6d7e8f90",
      .stakeholder_type = domain::StakeholderType::INDIVIDUAL,
      .category = domain::StakeholderCategory::EXTERNAL,
      .attitude = Attitude::SUPPORTER,
      .organization = "Koperasi Pedagang \u201cMaju Jaya\u201d",
      .role = "Ketua",
      .influence = 5,
      .interest = 4,
      .email = "dewi@koperasi.example",
      .phone = "+62 812-0000-1111",
      .notes = "Tab\there, bell \a, escape \x1b, delete \x7f, backslash \\ and slash /, caf\u00e9, \U0001F600",
      .tags = {"pedagang", "prioritas", "\u00e9l\u00e8ve"},
      .engagement_plan = "Rapat bulanan\r\nbersama pengurus\fhalaman\bmundur",
      .comm_frequency = domain::CommFrequency::BULANAN,
      .comm_channel = domain::CommChannel::RAPAT,
      .engagement_owner = "Bagus Pratama",
      .created_at = at("2024-05-01T00:00:00"),
      .updated_at = at("2024-05-01T10:00:00.500000-05:30")}));
  // The counterpart with mostly empty fields: empty texts and no tags must still be written out.
  // The role has outer blanks, the id is not in the generated 32-digit form, and one offset goes
  // down to seconds.
  project.stakeholders.push_back(std::make_shared<Stakeholder>(domain::StakeholderFields{
      .name = "Dinas Perdagangan Kabupaten",
      .id = "x-1",
      .stakeholder_type = domain::StakeholderType::ORGANIZATION,
      .category = domain::StakeholderCategory::INTERNAL,
      .attitude = Attitude::BLOCKER,
      .organization = "",
      .role = "  Kepala Bidang  ",
      .influence = 2,
      .interest = 1,
      .email = "",
      .phone = "",
      .notes = "",
      .tags = {},
      .engagement_plan = "",
      .comm_frequency = domain::CommFrequency::SESUAI_KEBUTUHAN,
      .comm_channel = domain::CommChannel::LAPORAN,
      .engagement_owner = "",
      .created_at = at("2025-12-31T23:59:59.000001+05:45:30"),
      .updated_at = at("2026-01-01T00:00:00-01:00")}));
  return project;
}

// Copies the text into a string of its own because the writer, which holds the buffer, ends with
// this function.
std::string written(const Project& project) {
  JsonTextWriter writer;
  project_to_dict(project, writer);
  return std::string(writer.text());
}

// Holds one parser for the whole test and offers shortcuts from JSON text to a project, a
// stakeholder or an error message.
class MappersTest : public ::testing::Test {
 protected:
  // simdjson may read beyond the end of its input, hence the padded copy. The returned element
  // points into parser_, and the next parse overwrites that document, so finish with one element
  // before parsing again. Malformed JSON throws from value() and never reaches the mappers.
  simdjson::dom::element parse(const std::string& json) {
    return parser_.parse(simdjson::padded_string(json)).value();
  }
  Project read(const std::string& json) { return project_from_dict(parse(json)); }
  std::shared_ptr<Stakeholder> read_stakeholder(const std::string& json) {
    return stakeholder_from_dict(parse(json));
  }
  // The message of the error reading `json` raises, prefixed by its kind.
  std::string failure(const std::string& json) {
    // The prefix tells the two error kinds apart, so a test fails if the right message arrives as
    // the wrong type. Other exceptions, such as simdjson's own, pass through and fail the test.
    try {
      read(json);
    } catch (const domain::ValidationError& error) {
      return std::string("validation: ") + error.what();
    } catch (const ContentError& error) {
      return std::string("content: ") + error.what();
    }
    return "no failure";
  }

  simdjson::dom::parser parser_;
};

TEST_F(MappersTest, WritesTheGoldenFileByteForByte) { EXPECT_EQ(written(golden_project()), golden_bytes()); }

TEST_F(MappersTest, ReadingTheGoldenFileGivesBackEveryField) {
  const Project project = read(golden_bytes());
  const Project expected = golden_project();
  EXPECT_EQ(project, expected);
  // Timestamps compare as instants; their text also keeps the offset as read.
  EXPECT_EQ(written(project), golden_bytes());
}

TEST_F(MappersTest, WritesEmptyListsAsEmptyArrays) {
  Project project({.name = "Kosong", .id = "p", .description = "", .stakeholders = {},
                   .created_at = at("2026-01-01T00:00:00Z"), .updated_at = at("2026-01-01T00:00:00Z")});
  EXPECT_EQ(written(project),
            "{\r\n  \"schema_version\": 1,\r\n  \"id\": \"p\",\r\n  \"name\": \"Kosong\",\r\n"
            "  \"description\": \"\",\r\n  \"created_at\": \"2026-01-01T00:00:00+00:00\",\r\n"
            "  \"updated_at\": \"2026-01-01T00:00:00+00:00\",\r\n  \"stakeholders\": []\r\n}");
}

TEST_F(MappersTest, AProjectWithOnlyANameTakesTheDefaultsAndLocalTime) {
  // The fixed clock stands at midnight UTC with an offset of seven hours, hence 07:00. The
  // expected times differ by one microsecond, so created_at and updated_at come from separate
  // clock readings, created_at first.
  const sandikar_test::FakeClockScope clock(kStart, 1, std::chrono::hours{7});
  const Project project = read(R"({"name": " Proyek "})");
  EXPECT_EQ(project.name, "Proyek");
  EXPECT_EQ(project.description, "");
  EXPECT_EQ(project.id.size(), 32u);
  EXPECT_TRUE(project.stakeholders.empty());
  EXPECT_EQ(timestamp_text(project.created_at).view(), "2026-01-01T07:00:00+07:00");
  EXPECT_EQ(timestamp_text(project.updated_at).view(), "2026-01-01T07:00:00.000001+07:00");
}

TEST_F(MappersTest, AStakeholderWithOnlyANameTakesTheDefaults) {
  // A negative offset carries the local time over a day and year boundary: midnight on 1 January
  // less three hours is 21:00 on 31 December.
  const sandikar_test::FakeClockScope clock(kStart, 1, std::chrono::hours{-3});
  const auto s = read_stakeholder(R"({"name": "Rina"})");
  EXPECT_EQ(s->stakeholder_type, domain::StakeholderType::INDIVIDUAL);
  EXPECT_EQ(s->category, domain::StakeholderCategory::INTERNAL);
  EXPECT_EQ(s->attitude, Attitude::UNKNOWN);
  EXPECT_EQ(s->comm_frequency, domain::CommFrequency::UNSET);
  EXPECT_EQ(s->comm_channel, domain::CommChannel::UNSET);
  EXPECT_EQ(s->influence, 3);
  EXPECT_EQ(s->interest, 3);
  EXPECT_TRUE(s->tags.empty());
  // The joined text is empty exactly when each of the seven fields is.
  EXPECT_EQ(s->organization + s->role + s->email + s->phone + s->notes + s->engagement_plan + s->engagement_owner, "");
  EXPECT_EQ(s->id.size(), 32u);
  EXPECT_EQ(timestamp_text(s->created_at).view(), "2025-12-31T21:00:00-03:00");
}

TEST_F(MappersTest, TakesAnyNonEmptyIdentifierAndMakesOneForAnEmptyOne) {
  EXPECT_EQ(read(R"({"name": "P", "id": "ID dengan spasi"})").id, "ID dengan spasi");
  // An empty, a null and an absent id are treated alike: each gets a new one of 32 lowercase
  // hexadecimal digits.
  for (const char* json : {R"({"name": "P", "id": ""})", R"({"name": "P", "id": null})", R"({"name": "P"})"}) {
    const std::string id = read(json).id;
    EXPECT_EQ(id.size(), 32u) << json;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << json;
  }
}

TEST_F(MappersTest, WritesTimestampsBackInTheFormTheyWereRead) {
  // The form is kept in substance, not letter for letter: Z comes back as +00:00, and a bare date
  // as midnight without an offset.
  const Project project = read(R"({"name": "P", "created_at": "2024-05-01T10:00:00Z", "updated_at": "2024-05-01"})");
  EXPECT_EQ(timestamp_text(project.created_at).view(), "2024-05-01T10:00:00+00:00");
  EXPECT_EQ(timestamp_text(project.updated_at).view(), "2024-05-01T00:00:00");
}

// Loading is not an edit, so attaching A and B must not move updated_at from the recorded 2020
// value to the present.
TEST_F(MappersTest, KeepsTheRecordedUpdateTimeWhenStakeholdersAreAttached) {
  const Project project =
      read(R"({"name": "P", "updated_at": "2020-02-02T02:02:02+00:00", "stakeholders": [{"name": "A"}, {"name": "B"}]})");
  EXPECT_EQ(project.stakeholders.size(), 2u);
  EXPECT_EQ(timestamp_text(project.updated_at).view(), "2020-02-02T02:02:02+00:00");
}

TEST_F(MappersTest, IgnoresTheSchemaVersionAndUnknownKeysAndTakesTheLastOfRepeatedKeys) {
  // Taking the last of repeated keys needs a walk over the object's members, since simdjson's
  // lookup by key stops at the first match and would give "Lama" and 1.
  const Project project = read(
      R"({"schema_version": 99, "extra": {"x": 1}, "name": "Lama", "name": "Baru",
          "stakeholders": [{"name": "A", "warna": "merah", "influence": 1, "influence": 5}]})");
  EXPECT_EQ(project.name, "Baru");
  EXPECT_EQ(project.stakeholders.at(0)->influence, 5);
  EXPECT_EQ(read(R"({"name": "Tanpa versi"})").name, "Tanpa versi");
}

// The value is a raw JSON fragment, so a text score carries its own escaped quotes.
struct ScoreCase {
  const char* value;
  const char* outcome;  // the score read, or the failure
};

class ScoreConversion : public MappersTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreConversion, ConvertsOrRefuses) {
  const std::string json = std::string(R"({"name": "P", "stakeholders": [{"name": "A", "influence": )") +
                           GetParam().value + "}]}";
  std::string outcome;
  // Works like failure(), but a successful read gives the score itself, so both results fit into
  // one expected text.
  try {
    outcome = std::to_string(read(json).stakeholders.at(0)->influence);
  } catch (const domain::ValidationError& error) {
    outcome = std::string("validation: ") + error.what();
  } catch (const ContentError& error) {
    outcome = std::string("content: ") + error.what();
  }
  EXPECT_EQ(outcome, GetParam().outcome) << GetParam().value;
}

// Fractions are cut towards zero before the range check: 4.9 gives 4, and -0.5 gives 0, which is
// out of range. Booleans count as 1 and 0, so true passes and false does not. Texts may have
// blanks and a plus sign but must be whole numbers, so "4.5" is refused although 4.9 as a number
// is not. Integers too large for 64 bits and 1e300 must end as range errors, not wrap round or
// overflow in the conversion.
INSTANTIATE_TEST_SUITE_P(
    Values, ScoreConversion,
    ::testing::Values(ScoreCase{"4", "4"}, ScoreCase{"\"4\"", "4"}, ScoreCase{"\" 4 \"", "4"},
                      ScoreCase{"\"+2\"", "2"}, ScoreCase{"4.9", "4"}, ScoreCase{"true", "1"},
                      ScoreCase{"6", "validation: influence: harus di antara 1\u20135"},
                      ScoreCase{"-0.5", "validation: influence: harus di antara 1\u20135"},
                      ScoreCase{"false", "validation: influence: harus di antara 1\u20135"},
                      ScoreCase{"18446744073709551615", "validation: influence: harus di antara 1\u20135"},
                      ScoreCase{"\"99999999999999999999\"", "validation: influence: harus di antara 1\u20135"},
                      ScoreCase{"1e300", "validation: influence: harus di antara 1\u20135"},
                      ScoreCase{"\"4.5\"", "content: Isi file proyek tidak valid: \"influence\" bukan bilangan bulat"},
                      ScoreCase{"\"\"", "content: Isi file proyek tidak valid: \"influence\" bukan bilangan bulat"},
                      ScoreCase{"null", "content: Isi file proyek tidak valid: \"influence\" bukan bilangan bulat"},
                      ScoreCase{"[4]", "content: Isi file proyek tidak valid: \"influence\" bukan bilangan bulat"}));

TEST_F(MappersTest, EnumerationsAreReadByTheirExactStoredValue) {
  // The enumerator's own name and a near translation are refused as well, and null does not fall
  // back to the default that an absent key would get. The rfind call with position 0 tests for the
  // prefix.
  for (const char* value : {"\"Pendukung\"", "\"SUPPORTER\"", "\"Supporter\"", "null"}) {
    const std::string json = std::string(R"({"name": "P", "stakeholders": [{"name": "A", "attitude": )") + value + "}]}";
    EXPECT_EQ(failure(json).rfind("content: Isi file proyek tidak valid: ", 0), 0u) << value;
  }
  EXPECT_EQ(read(R"({"name": "P", "stakeholders": [{"name": "A", "comm_channel": "whatsapp"}]})")
                .stakeholders.at(0)
                ->comm_channel,
            domain::CommChannel::WHATSAPP);
}

TEST_F(MappersTest, TagsComeFromAnArrayATextOrAnObject) {
  // Returns the tags by value, since the stakeholder they belong to is released when the lambda
  // ends.
  const auto tags = [&](const char* value) {
    return read_stakeholder(std::string(R"({"name": "A", "tags": )") + value + "}")->tags;
  };
  // An array keeps its duplicates, a text is split into one tag per code point (the four-byte
  // emoji stays whole), and an object gives its keys, with the repeated x counted once at its
  // first place.
  EXPECT_EQ(tags(R"(["b", "a", "b"])"), (std::vector<std::string>{"b", "a", "b"}));
  EXPECT_EQ(tags(R"("aé😀")"), (std::vector<std::string>{"a", "\u00e9", "\U0001F600"}));
  EXPECT_EQ(tags(R"({"x": 1, "y": 2, "x": 3})"), (std::vector<std::string>{"x", "y"}));
  EXPECT_THROW(tags("null"), ContentError);
  EXPECT_THROW(tags("7"), ContentError);
  EXPECT_THROW(tags("[1]"), ContentError);
}

TEST_F(MappersTest, AnObjectOfManyTagsGivesEachKeyOnceInFirstOrder) {
  // Keys that differ only late and repeat in the second half, as a hostile file would write them.
  constexpr int kKeys = 20'000;
  std::string object = "{";
  std::vector<std::string> expected;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kKeys; ++i) {
      // 7919 shares no factor with 20000, so i * 7919 % kKeys hits each number below 20000 once,
      // in a scattered order: 0, 7919, 15838, 3757 and so on. The order expected is therefore that
      // of first appearance and cannot be mistaken for a sorted one. The largest product, about
      // 158 million, fits an int.
      const std::string key = std::string(40, 'k') + std::to_string((i * 7919) % kKeys);
      if (pass == 0) expected.push_back(key);
      object += (object.size() > 1 ? ", \"" : "\"") + key + "\": " + std::to_string(pass);
    }
  }
  object += "}";
  EXPECT_EQ(read_stakeholder(R"({"name": "A", "tags": )" + object + "}")->tags, expected);
}

TEST_F(MappersTest, RefusesRecordsOfTheWrongShape) {
  for (const char* json : {"[]", "\"proyek\"", "42", "null"}) {
    EXPECT_EQ(failure(json), "content: Isi file proyek tidak valid: data proyek bukan objek JSON") << json;
  }
  // A text and an object can be walked like a list, by characters and by keys. Their items are not
  // objects, so the complaint is about the stakeholder data rather than the list.
  for (const char* stakeholders : {"[1]", "[[]]", "\"ab\"", R"({"k": {}})"}) {
    EXPECT_EQ(failure(std::string(R"({"name": "P", "stakeholders": )") + stakeholders + "}"),
              "content: Isi file proyek tidak valid: data stakeholder bukan objek JSON")
        << stakeholders;
  }
  // These values cannot be walked at all, so the list itself is refused.
  for (const char* stakeholders : {"null", "3", "true"}) {
    EXPECT_EQ(failure(std::string(R"({"name": "P", "stakeholders": )") + stakeholders + "}"),
              "content: Isi file proyek tidak valid: \"stakeholders\" bukan daftar")
        << stakeholders;
  }
  // With nothing to walk, an empty text or object yields no items to refuse and counts as an empty
  // list.
  EXPECT_TRUE(read(R"({"name": "P", "stakeholders": ""})").stakeholders.empty());
  EXPECT_TRUE(read(R"({"name": "P", "stakeholders": {}})").stakeholders.empty());
}

TEST_F(MappersTest, RefusesTimestampsThatAreNotTimestampText) {
  EXPECT_EQ(failure(R"({"name": "P", "created_at": "kemarin"})"),
            "content: Isi file proyek tidak valid: waktu \"created_at\" tidak dapat dibaca: 'kemarin'");
  // The type is checked before the text is parsed, so a number gets a message of its own, even
  // when its digits look like a date.
  EXPECT_EQ(failure(R"({"name": "P", "updated_at": 20240501})"),
            "content: Isi file proyek tidak valid: \"updated_at\" bukan teks waktu");
}

TEST_F(MappersTest, NamesWithoutContentMeetTheNameCheckAndOtherNonTextsAreRefused) {
  // Null, false, 0 and an empty array count as an empty name, and blanks are trimmed down to one,
  // so all five reach the domain's name check. The 5 below is neither text nor empty and stops
  // earlier, as a content error.
  for (const char* name : {"null", "false", "0", "\"  \"", "[]"}) {
    EXPECT_EQ(failure(std::string(R"({"name": )") + name + "}"), "validation: name: nama proyek wajib diisi") << name;
  }
  EXPECT_EQ(failure(R"({"name": 5})"), "content: Isi file proyek tidak valid: \"name\" bukan teks");
  EXPECT_EQ(failure(R"({"name": "P", "stakeholders": [{"name": null}]})"),
            "validation: name: nama stakeholder wajib diisi");
}

// Each input holds two faults, and the message shows which one was met first. In the last one, A
// is built and checked in full before B is read, so interest 7 is reported and not B's bad tags.
// Moving a check in the mappers or the domain changes what the user sees.
TEST_F(MappersTest, ReportsTheFirstFailureInReadingOrder) {
  // The project's own keys come before its name check.
  EXPECT_EQ(failure(R"({"name": "", "created_at": "bukan"})"),
            "content: Isi file proyek tidak valid: waktu \"created_at\" tidak dapat dibaca: 'bukan'");
  // A stakeholder's values come before its name check, the name before the scores.
  EXPECT_EQ(failure(R"({"name": "P", "stakeholders": [{"name": "", "attitude": "x"}]})"),
            "content: Isi file proyek tidak valid: nilai 'x' tidak dikenal untuk \"attitude\"");
  EXPECT_EQ(failure(R"({"name": "P", "stakeholders": [{"name": "", "influence": 9}]})"),
            "validation: name: nama stakeholder wajib diisi");
  EXPECT_EQ(failure(R"({"name": "P", "stakeholders": [{"name": "A", "influence": 0, "interest": 9}]})"),
            "validation: influence: harus di antara 1\u20135");
  // Stakeholders in array order.
  EXPECT_EQ(failure(R"({"name": "P", "stakeholders": [{"name": "A", "interest": 7}, {"name": "B", "tags": 1}]})"),
            "validation: interest: harus di antara 1\u20135");
}

TEST_F(MappersTest, NullUnderATextKeyReadsAsEmptyButANumberIsRefused) {
  // Unlike a null score or null tags, a null text is accepted. The number below is not turned into
  // text, so a phone stored as digits without quotes is refused.
  const auto s = read_stakeholder(R"({"name": "A", "phone": null, "notes": ""})");
  EXPECT_EQ(s->phone, "");
  EXPECT_THROW(read_stakeholder(R"({"name": "A", "phone": 812345})"), ContentError);
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

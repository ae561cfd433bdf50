/*
 * Exercises saving a project as JSON and loading it back, on real files in a temporary folder. The
 * tests compare raw bytes, returned paths and captured log records, so a change in line endings,
 * encoding or wording shows up as well as lost data. Failing loads are table driven: a case puts
 * an entry at a path, the repository loads it, and the exception is turned into one string of kind
 * and message for comparison. The closing tests load stakeholders that share an id and follow them
 * through a save and through ProjectService.
 */
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/mappers.hpp"
#include "support/child_process.hpp"
#include "support/file_bytes.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/test_paths.hpp"

namespace stakeholder_map::infrastructure {
namespace {
namespace fs = std::filesystem;
using sandikar_test::read_bytes;
using sandikar_test::write_bytes;

// The default name ends in an accented letter, two bytes in UTF-8 and one in ISO-8859-1, so the
// bytes of a saved file show which encoding wrote it.
domain::Project small_project(std::string name = "Proyek Caf\u00e9") {
  return domain::Project({.name = std::move(name)});
}

// GoogleTest builds a new fixture for each test, so neither files nor the state of the repository
// pass from one test to the next.
class JsonProjectRepositoryTest : public ::testing::Test {
 protected:
  sandikar_test::TempDir folder_;
  JsonProjectRepository repository_;
};

TEST_F(JsonProjectRepositoryTest, LoadingAndSavingTheGoldenFileReproducesItExactly) {
  const domain::Project project = repository_.load(sandikar_test::data_file("project_golden.smap.json"));
  const fs::path written = repository_.save(project, folder_ / "salinan.smap.json");
  EXPECT_EQ(written, folder_ / "salinan.smap.json");
  EXPECT_EQ(read_bytes(written), read_bytes(sandikar_test::data_file("project_golden.smap.json")));
  // The copy must be the sole entry in the folder, so a helper file left behind by the save would
  // fail here.
  EXPECT_EQ(sandikar_test::names_in(folder_.path()), std::vector<std::string>{"salinan.smap.json"});
}

TEST_F(JsonProjectRepositoryTest, LargerAndSmallerFilesInTurnReadAndWriteExactly) {
  // The repository keeps its file buffer from call to call: nothing a larger
  // file left there may show in a smaller one.
  const fs::path golden = sandikar_test::data_file("project_golden.smap.json");
  // Both reference contents are read before the loop, because the loop saves the small project
  // over the very file it was loaded from.
  const std::string golden_bytes = read_bytes(golden);
  const fs::path small = repository_.save(small_project(), folder_ / "kecil");
  const std::string small_bytes = read_bytes(small);
  // Two rounds give the order golden, small, golden, small, so the one repository goes from the
  // larger file to the smaller and back again.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(read_bytes(repository_.save(repository_.load(golden), folder_ / "besar.smap.json")), golden_bytes);
    EXPECT_EQ(read_bytes(repository_.save(repository_.load(small), small)), small_bytes);
  }
}

TEST_F(JsonProjectRepositoryTest, SavedFileIsUtf8WithCrLfAndNoFinalLineBreak) {
  const std::string bytes = read_bytes(repository_.save(small_project(), folder_ / "a"));
  EXPECT_TRUE(bytes.starts_with("{\r\n  \"schema_version\": 1,\r\n"));
  EXPECT_TRUE(bytes.ends_with("\"stakeholders\": []\r\n}"));
  EXPECT_NE(bytes.find("\"name\": \"Proyek Caf\xc3\xa9\""), std::string::npos);
  // The first line feed must belong to the first CR LF pair. The text opens with a brace, so the
  // line feed is at 2 and the pair at 1; a bare line feed before the first pair would break the
  // equality.
  EXPECT_EQ(bytes.find("\n", 0) - 1, bytes.find("\r\n"));
}

TEST_F(JsonProjectRepositoryTest, AddsTheDefaultExtensionOnlyToNamesWithoutASuffix) {
  // What counts as a suffix follows std::filesystem: the leading dot of ".proyek" starts a name,
  // not an extension, so the default is added, while "akhir." has the extension "." and
  // "notulen.2024" has ".2024", so both stay as given.
  const std::pair<const char*, const char*> cases[] = {
      {"proyek", "proyek.smap.json"}, {".proyek", ".proyek.smap.json"}, {"proyek.smap.json", "proyek.smap.json"},
      {"laporan.json", "laporan.json"}, {"notulen.2024", "notulen.2024"},    {"akhir.", "akhir."}};
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(repository_.save(small_project(), folder_ / given), folder_ / expected) << given;
    EXPECT_TRUE(fs::is_regular_file(folder_ / expected)) << given;
  }
}

TEST_F(JsonProjectRepositoryTest, ReturnsARelativeTargetUnchangedApartFromTheExtension) {
  const fs::path previous = fs::current_path();
  // The working directory belongs to the whole process, so it is put back right after the save,
  // before the checks and before any later test runs.
  fs::current_path(folder_.path());
  const fs::path written = repository_.save(small_project(), "relatif");
  fs::current_path(previous);
  EXPECT_EQ(written, fs::path("relatif.smap.json"));
  EXPECT_TRUE(fs::exists(folder_ / "relatif.smap.json"));
}

TEST_F(JsonProjectRepositoryTest, CreatesMissingFoldersAndReplacesAnExistingFile) {
  const fs::path target = folder_ / "baru" / "lagi" / "p.smap.json";
  repository_.save(small_project("Pertama"), target);
  repository_.save(small_project("Kedua"), target);
  EXPECT_EQ(repository_.load(target).name, "Kedua");
  // Counts the entries of the folder. One means the second save took the place of the first file
  // and left nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(JsonProjectRepositoryTest, AFileInPlaceOfTheFolderIsAFileSystemError) {
  // "berkas" is a regular file, so no folder of that name can be created or entered for the target
  // below it.
  write_bytes(folder_ / "berkas", "x");
  EXPECT_THROW(repository_.save(small_project(), folder_ / "berkas" / "p"), fs::filesystem_error);
}

TEST_F(JsonProjectRepositoryTest, RefusesTextThatWouldNotReadBackAndLeavesTheTargetAlone) {
  write_bytes(folder_ / "p.smap.json", "lama");
  domain::Project project = small_project();
  // The byte FF occurs nowhere in valid UTF-8, so this description cannot be written as text that
  // loads again.
  project.description = "Rusak \xff";
  EXPECT_THROW(repository_.save(project, folder_ / "p.smap.json"), EncodingError);
  // The old bytes must survive, so the text has to be refused before the target is touched.
  EXPECT_EQ(read_bytes(folder_ / "p.smap.json"), "lama");
}

TEST_F(JsonProjectRepositoryTest, WritesAndReadsAnotherEncodingWhenAskedTo) {
  JsonProjectRepository latin1("ISO-8859-1");
  const fs::path written = latin1.save(small_project(), folder_ / "latin");
  // E9 is the accented letter as a single byte. In UTF-8 it would be C3 A9, and this search would
  // find nothing.
  EXPECT_NE(read_bytes(written).find("Proyek Caf\xe9"), std::string::npos);
  EXPECT_EQ(latin1.load(written).name, "Proyek Caf\u00e9");
  // The emoji has no ISO-8859-1 form. The name "latin" gets the default extension again, so this
  // failing save aims at the file already written, and the load after it must still give the
  // earlier name.
  EXPECT_THROW(latin1.save(small_project("Senyum \U0001F600"), folder_ / "latin"), EncodingError);
  EXPECT_EQ(latin1.load(written).name, "Proyek Caf\u00e9");
}

TEST_F(JsonProjectRepositoryTest, LogsOneLinePerLoadAndSave) {
  // The capture must exist before the save, or the first of the two records would be missed.
  const sandikar_test::LogCapture capture;
  const fs::path written = repository_.save(small_project(), folder_ / "log");
  repository_.load(written);
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 2u);
  const std::string expected_logger = "stakeholder_map.infrastructure.repositories.json_project_repository";
  EXPECT_EQ(records[0].logger_name, expected_logger);
  EXPECT_EQ(records[0].level, utils::LogLevel::INFO);
  EXPECT_EQ(records[0].message, "Proyek 'Proyek Caf\u00e9' disimpan ke " + written.string());
  EXPECT_EQ(records[1].message, "Proyek 'Proyek Caf\u00e9' dimuat dari " + written.string());
}

TEST_F(JsonProjectRepositoryTest, AFailedLoadLogsNothingAndChangesNothing) {
  const sandikar_test::LogCapture capture;
  write_bytes(folder_ / "rusak.smap.json", "{");
  EXPECT_THROW(repository_.load(folder_ / "rusak.smap.json"), domain::DomainError);
  EXPECT_TRUE(capture.records().empty());
  EXPECT_EQ(read_bytes(folder_ / "rusak.smap.json"), "{");
}

// What loading a file with the given content (or a given entry) raises.
struct LoadFailure {
  // Becomes the last part of the test name, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  std::function<void(const fs::path&)> make;  // creates the entry at the path, or not
  // Must be one of the prefixes that kind_and_message puts before the colon.
  const char* kind;
  std::string message;  // "{path}" stands for the path
};

// Runs the load and gives the kind of its exception and the message as one string, or "loaded" if
// nothing was thrown. Handlers are tried from the top, so a ValidationError is named as such even
// where it is also a DomainError. Other exception types pass through and fail the test.
std::string kind_and_message(const std::function<void()>& load) {
  try {
    load();
  } catch (const domain::ValidationError& error) {
    return std::string("ValidationError: ") + error.what();
  } catch (const domain::DomainError& error) {
    return std::string("DomainError: ") + error.what();
  } catch (const ContentError& error) {
    return std::string("ContentError: ") + error.what();
  } catch (const DecodingError& error) {
    return std::string("DecodingError: ") + error.what();
  } catch (const fs::filesystem_error& error) {
    // Uses the text of the error code alone, because what() may add the operation and the paths,
    // which would not match a fixed expectation.
    return "filesystem_error: " + error.code().message();
  }
  return "loaded";
}

// Makes a step that writes the given bytes to the path. The closure keeps its own copy, since the
// step runs long after the table entry was built.
const auto content = [](std::string bytes) {
  return [bytes](const fs::path& path) { write_bytes(path, bytes); };
};

const std::string kScoreRange = "harus di antara 1\u20135";

class JsonProjectRepositoryLoadFailure : public JsonProjectRepositoryTest,
                                         public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(JsonProjectRepositoryLoadFailure, GivesTheExpectedErrorKindAndMessage) {
  const fs::path path = folder_ / "p.smap.json";
  GetParam().make(path);
  std::string expected = std::string(GetParam().kind) + ": " + GetParam().message;
  // The folder differs from test to test, so the path can be filled in only now. The 6 is the
  // length of "{path}"; messages without it are compared as they stand.
  if (const auto at = expected.find("{path}"); at != std::string::npos) expected.replace(at, 6, path.string());
  EXPECT_EQ(kind_and_message([&] { repository_.load(path); }), expected);
}

// Scores fail in two ways: an integer of any length is a number out of range, while "4.5", NaN and
// 1e400 are not whole numbers. NaN is accepted as a literal, but the misspelt Nan is broken JSON.
// In invalid_utf8 the position counts bytes from 0: the opening brace is 0, P is 10, and C3, which
// 28 cannot follow, is 11. The fifo has no writer, so a plain blocking open for reading would hang
// instead of failing. Nesting 100,000 deep must end in an error, not in an exhausted stack.
INSTANTIATE_TEST_SUITE_P(
    Files, JsonProjectRepositoryLoadFailure,
    ::testing::Values(
        LoadFailure{"missing", [](const fs::path&) {}, "DomainError", "File proyek tidak ditemukan: {path}"},
        LoadFailure{"empty", content(""), "DomainError", "File proyek tidak valid (JSON rusak): {path}"},
        LoadFailure{"blank", content(" \r\n\t"), "DomainError", "File proyek tidak valid (JSON rusak): {path}"},
        LoadFailure{"byte_order_mark", content("\xEF\xBB\xBF{\"name\": \"P\"}"), "DomainError",
                    "File proyek tidak valid (JSON rusak): {path}"},
        LoadFailure{"text_after_the_value", content("{\"name\": \"P\"} {}"), "DomainError",
                    "File proyek tidak valid (JSON rusak): {path}"},
        LoadFailure{"raw_control_character", content("{\"name\": \"P\tQ\"}"), "DomainError",
                    "File proyek tidak valid (JSON rusak): {path}"},
        LoadFailure{"array_at_top_level", content("[{\"name\": \"P\"}]"), "ContentError",
                    "Isi file proyek tidak valid: data proyek bukan objek JSON"},
        LoadFailure{"invalid_utf8", content("{\"name\": \"P\xC3\x28\"}"), "DecodingError",
                    "File proyek tidak dapat dibaca sebagai teks utf-8 (byte tidak valid pada posisi 11): {path}"},
        LoadFailure{"directory", [](const fs::path& path) { fs::create_directory(path); }, "filesystem_error",
                    "Is a directory"},
        LoadFailure{"fifo", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); }, "filesystem_error",
                    "Invalid argument"},
        LoadFailure{"null_name", content("{\"name\": null}"), "ValidationError", "name: nama proyek wajib diisi"},
        LoadFailure{"score_6", content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"influence\": 6}]}"),
                    "ValidationError", "influence: " + kScoreRange},
        LoadFailure{"score_text_4_5",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"interest\": \"4.5\"}]}"),
                    "ContentError", "Isi file proyek tidak valid: \"interest\" bukan bilangan bulat"},
        LoadFailure{"huge_integer",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"influence\": "
                            "123456789012345678901234567890}]}"),
                    "ValidationError", "influence: " + kScoreRange},
        LoadFailure{"huge_negative_integer",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"interest\": "
                            "-99999999999999999999999}]}"),
                    "ValidationError", "interest: " + kScoreRange},
        LoadFailure{"integer_of_400_digits",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"influence\": 9" +
                            std::string(399, '0') + "}]}"),
                    "ValidationError", "influence: " + kScoreRange},
        LoadFailure{"nan_score",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"influence\": NaN}]}"),
                    "ContentError", "Isi file proyek tidak valid: \"influence\" bukan bilangan bulat"},
        LoadFailure{"infinite_score",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"interest\": -Infinity}]}"),
                    "ContentError", "Isi file proyek tidak valid: \"interest\" bukan bilangan bulat"},
        LoadFailure{"score_beyond_any_double",
                    content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"interest\": 1e400}]}"),
                    "ContentError", "Isi file proyek tidak valid: \"interest\" bukan bilangan bulat"},
        LoadFailure{"nan_as_tags", content("{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"tags\": NaN}]}"),
                    "ContentError", "Isi file proyek tidak valid: \"tags\" bukan daftar"},
        LoadFailure{"misspelt_literal", content("{\"name\": \"P\", \"x\": Nan}"), "DomainError",
                    "File proyek tidak valid (JSON rusak): {path}"},
        LoadFailure{"huge_integer_beside_deep_nesting",
                    content("{\"x\": 123456789012345678901234567890, \"y\": " + std::string(100'000, '[') +
                            std::string(100'000, ']') + "}"),
                    "DomainError", "File proyek tidak valid (JSON rusak): {path}"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST_F(JsonProjectRepositoryTest, NanAndInfinityWhereNothingReadsThemLoad) {
  // The special values stand in the version, in an unknown top-level key and in an unknown
  // stakeholder key. The quoted "NaN" is ordinary text and must arrive as the name.
  write_bytes(folder_ / "p.smap.json",
              "{\"schema_version\": NaN, \"name\": \"P\", \"extra\": [Infinity, -Infinity, 1e999], "
              "\"stakeholders\": [{\"name\": \"NaN\", \"note_of_another_program\": NaN}]}");
  const domain::Project project = repository_.load(folder_ / "p.smap.json");
  EXPECT_EQ(project.name, "P");
  ASSERT_EQ(project.stakeholders.size(), 1u);
  EXPECT_EQ(project.stakeholders[0]->name, "NaN");
}

TEST_F(JsonProjectRepositoryTest, EverySpellingOfAHugeOrTinyScoreFailsAsItsShortForm) {
  const auto with_influence = [](const std::string& number) {
    return "{\"name\": \"P\", \"stakeholders\": [{\"name\": \"A\", \"influence\": " + number + "}]}";
  };
  // The exponents sit at or past the limits of a signed 64-bit integer, so moving the decimal
  // point can overflow. For example, 10e9223372036854775807 equals 1e9223372036854775808, one
  // above the largest value, and 0.01e-9223372036854775807 has the exponent -9223372036854775809,
  // one below the smallest. An exponent that wrapped round would turn a huge number into a tiny
  // one.
  const std::pair<std::string, std::string> spellings[] = {
      {"10e9223372036854775807", "1e400"},
      {"1e9223372036854775807", "1e400"},
      {"0.001e9223372036854775807", "1e400"},
      {"123.5E+99999999999999999999", "1e400"},
      {"-10e9223372036854775807", "-1e400"},
      {"0.01e-9223372036854775807", "1e-400"},
      {"100e-9223372036854775808", "1e-400"},
      {"-0.01e-9223372036854775808", "-1e-400"},
  };
  const fs::path path = folder_ / "p.smap.json";
  for (const auto& [spelling, short_form] : spellings) {
    write_bytes(path, with_influence(short_form));
    // The short form is loaded from the same path, so a message that names the path would still be
    // equal for both spellings.
    const std::string expected = kind_and_message([&] { repository_.load(path); });
    write_bytes(path, with_influence(spelling));
    EXPECT_EQ(kind_and_message([&] { repository_.load(path); }), expected) << spelling;
    // Two equal outcomes prove little if both are "loaded" or both are broken JSON, so the failure
    // must also come from reading the score.
    EXPECT_TRUE(expected.starts_with("ContentError") || expected.starts_with("ValidationError")) << expected;
  }
}

TEST_F(JsonProjectRepositoryTest, UnreadableFileIsAFileSystemError) {
  const fs::path path = folder_ / "tertutup.smap.json";
  write_bytes(path, "{\"name\": \"P\"}");
  ::chmod(path.c_str(), 0);
  ::chmod(folder_.path().c_str(), 0755);  // reachable by anyone, readable by nobody
  // Giving up root cannot be undone within a process, so it happens in a child and the tests that
  // follow keep their rights.
  const auto outcome = sandikar_test::run_in_child([&] {
    // Root reads any file, so the child gives up root first.
    constexpr uid_t kNobody = 65534;
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Exit code 2 tells a failed change of user from a wrong outcome, which is 1.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 2;
    const std::string got = kind_and_message([&] { repository_.load(path); });
    // The parent shows the child's standard error when the exit code is not 0, so the text
    // actually received appears in the test report.
    std::fputs(got.c_str(), stderr);
    return got == "filesystem_error: Permission denied" ? 0 : 1;
  });
  EXPECT_EQ(outcome.exit_code, 0) << outcome.standard_error;
}

TEST_F(JsonProjectRepositoryTest, BrokenJsonCarriesTheParseErrorAsItsCause) {
  write_bytes(folder_ / "p.smap.json", "{\"name\": ");
  try {
    repository_.load(folder_ / "p.smap.json");
    // Reached only if the load did not throw; FAIL records the failure and returns from the test.
    FAIL() << "broken JSON was loaded";
  } catch (const domain::DomainError& error) {
    // rethrow_if_nested does nothing when the error carries no cause, so a missing cause fails
    // this check just as a cause of another type does.
    EXPECT_THROW(std::rethrow_if_nested(error), std::runtime_error);
  }
}

// A file whose stakeholders share ids: "Kembar Satu", "Kembar Dua" and
// "Kembar Tiga" are all "dup", "Sendiri" is "solo".
const fs::path kRepeatedIds = sandikar_test::data_file("project_repeated_ids.smap.json");

// A generated id is 32 lower-case hexadecimal digits, which neither "dup" nor "solo" can be
// mistaken for.
bool looks_generated(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

TEST_F(JsonProjectRepositoryTest, AStakeholderRepeatingAnEarlierIdGetsAFreshOneAndNothingElseChanges) {
  const domain::Project project = repository_.load(kRepeatedIds);
  ASSERT_EQ(project.stakeholders.size(), 4u);
  const auto& twins = project.stakeholders;
  // The first holder of an id keeps it, since nothing before it in the file has the same one. Only
  // entries 1 and 3 come after a "dup".
  EXPECT_EQ(twins[0]->id, "dup");
  EXPECT_EQ(twins[2]->id, "solo");
  EXPECT_TRUE(looks_generated(twins[1]->id)) << twins[1]->id;
  EXPECT_TRUE(looks_generated(twins[3]->id)) << twins[3]->id;
  EXPECT_NE(twins[1]->id, twins[3]->id);

  // The saved file is the original with only the repeated ids replaced.
  std::string expected = read_bytes(kRepeatedIds);
  const std::string repeated = "\"id\": \"dup\"";
  // Finds the first "dup", which stays. The loop then starts each search past the match it stands
  // on, so it reaches the second and third, which belong to stakeholders 1 and 3.
  std::size_t at = expected.find(repeated);
  for (const std::size_t renewed : {1u, 3u}) {
    at = expected.find(repeated, at + repeated.size());
    ASSERT_NE(at, std::string::npos);
    // The new text is longer than the old, 40 characters against 11, so the next search starts
    // inside the id just written. Hexadecimal digits cannot match there, and it moves on to the
    // next "dup".
    expected.replace(at, repeated.size(), "\"id\": \"" + twins[renewed]->id + "\"");
  }
  EXPECT_EQ(read_bytes(repository_.save(project, folder_ / "kembar.smap.json")), expected);
}

TEST_F(JsonProjectRepositoryTest, RepeatedIdsAreReportedInOneWarningWithTheirCount) {
  const sandikar_test::LogCapture capture;
  repository_.load(kRepeatedIds);
  const auto records = capture.records();
  // One warning for the whole file and then the usual line for the load. Three stakeholders share
  // the id, but the count is 2 because the first keeps it.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].level, utils::LogLevel::WARNING);
  EXPECT_EQ(records[0].message, "2 stakeholder di " + kRepeatedIds.string() +
                                    " memakai id stakeholder sebelumnya; masing-masing diberi id baru.");
  EXPECT_EQ(records[1].level, utils::LogLevel::INFO);
}

TEST_F(JsonProjectRepositoryTest, EditingAndDeletingOneTwinReachesOnlyThatOne) {
  const fs::path path = folder_ / "kembar.smap.json";
  // Works on a copy, because save_project later writes to the opened path and the shared data file
  // must stay as it is.
  write_bytes(path, read_bytes(kRepeatedIds));
  application::ProjectService service(std::make_shared<JsonProjectRepository>());
  service.open_project(path);
  // Asks the service anew at each call, so the same lambda shows the names after the edit and
  // again after the file is reopened.
  const auto names = [&] {
    std::vector<std::string> result;
    for (const auto& stakeholder : service.get_stakeholders()) result.push_back(stakeholder->name);
    return result;
  };

  const auto found = service.search("Kembar Dua");
  ASSERT_EQ(found.size(), 1u);
  // Only the name is given. The other twins keep their names only if the id found by the search
  // now belongs to a single stakeholder.
  service.update_stakeholder(found[0]->id, {.name = "Kembar Dua Baru"});
  EXPECT_EQ(names(), (std::vector<std::string>{"Kembar Satu", "Kembar Dua Baru", "Sendiri", "Kembar Tiga"}));

  // Uses the id from the earlier search, so the edit must have left it unchanged.
  service.remove_stakeholder(found[0]->id);
  service.save_project();
  // Reopening reads the file just saved, so the last check covers what reached the disk and not
  // merely the project in memory.
  service.open_project(path);
  EXPECT_EQ(names(), (std::vector<std::string>{"Kembar Satu", "Sendiri", "Kembar Tiga"}));
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

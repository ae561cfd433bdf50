/*
 * Checks how logger names are placed under one package logger, how a record becomes a line of
 * text, which messages are dropped, and how logging is set up on standard error. The tests that
 * stay in this process read what was logged through a LogCapture. The SetupLogging tests fork a
 * child instead, because setup takes effect once per process and some of them close or replace
 * descriptor 2. A gtest failure inside the child would not reach the parent, so the child reports
 * through its exit code and its standard error, and the parent does the asserting.
 */
#include "stakeholder_map/utils/logging_config.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_env.hpp"

namespace {

using stakeholder_map::utils::_is_stream_usable;
using stakeholder_map::utils::format_record;
using stakeholder_map::utils::get_logger;
using stakeholder_map::utils::log_handler_count;
using stakeholder_map::utils::LogLevel;
using stakeholder_map::utils::LogRecord;
using stakeholder_map::utils::setup_logging;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A name stays as it is only when it equals the package name or continues it with a dot.
// "stakeholder_mapper" merely shares the letters and gets the prefix, as does a name that differs
// in case.
TEST(GetLogger, PutsEveryNameUnderThePackageLogger) {
  const std::pair<const char*, const char*> cases[] = {
      {"app", "stakeholder_map.app"},
      {"stakeholder_map.app", "stakeholder_map.app"},
      {"stakeholder_map", "stakeholder_map"},
      {"stakeholder_map.infrastructure.exporters.csv_exporter",
       "stakeholder_map.infrastructure.exporters.csv_exporter"},
      {"", "stakeholder_map."},
      {"stakeholder_mapper", "stakeholder_map.stakeholder_mapper"},
      {"Stakeholder_map.app", "stakeholder_map.Stakeholder_map.app"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(get_logger(name).name(), expected) << name;
}

TEST(GetLogger, SameNameGivesSameLogger) {
  // Compares addresses, not names: the short and the full spelling must lead to one and the same
  // object.
  EXPECT_EQ(&get_logger("app"), &get_logger("stakeholder_map.app"));
  EXPECT_NE(&get_logger("app"), &get_logger("stakeholder_map"));
}

TEST(FormatRecord, WritesLocalTimePaddedLevelNameAndMessage) {
  // POSIX zone strings count westward, so "WIB-7" is seven hours ahead of UTC: 20:04:05 becomes
  // 03:04:05 on the next day.
  sandikar_test::ScopedEnv zone("TZ", "WIB-7");
  // 2026-12-16 20:04:05 UTC is already the next day in a UTC+7 zone.
  const auto moment = std::chrono::system_clock::from_time_t(1797451445);
  // Level names are padded to seven characters, the length of WARNING. CRITICAL has eight and is
  // not cut, so its line runs one column wider.
  const std::pair<LogLevel, const char*> cases[] = {
      {LogLevel::DEBUG, "2026-12-17 03:04:05 | DEBUG   | stakeholder_map.app | pesan"},
      {LogLevel::INFO, "2026-12-17 03:04:05 | INFO    | stakeholder_map.app | pesan"},
      {LogLevel::WARNING, "2026-12-17 03:04:05 | WARNING | stakeholder_map.app | pesan"},
      {LogLevel::ERROR, "2026-12-17 03:04:05 | ERROR   | stakeholder_map.app | pesan"},
      {LogLevel::CRITICAL, "2026-12-17 03:04:05 | CRITICAL | stakeholder_map.app | pesan"},
  };
  for (const auto& [level, expected] : cases) {
    EXPECT_EQ(format_record(LogRecord{moment, level, "stakeholder_map.app", "pesan"}), expected);
  }
}

TEST(Logger, FillsPlaceholdersWithArguments) {
  sandikar_test::LogCapture capture;
  const std::filesystem::path path = "/tmp/proyek.smap.json";
  const std::string name = "Proyek Ü";
  // The path appears without the quotation marks that streaming a std::filesystem::path would add.
  get_logger("test").info("Proyek '%s' disimpan ke %s", name, path);
  get_logger("test").warning("%d baris, %s dilewati, 100%%", 12, -3L);
  // Without arguments the text is taken literally, so "%" and "%s" stay; with arguments, as in the
  // call before, "%%" becomes one "%".
  get_logger("test").info("100% tanpa argumen %s");
  get_logger("test").info("tanpa teks: %s", static_cast<const char*>(nullptr));
  EXPECT_THAT(capture.messages(), ElementsAre("Proyek 'Proyek Ü' disimpan ke /tmp/proyek.smap.json",
                                              "12 baris, -3 dilewati, 100%", "100% tanpa argumen %s",
                                              "tanpa teks: (null)"));
  EXPECT_TRUE(capture.lines()[1].ends_with(" | WARNING | stakeholder_map.test | 12 baris, -3 dilewati, 100%"));
}

// In order: too few arguments, too many, text for a number, a conversion that is not supported,
// and a lone "%" at the end. The whole record is dropped, and the call must not throw, since a
// mistake in a log line may not stop the caller.
TEST(Logger, DropsMessagesWhoseArgumentsDoNotFit) {
  sandikar_test::LogCapture capture;
  auto& logger = get_logger("test");
  logger.info("%s dan %s", "satu");
  logger.info("%s", "satu", "dua");
  logger.info("%d baris", "dua belas");
  logger.info("%x", 5);
  logger.info("akhir %", 5);
  EXPECT_THAT(capture.records(), IsEmpty());
}

TEST(Logger, DropsRecordsBelowThePackageLevel) {
  sandikar_test::LogCapture capture(LogLevel::INFO);
  get_logger("icons").debug("tidak terlihat");
  get_logger("icons").info("terlihat");
  EXPECT_THAT(capture.messages(), ElementsAre("terlihat"));
}

// The inner block ends the capture before the level is read again. The last check also relies on
// INFO being the level before the capture began.
TEST(Logger, CaptureCanLowerTheLevelForItsLifetime) {
  {
    sandikar_test::LogCapture capture(LogLevel::DEBUG);
    get_logger("icons").debug("terlihat");
    EXPECT_THAT(capture.messages(), ElementsAre("terlihat"));
  }
  EXPECT_EQ(stakeholder_map::utils::log_level(), LogLevel::INFO);
}

TEST(IsStreamUsable, NeedsAnOpenWritableDescriptor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // ends[1] is the pipe's writing end and ends[0] its reading end, so an open descriptor that
  // can't be written to counts as unusable.
  EXPECT_TRUE(_is_stream_usable(ends[1]));
  EXPECT_FALSE(_is_stream_usable(ends[0]));
  close(ends[0]);
  close(ends[1]);
  // The number is unchanged but no longer names an open descriptor. Nothing may open a file
  // between the close and this check, or the number could be in use again.
  EXPECT_FALSE(_is_stream_usable(ends[1]));
  EXPECT_FALSE(_is_stream_usable(-1));
}

// The level field is exactly seven characters, so a CRITICAL line would not match, nor would a
// logger name with digits or underscores.
const std::regex LINE_PATTERN(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \| [A-Z ]{7} \| stakeholder_map\.[a-z.]+ \| .*)");

// A final newline adds no empty line: "a\n" and "a" both give one line. A caller that cares about
// the newline has to check it separately.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(SetupLogging, AddsOneStandardErrorHandlerOnceAndKeepsTheFirstLevel) {
  const auto outcome = sandikar_test::run_in_child([] {
    setup_logging();
    // The second call must change nothing. Had it raised the level to ERROR, the info line below
    // would be missing; had it added a handler, the count would be 2.
    setup_logging(LogLevel::ERROR);
    if (log_handler_count() != 1) return 1;
    get_logger("app").info("Menjalankan aplikasi Sandikar");
    get_logger("app").debug("tidak tertulis");
    return 0;
  });
  ASSERT_EQ(outcome.exit_code, 0);
  ASSERT_EQ(outcome.standard_error.back(), '\n');
  const auto lines = split_lines(outcome.standard_error);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], LINE_PATTERN)) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(" | INFO    | stakeholder_map.app | Menjalankan aplikasi Sandikar")) << lines[0];
}

TEST(SetupLogging, WithoutStandardErrorAddsNoHandlerEvenLater) {
  const auto outcome = sandikar_test::run_in_child([] {
    // Keeps a second descriptor for the captured stream, so that standard error can be put back
    // after the first setup has run without it.
    const int saved = dup(STDERR_FILENO);
    close(STDERR_FILENO);
    setup_logging();
    dup2(saved, STDERR_FILENO);
    setup_logging();
    get_logger("app").warning("tidak tertulis");
    // The handler count travels back as the exit code, so the 0 expected below means no handler,
    // even though the second setup found a working stream.
    return static_cast<int>(log_handler_count());
  });
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.standard_error, "");
}

TEST(SetupLogging, SurvivesAReaderThatWentAway) {
  const auto outcome = sandikar_test::run_in_child([] {
    int ends[2];
    if (pipe(ends) != 0) return 2;
    // Standard error becomes a pipe whose only reading end is then closed. Writing to it raises
    // SIGPIPE, which by default kills the process; the parent would then see -1 instead of 0.
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
    setup_logging();
    get_logger("app").error("tidak ada pembaca");
    return 0;
  });
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(SetupLogging, LinesOfConcurrentThreadsNeverInterleave) {
  constexpr int threads = 4;
  constexpr int lines_each = 200;
  const auto outcome = sandikar_test::run_in_child([] {
    setup_logging();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([t] {
        // Each thread repeats its own letter, 'a' to 'd', 300 times, so a piece of another
        // thread's line inside a line breaks the pattern checked below.
        const std::string filler(300, static_cast<char>('a' + t));
        for (int i = 0; i < lines_each; ++i) get_logger("worker").info("%d %s", i, filler);
      });
    }
    for (auto& worker : workers) worker.join();
    return 0;
  });
  ASSERT_EQ(outcome.exit_code, 0);
  const auto lines = split_lines(outcome.standard_error);
  // 4 threads with 200 lines each make 800. A lost line or a split one changes the count; the
  // order of the lines is left open.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * lines_each));
  const std::regex whole_line(R"(.* \| INFO    \| stakeholder_map\.worker \| \d+ (a{300}|b{300}|c{300}|d{300}))");
  for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, whole_line)) << line;
}

}  // namespace

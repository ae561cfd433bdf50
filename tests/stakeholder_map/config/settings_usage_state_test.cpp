/*
 * Runs AppSettings against a real state file in a temporary folder and compares the bytes it
 * leaves. The fixture points APPDATA at that folder, sets the time zone and fixes the clock; a
 * test then usually puts a state, applies a change or asks a question, and reads the file back. A
 * change is a read followed by a rewrite, guarded by a lock file beside the state. The later tests
 * exercise that guard with threads, forked processes, and holders or lock files that misbehave,
 * and the last ones cover the date and id helpers.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stop_token>
#include <thread>
#include <vector>

#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/utils/file_descriptor.hpp"

#include <nlohmann/json.hpp>
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using stakeholder_map::config::_new_device_id;
using stakeholder_map::config::_today;
using stakeholder_map::config::AppSettings;

// 2026-12-16 20:04:05 UTC: already 2026-12-17 in the UTC+7 zone the tests use.
const auto NOW = std::chrono::system_clock::from_time_t(1797451445);
constexpr const char* TODAY = "2026-12-17";

// Member order matters here: appdata_ takes its value from temp_, so temp_ has to be declared
// before it. The environment is also set before settings_ is constructed.
class UsageState : public ::testing::Test {
 protected:
  fs::path file() const { return temp_ / "Sandikar" / ".usage_ping"; }

  // Creates the folder first, because an ofstream does not create missing folders and would fail
  // without a word.
  void put(const std::string& bytes) const {
    fs::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << bytes;
  }

  // Nothing means the file could not be opened, which keeps a missing file apart from an empty
  // one.
  std::optional<std::string> content() const {
    std::ifstream in(file(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  sandikar_test::TempDir temp_;
  sandikar_test::ScopedEnv appdata_{"APPDATA", temp_.path().string()};
  // The sign in a POSIX TZ value is reversed: WIB-7 is seven hours ahead of UTC.
  sandikar_test::ScopedEnv zone_{"TZ", "WIB-7"};
  AppSettings settings_{{}, [] { return NOW; }};
};

TEST_F(UsageState, FileLivesInTheApplicationDataFolder) { EXPECT_EQ(settings_.usage_state_file(), file()); }

TEST_F(UsageState, FirstCountedStartWritesElevenBytes) {
  settings_.record_use();
  EXPECT_EQ(content(), R"({"uses": 1})");
  EXPECT_EQ(content()->size(), 11u);
}

// One row of the table: the state on disk, a single change, and the exact bytes expected
// afterwards.
struct RewriteCase {
  std::optional<std::string> before;  // nothing: no file
  std::function<void(AppSettings&)> operation;
  std::string after;
};

TEST_F(UsageState, EachChangeRewritesTheFileByteForByte) {
  const auto record_use = [](AppSettings& s) { s.record_use(); };
  const auto nag = [](AppSettings& s) { s.mark_donation_nag(); };
  // The event is captured by value, since the returned function outlives the parameter.
  const auto reported = [](std::string event) { return [event](AppSettings& s) { s.mark_usage_reported(event); }; };
  // Balanced brackets, so the text is well formed, but 2000 levels deep. The row that uses it
  // expects the whole state to count as empty, so uses becomes 1 and not 6.
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  // A count goes on only from an integer that fits: 1 gives 2, and true stands for 1 and also
  // gives 2. -3, "7", 2.0 and a 20-digit number count as 0 and give 1. A key that is present keeps
  // its place and a new one goes to the end; of a repeated top-level key, the first place and the
  // last value survive. A report sets uses to 0 and last to today, and just first_run sets
  // installed. The explicit lengths 14 and 12 carry the NUL byte into the string.
  const RewriteCase cases[] = {
      {R"({"uses": 1})", record_use, R"({"uses": 2})"},
      {R"({"uses": -3})", record_use, R"({"uses": 1})"},
      {R"({"uses": "7"})", record_use, R"({"uses": 1})"},
      {R"({"uses": 2.0})", record_use, R"({"uses": 1})"},
      {R"({"uses": 2e0})", record_use, R"({"uses": 1})"},
      {R"({"uses": true})", record_use, R"({"uses": 2})"},
      {R"({"uses": 99999999999999999999})", record_use, R"({"uses": 1})"},
      // Other keys stay in their place, written back in escaped ASCII.
      {"{\"a\": \"caf\xC3\xA9 \xF0\x9F\x98\x80\", \"uses\": 4, \"z\": [1, {\"b\": null}], \"f\": 1E2}", record_use,
       R"({"a": "caf\u00e9 \ud83d\ude00", "uses": 5, "z": [1, {"b": null}], "f": 100.0})"},
      {R"({"k":"a\/b\u00E9\n"   ,"uses":0})", record_use, R"({"k": "a/b\u00e9\n", "uses": 1})"},
      {R"({"a": 1, "b": 2, "a": 3})", record_use, R"({"a": 3, "b": 2, "uses": 1})"},
      // Whatever is not a readable JSON object counts as an empty state.
      {"\xEF\xBB\xBF{\"uses\": 5, \"a\": 1}", record_use, R"({"uses": 1})"},
      {"{\"a\": \"\xFF\", \"uses\": 5}", record_use, R"({"uses": 1})"},
      {"{\"a\": \"\xED\xA0\x80\", \"uses\": 5}", record_use, R"({"uses": 1})"},
      {R"([{"uses": 5}])", record_use, R"({"uses": 1})"},
      {R"("uses")", record_use, R"({"uses": 1})"},
      {"5", record_use, R"({"uses": 1})"},
      {"null", record_use, R"({"uses": 1})"},
      {"", record_use, R"({"uses": 1})"},
      {R"({"uses": 5)", record_use, R"({"uses": 1})"},
      {R"({"uses": 5} x)", record_use, R"({"uses": 1})"},
      {std::string("{\"uses\": 5}\0 x", 14), record_use, R"({"uses": 1})"},
      {std::string("{\"uses\": 5}\0", 12), record_use, R"({"uses": 1})"},
      {R"({"uses": NaN})", record_use, R"({"uses": 1})"},
      {R"({"uses": 5, "d": )" + deep + "}", record_use, R"({"uses": 1})"},
      // Reports and reminders.
      {std::nullopt, reported("first_run"), R"({"last": "2026-12-17", "installed": true, "uses": 0})"},
      {R"({"uses": 3, "id": "SK-1"})", reported("first_run"),
       R"({"uses": 0, "id": "SK-1", "last": "2026-12-17", "installed": true})"},
      {R"({"uses": 3})", reported("active"), R"({"uses": 0, "last": "2026-12-17"})"},
      {R"({"installed": 0, "last": "2026-01-01", "uses": 9})", reported("active"),
       R"({"installed": 0, "last": "2026-12-17", "uses": 0})"},
      {std::nullopt, nag, R"({"nag": 1})"},
      {R"({"nag": 1})", nag, R"({"nag": 2})"},
      {R"({"nag": -1})", nag, R"({"nag": 1})"},
      {R"({"nag": "dua"})", nag, R"({"nag": 1})"},
      {R"({"id": "SK-X", "uses": 2})", nag, R"({"id": "SK-X", "uses": 2, "nag": 1})"},
  };
  for (const auto& [before, operation, after] : cases) {
    // The previous row's state must go, or a row without a file would start from it.
    fs::remove(file());
    if (before) put(*before);
    // A new object for each row, so the result depends on the file and not on anything an earlier
    // row left in memory.
    AppSettings settings({}, [] { return NOW; });
    operation(settings);
    EXPECT_EQ(content(), after) << before.value_or("(no file)");
  }
}

TEST_F(UsageState, CountsReadFromTheFile) {
  // The pending count has a floor of 1: a stored 0, a negative number, a fraction, a text or a
  // missing key all give 1, while 7 is returned as it is.
  const std::pair<std::string, std::int64_t> pending[] = {
      {R"({"uses": 0})", 1}, {R"({"uses": -3})", 1}, {R"({"uses": 2.5})", 1}, {R"({"uses": "7"})", 1},
      {R"({"uses": 7})", 7}, {R"({"uses": true})", 1}, {"{}", 1}, {"[7]", 1},
  };
  for (const auto& [state, expected] : pending) {
    put(state);
    EXPECT_EQ(settings_.pending_count(), expected) << state;
  }
  // Here the floor is 0, and a reminder is allowed while the count is below the given limit: with
  // a limit of 2, a count of 1 passes and 2 does not. 1.0 is not an integer and reads as 0.
  const std::tuple<std::string, std::int64_t, bool> nags[] = {
      {R"({"nag": -1})", 0, true}, {R"({"nag": "x"})", 0, true}, {R"({"nag": 1})", 1, true},
      {R"({"nag": true})", 1, true}, {R"({"nag": 2})", 2, false}, {R"({"nag": 1.0})", 0, true},
  };
  for (const auto& [state, count, allowed] : nags) {
    put(state);
    EXPECT_EQ(settings_.donation_nag_count(), count) << state;
    EXPECT_EQ(settings_.donation_nag_allowed(2), allowed) << state;
  }
  EXPECT_EQ(content(), R"({"nag": 1.0})");  // reading never rewrites
}

TEST_F(UsageState, AFileFarLargerThanAnyStateReadsAsEmpty) {
  // The text around the padding takes 22 bytes. A pad of 60 KiB makes a file of 61,462 bytes,
  // which still reads as 5; 64 KiB makes 65,558 bytes, which reads as empty and gives the floor of
  // 1.
  const auto padded = [](std::size_t pad) { return R"({"uses": 5, "pad": ")" + std::string(pad, 'x') + R"("})"; };
  put(padded(60 * 1024));
  EXPECT_EQ(settings_.pending_count(), 5);
  put(padded(64 * 1024));
  EXPECT_EQ(settings_.pending_count(), 1);
  put(padded(4 * 1024 * 1024));
  EXPECT_EQ(settings_.pending_count(), 1);
  // The oversized state is not carried over: the change starts from an empty one, and the padding
  // is gone.
  settings_.record_use();
  EXPECT_EQ(content(), R"({"uses": 1})");
}

TEST_F(UsageState, AFileOfManyKeysKeepsEachInItsPlace) {
  std::string members;
  // Fills the state to just over 60 KiB of small members, below the size at which the test above
  // sees a file read as empty.
  for (int i = 0; members.size() < 60 * 1024; ++i) members += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  // k0 comes a second time, at the far end, so its last value has to find its way back to the
  // first place among thousands of keys.
  put("{" + members + R"("k0": -1, "uses": 7})");
  EXPECT_EQ(settings_.pending_count(), 7);
  settings_.record_use();
  // The substr call drops the first member, "k0": 0, because the expected text already starts with
  // k0 at its new value of -1.
  EXPECT_EQ(content(), R"({"k0": -1, )" + members.substr(members.find(", ") + 2) + R"("uses": 8})");
}

TEST_F(UsageState, AFifoInPlaceOfTheFileReadsAsEmptyWithoutWaiting) {
  fs::create_directories(file().parent_path());
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here. A
  // plain open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  EXPECT_EQ(settings_.pending_count(), 1);
  EXPECT_EQ(settings_.usage_ping_event(), "first_run");
}

// A reader keeps the FIFO open, so a writer that opened it would not wait
// but leave its bytes in the pipe; without one it would wait for ever.
TEST_F(UsageState, AFifoInPlaceOfTheFileIsNeitherWaitedOnNorWritten) {
  fs::create_directories(file().parent_path());
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  // With O_NONBLOCK, opening the reading end succeeds at once although there is no writer yet.
  const stakeholder_map::utils::FileDescriptor reader(::open(file().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_GE(reader.get(), 0);
  // These four calls are the ones that would change the state, so each gets its chance to write
  // into the pipe.
  settings_.record_use();
  settings_.device_id();
  settings_.mark_usage_reported("first_run");
  settings_.mark_donation_nag();
  char byte = 0;
  // read gives 0 when no writer is connected and -1 when one is but the pipe is empty. Only a
  // positive result means that bytes arrived.
  EXPECT_LE(::read(reader.get(), &byte, 1), 0) << "the state went into the FIFO";
  // Replacing the FIFO by renaming a new file over it would also leave the pipe empty, so its type
  // is checked as well.
  EXPECT_TRUE(fs::is_fifo(file()));
  EXPECT_EQ(settings_.usage_ping_event(), "first_run");
}

TEST_F(UsageState, ValuesOfOtherKeysGoBackAsTheyWereRead) {
  // Integers of any length here come back digit for digit, as do NaN, the infinities and lone
  // surrogates. Floats pass through a double: 1e400 overflows to Infinity and -1e-400 underflows
  // to -0.0, while the integer -0 becomes 0. A repeated key inside a nested object stays repeated,
  // unlike one at the top level. In the last row uses is 2 to the power of 64, which is out of
  // range, so counting starts again at 1.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"id": "SK-1", "big": 123456789012345678901234567890, "neg": -98765432109876543210})",
       R"({"id": "SK-1", "big": 123456789012345678901234567890, "neg": -98765432109876543210, "uses": 1})"},
      {R"({"id": "SK-1", "n": NaN, "i": Infinity, "m": -Infinity})",
       R"({"id": "SK-1", "n": NaN, "i": Infinity, "m": -Infinity, "uses": 1})"},
      {R"({"z": [NaN, {"b": -Infinity, "b": 1}], "f": 1e400, "t": -1e-400, "id": "SK-1"})",
       R"({"z": [NaN, {"b": -Infinity, "b": 1}], "f": Infinity, "t": -0.0, "id": "SK-1", "uses": 1})"},
      {R"({"s": "\ud800x\udc00\ud83d\ude00", "zero": -0, "id": "SK-1"})",
       R"({"s": "\ud800x\udc00\ud83d\ude00", "zero": 0, "id": "SK-1", "uses": 1})"},
      {R"({"uses": 18446744073709551616, "id": "SK-1"})", R"({"uses": 1, "id": "SK-1"})"},
  };
  for (const auto& [before, after] : cases) {
    put(before);
    // Proves that the odd values did not make the whole state unreadable; the stored id would then
    // have been replaced by a new one.
    EXPECT_EQ(settings_.device_id(), "SK-1") << before;
    settings_.record_use();
    EXPECT_EQ(content(), after) << before;
  }
  // Any number other than zero counts as installed, NaN and a 24-digit integer included. 1e-400 is
  // too small for a double and becomes 0, so it means not installed.
  const std::pair<std::string, std::optional<std::string>> events[] = {
      {R"({"installed": NaN})", "active"},
      {R"({"installed": -Infinity})", "active"},
      {R"({"installed": 100000000000000000000000})", "active"},
      {R"({"installed": 1e-400})", "first_run"},
      {R"({"installed": -0})", "first_run"},
  };
  for (const auto& [state, expected] : events) {
    put(state);
    EXPECT_EQ(settings_.usage_ping_event(), expected) << state;
  }
}

TEST_F(UsageState, WithoutTheFile) {
  EXPECT_EQ(settings_.usage_ping_event(), "first_run");
  EXPECT_EQ(settings_.pending_count(), 1);
  EXPECT_EQ(settings_.donation_nag_count(), 0);
  EXPECT_TRUE(settings_.donation_nag_allowed(2));
  // None of the questions above may create the file.
  EXPECT_EQ(content(), std::nullopt);
}

TEST_F(UsageState, EventFollowsTheLastReportDayAndTheInstalledFlag) {
  // The day is compared first: a last equal to today gives no event, even without installed. Any
  // other value, be it a future date, another date format or a number, counts as not reported
  // today. Then installed decides by whether it is empty or zero: [0] and "ya" give active, while
  // 0.0, "", [] and null give first_run.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"({"last": "2026-12-17", "installed": true})", std::nullopt},
      {R"({"last": "2026-12-17"})", std::nullopt},
      {R"({"last": "2026-12-16", "installed": true})", "active"},  // the UTC date is not today here
      {R"({"last": "2099-01-01", "installed": true})", "active"},
      {R"({"last": "17-12-2026", "installed": true})", "active"},
      {R"({"last": 20261217, "installed": true})", "active"},
      {R"({"installed": 1})", "active"},
      {R"({"installed": 0.5})", "active"},
      {R"({"installed": "ya"})", "active"},
      {R"({"installed": [0]})", "active"},
      {R"({"installed": {"a": 0}})", "active"},
      {R"({"installed": false})", "first_run"},
      {R"({"installed": null})", "first_run"},
      {R"({"installed": 0})", "first_run"},
      {R"({"installed": 0.0})", "first_run"},
      {R"({"installed": ""})", "first_run"},
      {R"({"installed": []})", "first_run"},
      {R"({"installed": {}})", "first_run"},
  };
  for (const auto& [state, expected] : cases) {
    put(state);
    EXPECT_EQ(settings_.usage_ping_event(), expected) << state;
  }
}

TEST_F(UsageState, AReportJustAfterLocalMidnightRecordsTheNewDay) {
  // 17:00:30 UTC is 00:00:30 the next day at UTC+7.
  const auto after_midnight = std::chrono::system_clock::from_time_t(1797440430);
  AppSettings settings({}, [&] { return after_midnight; });
  settings.record_use();
  settings.mark_usage_reported("first_run");
  EXPECT_EQ(settings.usage_ping_event(), std::nullopt);
  // uses was created by record_use before the report, so it stands first, and the report sets it
  // back to 0 in that place.
  EXPECT_EQ(content(), R"({"uses": 0, "last": "2026-12-17", "installed": true})");
  // One day later the local date is 2026-12-18, which differs from the stored last, and installed
  // is already set.
  AppSettings next_day({}, [&] { return after_midnight + std::chrono::hours(24); });
  EXPECT_EQ(next_day.usage_ping_event(), "active");
}

TEST_F(UsageState, DeviceIdIsKeptWhenItIsANonEmptyText) {
  // There is no check of the form: two spaces or any other text that is not empty is kept.
  for (const char* kept : {R"({"id": "SK-ABCD"})", R"({"id": "  "})", R"({"id": "bukan format"})"}) {
    put(kept);
    EXPECT_EQ(settings_.device_id(), nlohmann::ordered_json::parse(kept)["id"].get<std::string>());
    // Returning a stored id leaves the file untouched.
    EXPECT_EQ(content(), kept);
  }
  for (const char* replaced : {R"({"id": "", "uses": 1})", R"({"id": 5, "uses": 1})", R"({"id": null, "uses": 1})",
                               R"({"id": ["SK"], "uses": 1})"}) {
    put(replaced);
    const std::string id = settings_.device_id();
    // SK followed by eight groups of a dash and four digits: 2 + 8 * 5 = 42.
    EXPECT_EQ(id.size(), 42u) << replaced;
    // The new id takes the place of the old value and is stored at once, so the next call finds
    // it.
    EXPECT_EQ(content(), R"({"id": ")" + id + R"(", "uses": 1})") << replaced;
    EXPECT_EQ(settings_.device_id(), id);
  }
}

TEST_F(UsageState, WithoutAWritableFileEveryDeviceIdIsNew) {
  fs::create_directories(file());  // a folder where the file should be
  // The id cannot be stored, so the next call has nothing to find and makes another one.
  const std::string first = settings_.device_id();
  EXPECT_NE(settings_.device_id(), first);
  settings_.record_use();
  EXPECT_EQ(settings_.usage_ping_event(), "first_run");
}

TEST_F(UsageState, AFileInPlaceOfTheFolderReadsAsEmptyAndRaisesNothing) {
  // An ordinary file holds the folder's name, so neither the state nor a lock file can be created
  // beneath it.
  std::ofstream(temp_ / "Sandikar") << "bukan folder";
  EXPECT_NO_THROW(settings_.record_use());
  EXPECT_NO_THROW(settings_.mark_donation_nag());
  EXPECT_EQ(settings_.pending_count(), 1);
  EXPECT_EQ(settings_.usage_ping_event(), "first_run");
  EXPECT_NE(settings_.device_id(), settings_.device_id());
}

// Both threads share one AppSettings and change different keys of the same file. Each change
// rewrites the whole state, so two overlapping ones would drop a count or the id.
TEST_F(UsageState, TwoThreadsLoseNoChange) {
  constexpr int rounds = 150;
  std::string id_seen;
  std::thread report([&] {
    id_seen = settings_.device_id();
    for (int i = 0; i < rounds; ++i) settings_.record_use();
  });
  std::thread window([&] {
    for (int i = 0; i < rounds; ++i) {
      settings_.mark_donation_nag();
      settings_.usage_ping_event();
    }
  });
  // Both joins come before the checks: they make id_seen visible to this thread and ensure that no
  // change is still running.
  report.join();
  window.join();
  EXPECT_EQ(settings_.pending_count(), rounds);
  EXPECT_EQ(settings_.donation_nag_count(), rounds);
  EXPECT_EQ(settings_.device_id(), id_seen);
}

// Copies of the program started together: every count of each survives the
// other's rewrites, and no rewrite loses the rest of the state, also on a
// slow disk, where each holds the lock for most of the time and lets it go
// only for a moment.
TEST_F(UsageState, TwoProcessesCountingAtOnceLoseNothing) {
  struct Disk {
    const char* name;
    int rounds;
    std::chrono::milliseconds least_sync, most_sync;  // what each fsync takes
  };
  const Disk disks[] = {{"fast", 200, 0ms, 0ms}, {"slow", 150, 10ms, 20ms}};
  // These two texts surround the count. Comparing the whole content at the end shows that the
  // neighbouring keys came through the rewrites as well.
  const std::string before = R"({"id": "SK-0123-4567-89AB-CDEF-0123-4567-89AB-CDEF", "last": "2026-12-01", )";
  const std::string after = R"(, "nag": 2, "lain": [1, {"x": null}]})";
  for (const Disk& disk : disks) {
    put(before + R"("installed": true, "uses": 0)" + after);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 2; ++copy) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      // The child ends with _exit, so it runs neither the destructors of the fixture nor the
      // reporting of the test framework, which belong to the parent.
      if (pid == 0) {
        // Seeding with the process id gives the two copies different pauses, so they do not run in
        // step.
        std::minstd_rand random(static_cast<unsigned>(::getpid()));
        stakeholder_map::config::UsageStateAccess slowed;
        // Sleeps first and then calls the real fsync, which lengthens the time a rewrite takes.
        // For the fast disk the range is 0 to 0, so there is no pause.
        slowed.writes.fsync = [&](int fd) {
          std::uniform_int_distribution<long> pause(disk.least_sync.count(), disk.most_sync.count());
          std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
          return ::fsync(fd);
        };
        // Constructed after the fork, so that what it opens is not shared with the other copy. A
        // flock belongs to the open file description, and two processes sharing one would not
        // exclude each other.
        AppSettings copy_settings({}, [] { return NOW; }, slowed);
        for (int round = 0; round < disk.rounds; ++round) copy_settings.record_use();
        ::_exit(0);
      }
      copies.push_back(pid);
    }
    for (const pid_t pid : copies) {
      int status = -1;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Each copy counts its rounds from 0: 400 in all for the fast disk and 300 for the slow one.
    EXPECT_EQ(content(), before + R"("installed": true, "uses": )" + std::to_string(2 * disk.rounds) + after)
        << disk.name;
  }
}

// Another copy holds the lock file from a forked process. Stuck, it never
// changes the state, and this copy's change, after waiting its patience, is
// dropped rather than written without the lock. Working, it holds the lock
// for longer than this copy's patience but rewrites the state many times in
// each patience: it is waited for and this change lands. That patience is
// long, so that no pause of a loaded machine makes the working holder look
// stuck.
TEST_F(UsageState, AChangeWaitsForAHolderThatWorksAndDropsItselfForAStuckOne) {
  struct Holder {
    const char* name;
    std::chrono::milliseconds patience;
    std::optional<std::chrono::milliseconds> rewriting;  // how long it rewrites the state; nothing: stuck
    std::string after;
  };
  // The working holder rewrites for 35 s, longer than the patience of 30 s, so a limit on the
  // total waiting time would drop the change. It rewrites about every 100 ms, so there are many
  // signs of life within one patience.
  const Holder holders[] = {{"stuck", 1s, std::nullopt, R"({"uses": 5})"},
                            {"working", 30s, 35s, R"({"uses": 6})"}};
  // In the same folder as the state, because a rename replaces its target in one step only within
  // one file system.
  const fs::path holder_copy = file().parent_path() / ".usage_ping.holder";
  for (const Holder& holder : holders) {
    AppSettings settings({}, [] { return NOW; }, {.lock_patience = holder.patience});
    put(R"({"uses": 5})");
    // The child sends one byte once it has the lock, so the change cannot start before the lock is
    // taken.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The lock files this process had open, shared with the fork, would
      // hold the lock for it.
      ::close_range(3, ready[1] - 1, 0);
      ::close_range(ready[1] + 1, ~0U, 0);
      const int lock = ::open((file().parent_path() / ".usage_ping.lock").c_str(), O_RDONLY | O_CREAT, 0600);
      // Leaving without writing closes the pipe; the parent then reads 0 bytes and sees that there
      // was no lock.
      if (lock < 0 || ::flock(lock, LOCK_EX) != 0) ::_exit(1);
      (void)!::write(ready[1], "x", 1);
      if (!holder.rewriting) {
        for (;;) ::pause();
      }
      const auto until = std::chrono::steady_clock::now() + *holder.rewriting;
      while (std::chrono::steady_clock::now() < until) {
        // The copy is written in full and then renamed, so a reader never meets half a state. The
        // count stays at 5, so the waiting change has to end at 6.
        std::ofstream(holder_copy, std::ios::binary) << R"({"uses": 5})";
        fs::rename(holder_copy, file());
        std::this_thread::sleep_for(100ms);
      }
      ::_exit(0);  // gives the lock up
    }
    ::close(ready[1]);
    char byte = 0;
    const bool locked = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::future<void> change;
    // Runs in a thread of its own so that the wait below can have a limit.
    if (locked) change = std::async(std::launch::async, [&] { settings.record_use(); });
    const bool returned = locked && change.wait_for(holder.patience + 60s) == std::future_status::ready;
    ::kill(pid, SIGKILL);  // frees a change still waiting, so the test ends either way
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(locked) << "the holder could not lock";
    // The holder is dead by now, so this cannot wait on its lock. It also rethrows whatever the
    // change threw.
    change.get();
    EXPECT_TRUE(returned) << holder.name;
    EXPECT_EQ(content(), holder.after) << holder.name;
  }
}

// Where there is no lock to be had, nobody can hold it, so nobody is waited
// for: each change goes ahead without it, and a link there is not followed.
TEST_F(UsageState, WithoutALockToBeHadEachChangeStillLands) {
  struct NoLock {
    const char* name;
    std::function<void(const fs::path&)> put_in_place;  // of the lock file
    // The real flock unless a row puts in a call that fails.
    stakeholder_map::config::LockCall lock = ::flock;
  };
  // Does not exist at the start. Opening the link with O_CREAT and following it would create this
  // file, which the last check would notice.
  const fs::path elsewhere = temp_ / "elsewhere.lock";
  const NoLock cases[] = {
      {"folder", [](const fs::path& lock_file) { fs::create_directory(lock_file); }},
      {"link", [&](const fs::path& lock_file) { fs::create_symlink(elsewhere, lock_file); }},
      {"FIFO", [](const fs::path& lock_file) { ASSERT_EQ(::mkfifo(lock_file.c_str(), 0600), 0); }},
      {"file system without locks", [](const fs::path&) {},
       [](int, int) {
         errno = ENOLCK;
         return -1;
       }},
  };
  const fs::path lock_file = file().parent_path() / ".usage_ping.lock";
  for (const NoLock& no_lock : cases) {
    // Besides resetting the state, this creates the folder in which the row places its lock file.
    put(R"({"uses": 5})");
    // Clears what the previous row left, which may be a folder; a link is removed itself and not
    // followed.
    fs::remove_all(lock_file);
    no_lock.put_in_place(lock_file);
    AppSettings settings({}, [] { return NOW; }, {.lock = no_lock.lock});
    settings.record_use();
    // A second change after the count. Had it not been stored, the next call would return a
    // different id.
    const std::string id = settings.device_id();
    EXPECT_EQ(settings.device_id(), id) << no_lock.name;
    EXPECT_EQ(content(), R"({"uses": 6, "id": ")" + id + R"("})") << no_lock.name;
  }
  EXPECT_FALSE(fs::exists(elsewhere));
}

// A change asked to stop while it waits gives up at once and writes nothing.
TEST_F(UsageState, AChangeAskedToStopWhileWaitingWritesNothing) {
  put(R"({"uses": 5})");
  // Opened separately from whatever settings_ opens, so the two flock calls conflict although both
  // are made in this process.
  const stakeholder_map::utils::FileDescriptor other_copy(
      ::open((file().parent_path() / ".usage_ping.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_EQ(::flock(other_copy.get(), LOCK_EX), 0);
  std::stop_source closing;
  auto change = std::async(std::launch::async, [&] { settings_.record_use(closing.get_token()); });
  // May arrive before or during the wait. The lock is held throughout, so in neither case can the
  // change get as far as writing.
  closing.request_stop();
  EXPECT_EQ(change.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(content(), R"({"uses": 5})");
}

TEST(UsageStateHelpers, TodayIsTheLocalDate) {
  sandikar_test::ScopedEnv zone("TZ", "WIB-7");
  EXPECT_EQ(_today(NOW), TODAY);
  // The same instant under another zone, which shows that the zone is looked up at each call and
  // not kept from the first.
  sandikar_test::ScopedEnv utc("TZ", "UTC0");
  EXPECT_EQ(_today(NOW), "2026-12-16");
}

TEST(UsageStateHelpers, NewDeviceIdsAreRandomAndWellFormed) {
  // Eight groups of four hexadecimal digits in capitals, 128 bits in all, so a repeat among 50 ids
  // would point to a broken random source.
  const std::regex form("SK(-[0-9A-F]{4}){8}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string id = _new_device_id();
    EXPECT_EQ(id.size(), 42u);
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace

// The built program, started as a user would start it, watched from outside
// through the X display.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/utils/file_descriptor.hpp"
#include "support/file_bytes.hpp"
#include "support/http_test_server.hpp"
#include "support/program_runner.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "support/test_paths.hpp"
#include "support/x11_icons.hpp"
#include "support/x11_windows.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using sandikar_test::eventually;
using sandikar_test::ProgramStart;
using sandikar_test::RunningProgram;
using sandikar_test::X11Windows;

constexpr std::string_view kStartLine = "| INFO    | stakeholder_map.app | Menjalankan aplikasi Sandikar";
constexpr std::string_view kEndLine = "| INFO    | stakeholder_map.app | Aplikasi ditutup";

// Starts the program, waits for its window, presses the close button and
// returns the exit code.
int open_and_close(RunningProgram& program, sandikar_test::TopLevelWindow* seen = nullptr) {
  X11Windows display;
  auto window = display.wait_for_window("Sandikar");
  if (!window) return -1;
  if (seen) *seen = *window;
  display.request_close(window->id);
  return program.wait_exit().value_or(-2);
}

// The program runs with a home and data folder of its own, seen before: the
// first-run About and the donation reminder stay away, and nothing is
// written into the home of whoever runs the tests.
class Program : public ::testing::Test {
 protected:
  Program() {
    const auto data = home.path() / "appdata" / "Sandikar";
    std::filesystem::create_directories(data);
    std::ofstream(data / ".first_run_done") << "1.0.0";
    std::ofstream(data / ".usage_ping") << R"({"nag": 2})";
  }
  sandikar_test::TempDir home;
  sandikar_test::ScopedEnv home_env{"HOME", home.path().string()};
  sandikar_test::ScopedEnv data_env{"APPDATA", (home.path() / "appdata").string()};
};

TEST_F(Program, OpensItsWindowAndExitsWithZeroWhenClosed) {
  RunningProgram program(sandikar_test::program());
  sandikar_test::TopLevelWindow window;
  EXPECT_EQ(open_and_close(program, &window), 0);
  EXPECT_EQ(window.title, "Sandikar");
  EXPECT_EQ(window.width, 1320);
  // On X11 Tk puts the menu bar inside the outer window, above the 800
  // pixels of content.
  EXPECT_GE(window.height, 800);
  EXPECT_LT(window.height, 860);
  EXPECT_EQ(window.min_width, 1040);
  EXPECT_EQ(window.min_height, 700);
}

// The program's requests go through a proxy (the test build's service is on
// the loopback), which either answers without end or whose name never
// resolves: the usage report never ends by itself, so an exit that waited
// for it would never come, and a generous bound tells it on any machine.
class ProgramOnAStalledNetwork : public Program {
 protected:
  // Starts the program, waits until its usage report is stuck (`stuck`),
  // closes the window and returns whether the process ended.
  bool ends_soon_after_close(const std::function<bool()>& stuck) {
    RunningProgram program(sandikar_test::program());
    X11Windows display;
    const auto window = display.wait_for_window("Sandikar");
    if (!window || !eventually(stuck)) return false;
    display.request_close(window->id);
    return program.wait_exit() == 0;
  }
  sandikar_test::ScopedEnv no_proxy_env{"no_proxy", std::nullopt};
  sandikar_test::ScopedEnv no_proxy_upper_env{"NO_PROXY", std::nullopt};
};

TEST_F(ProgramOnAStalledNetwork, ExitDoesNotWaitForAServerThatNeverAnswers) {
  sandikar_test::HttpTestServer server;
  sandikar_test::TestResponse endless;
  endless.endless_head = true;
  endless.trickle_pause = std::chrono::milliseconds(200);
  server.route(std::string(stakeholder_map::config::USAGE_URL), endless);
  sandikar_test::ScopedEnv proxy{"http_proxy", server.url("")};
  EXPECT_TRUE(ends_soon_after_close([&] { return server.connections() > 0; }));
}

TEST_F(ProgramOnAStalledNetwork, ExitDoesNotWaitForANameLookupThatNeverEnds) {
  const auto mark = home.path() / "lookup-begun";
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  // The preloaded library comes before the sanitizer's runtime.
  sandikar_test::ScopedEnv sanitizer{
      "ASAN_OPTIONS", std::string(sanitizer_options ? sanitizer_options : "") + ":verify_asan_link_order=0"};
  sandikar_test::ScopedEnv preload{"LD_PRELOAD", sandikar_test::stalled_lookup_library().string()};
  sandikar_test::ScopedEnv stalled{"SANDIKAR_TEST_STALLED_HOST", "proxy.stalled.test"};
  sandikar_test::ScopedEnv marked{"SANDIKAR_TEST_STALL_MARK", mark.string()};
  sandikar_test::ScopedEnv proxy{"http_proxy", "http://proxy.stalled.test:3128"};
  EXPECT_TRUE(ends_soon_after_close([&] { return std::filesystem::exists(mark); }));
}

TEST_F(Program, OffersItsDrawnLogoAsWindowIcon) {
  RunningProgram program(sandikar_test::program());
  X11Windows display;
  const auto window = display.wait_for_window("Sandikar");
  ASSERT_TRUE(window);
  EXPECT_EQ(sandikar_test::offered_icon_sizes(window->id),
            (std::vector<std::pair<long, long>>{{32, 32}, {64, 64}}));
  display.request_close(window->id);
  EXPECT_EQ(program.wait_exit(), 0);
}

TEST_F(Program, LogsStartThenEndOnStandardError) {
  RunningProgram program(sandikar_test::program());
  ASSERT_EQ(open_and_close(program), 0);
  const std::string log = program.error_output();
  const auto start = log.find(kStartLine);
  const auto end = log.find(kEndLine);
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(end, std::string::npos) << log;
  EXPECT_LT(start, end);
  EXPECT_EQ(log.find('\n'), log.find(kStartLine) + kStartLine.size()) << "start line comes first";
}

// Nobody ever opens the other end of a FIFO left where the usage state
// belongs; the start must not wait for one.
TEST_F(Program, StartsWithAFifoInPlaceOfTheUsageState) {
  const auto state = home.path() / "appdata" / "Sandikar" / ".usage_ping";
  std::filesystem::remove(state);
  ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0);
  RunningProgram program(sandikar_test::program());
  EXPECT_EQ(open_and_close(program), 0) << program.error_output();
  EXPECT_TRUE(std::filesystem::is_fifo(state));
}

// Another copy of the program holds the usage state's lock for as long as
// this one runs: the window still shows, the program still ends, and the
// state, which a change may touch only under that lock, is left as it was.
TEST_F(Program, ALockHeldByAnotherCopyHoldsNeitherStartNorExit) {
  const auto data = home.path() / "appdata" / "Sandikar";
  const stakeholder_map::utils::FileDescriptor other_copy(
      ::open((data / ".usage_ping.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_EQ(::flock(other_copy.get(), LOCK_EX), 0);
  RunningProgram program(sandikar_test::program());
  EXPECT_EQ(open_and_close(program), 0) << program.error_output();
  EXPECT_EQ(sandikar_test::read_bytes(data / ".usage_ping"), R"({"nag": 2})");
}

TEST_F(Program, WithoutDisplayReportsTheErrorAndExitsWithOne) {
  RunningProgram program(sandikar_test::program(), ProgramStart{.without_display = true});
  EXPECT_EQ(program.wait_exit(), 1);
  const std::string log = program.error_output();
  EXPECT_THAT(log, HasSubstr("tk::Error: "));
  EXPECT_THAT(log, HasSubstr("DISPLAY"));
  EXPECT_THAT(log, HasSubstr(std::string(kStartLine)));
  EXPECT_THAT(log, Not(HasSubstr("Aplikasi ditutup")));
}

TEST_F(Program, StartsWithoutStandardStreams) {
  RunningProgram program(sandikar_test::program(), ProgramStart{.without_standard_streams = true});
  EXPECT_EQ(open_and_close(program), 0);
}

TEST_F(Program, WithoutStandardStreamsOrDisplayStillEndsWithOne) {
  RunningProgram program(sandikar_test::program(),
                         ProgramStart{.without_display = true, .without_standard_streams = true});
  EXPECT_EQ(program.wait_exit(), 1);
}

}  // namespace

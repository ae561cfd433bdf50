/*
 * Checks which addresses may be opened and how they reach the desktop's handler. The fixture puts
 * its own xdg-open script first on PATH; the code under test starts it, and the script leaves its
 * arguments and ignored signals in files that the test reads back.
 */
#include "stakeholder_map/platform/shell_open.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_bytes.hpp"
#include "support/program_runner.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using stakeholder_map::platform::is_openable_address;

TEST(ShellOpen, OnlyWebAndMailAddressesAreOpenable) {
  const struct {
    const char* address;
    bool openable;
  } cases[] = {
      {"https://dukungan.example/sandikar", true},
      {"HTTP://dukungan.example", true},
      {"mailto:kontak@sandikar.example", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/home/user/Downloads", false},
      {"--help", false},
      {" https://dukungan.example", false},
      {"https://dukungan.example/a b", false},
      {"https://dukungan.example/\n--x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_openable_address(c.address), c.openable) << c.address;
}

// A stand-in handler on PATH that writes the arguments it received, one per
// line, so the test sees exactly what the desktop's handler would.
class ShellOpenHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path script = bin_ / "xdg-open";
    // The signal file is written first, and the arguments go to a temporary name that is then
    // moved into place. Once the record exists, both files are therefore complete.
    std::ofstream(script) << "#!/bin/sh\ngrep SigIgn /proc/$$/status > \"" << record_.string() << ".signals\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record_.string()
                          << ".tmp\"\nmv \"" << record_.string() << ".tmp\" \"" << record_.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // What the handler received, once it has run: a loaded machine may start
  // it late, and a passing test never waits long.
  std::string received() {
    sandikar_test::eventually([&] { return fs::exists(record_); });
    return sandikar_test::read_bytes(record_);
  }

  // The order of these members matters: the record path and PATH are built from the folder, and
  // PATH is restored before the folder is removed.
  sandikar_test::TempDir bin_;
  fs::path record_ = bin_ / "received";
  // The system folders stay on PATH because the script itself needs grep and mv.
  sandikar_test::ScopedEnv path_{"PATH", bin_.path().string() + ":/usr/bin:/bin"};
};

TEST_F(ShellOpenHandler, AnAddressReachesTheHandlerAsOneArgumentNeverAsAScript) {
  // Full of characters a shell would act on; the record must show them unchanged on a single line.
  const std::string address = "https://dukungan.example/?q=$(touch%20x);echo`id`&a='b'";
  ASSERT_TRUE(stakeholder_map::platform::open_address(address));
  EXPECT_EQ(received(), address + "\n");
}

TEST_F(ShellOpenHandler, AFolderIsHandedOverAbsoluteAndOnlyWhenItExists) {
  sandikar_test::TempDir folder;
  EXPECT_FALSE(stakeholder_map::platform::open_folder(folder / "hilang"));
  EXPECT_FALSE(stakeholder_map::platform::open_address("file:///etc"));
  ASSERT_TRUE(stakeholder_map::platform::open_folder(folder.path()));
  EXPECT_EQ(received(), fs::absolute(folder.path()).string() + "\n");
}

TEST_F(ShellOpenHandler, TheHandlerStartsWithBrokenPipesAtTheirDefault) {
  struct sigaction ignore {};
  struct sigaction previous {};
  // An ignored signal stays ignored across exec, so without a reset in the code under test the
  // handler would inherit this.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const bool started = stakeholder_map::platform::open_address("https://dukungan.example");
  sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_TRUE(started);
  // Called only to wait until the script has run, as the signal file is complete by then.
  received();
  const std::string line = sandikar_test::read_bytes(record_.string() + ".signals");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // Skips the 7 characters of the label; the rest is a hexadecimal mask, and the conversion passes
  // over the blank before it.
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  // Signal n has bit n - 1, so SIGPIPE, 13 on Linux, is bit 12, or 0x1000.
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u) << line;
}

TEST(ShellOpen, WithoutAHandlerNothingIsStarted) {
  // PATH names only an empty folder, so no handler can be found.
  sandikar_test::TempDir empty;
  sandikar_test::ScopedEnv path("PATH", empty.path().string());
  EXPECT_FALSE(stakeholder_map::platform::open_address("https://dukungan.example"));
}

}  // namespace

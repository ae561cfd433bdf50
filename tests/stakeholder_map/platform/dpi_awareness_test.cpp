/*
 * Checks the order in which DPI awareness is asked for, using recording lambdas in place of the
 * system's calls. Each case says which calls exist and what the first one returns; the test then
 * compares the recorded arguments and call counts. A last test takes the real set of calls on
 * Linux, where both are empty.
 */
#include "stakeholder_map/platform/dpi_awareness.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using stakeholder_map::platform::DpiAwarenessCalls;
using stakeholder_map::platform::enable_dpi_awareness;

constexpr long E_ACCESSDENIED = static_cast<long>(0x80070005L);

struct Case {
  const char* name;
  std::optional<long> per_monitor_result;  // none: the call cannot be made
  bool system_wide_available;
  std::vector<int> expected_per_monitor_args;
  int expected_system_wide_calls;
};

class EnableDpiAwareness : public ::testing::TestWithParam<Case> {};

TEST_P(EnableDpiAwareness, TriesPerMonitorFirstAndFallsBackOnlyWhenItIsMissing) {
  const Case& c = GetParam();
  std::vector<int> per_monitor_args;
  int system_wide_calls = 0;
  // Both calls start out empty, and one left empty stands for a call the system does not offer.
  DpiAwarenessCalls calls;
  if (c.per_monitor_result) {
    calls.set_process_dpi_awareness = [&](int awareness) {
      per_monitor_args.push_back(awareness);
      return *c.per_monitor_result;
    };
  }
  if (c.system_wide_available) {
    calls.set_process_dpi_aware = [&] {
      ++system_wide_calls;
      return 1;
    };
  }
  enable_dpi_awareness(calls);
  EXPECT_EQ(per_monitor_args, c.expected_per_monitor_args);
  EXPECT_EQ(system_wide_calls, c.expected_system_wide_calls);
}

// A refusal still counts as an answer: the access-denied case expects one per-monitor call with 2
// and no system-wide call, although that one is available. Only a missing per-monitor call leads
// to the fallback.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnableDpiAwareness,
    ::testing::Values(Case{"PerMonitorAccepted", 0L, true, {2}, 0},
                      Case{"PerMonitorRefusedIsNotRetried", E_ACCESSDENIED, true, {2}, 0},
                      Case{"NoShellCoreUsesSystemWideOnce", std::nullopt, true, {}, 1},
                      Case{"NeitherAvailableDoesNothing", std::nullopt, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemDpiAwarenessCalls, NeitherCallExistsOnLinux) {
  const DpiAwarenessCalls calls = stakeholder_map::platform::system_dpi_awareness_calls();
  EXPECT_FALSE(calls.set_process_dpi_awareness);
  EXPECT_FALSE(calls.set_process_dpi_aware);
  enable_dpi_awareness(calls);  // and asking for awareness is harmless
}

}  // namespace

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/config/settings_usage_state.hpp"

namespace stakeholder_map::config {

// The preferences of one run: built-in defaults, kept in memory only and
// never written anywhere, so every start begins with these values again.
struct Preferences {
  std::string theme = "terang";
  WindowSize window_size = WINDOW_DEFAULT_SIZE;
  bool show_status_bar = true;  // only shown in the preferences box
  bool auto_save = false;       // read by nothing
  bool confirm_on_delete = true;
  bool auto_check_update = true;
  std::string log_level = "INFO";  // only shown in the preferences box
};

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The settings record, plus the operations on the usage-state file
// ".usage_ping" in the application-data folder. Those keep nothing in
// memory: each one reads the file as it is at that moment and, when it
// changes something, replaces it whole through a new file (so a reader finds
// the old state or the new one, never a part), from the read to the end of
// the write under one process-wide lock, because the user-interface thread
// and the usage-report thread use it at the same time during start-up, and
// under the lock of ".usage_ping.lock" beside it, because copies of the
// program started together do too. Nothing about the file ever raises or
// waits on an odd file: an unreadable, malformed or non-regular file reads
// as empty and a failed write is dropped.
class AppSettings : public Preferences {
 public:
  // A theme outside THEMES (compared exactly) becomes "terang"; nothing else
  // is checked, now or on later assignment. `clock` gives "now" for the
  // report dates.
  explicit AppSettings(Preferences preferences = {}, WallClock clock = std::chrono::system_clock::now);

  // app_data_dir()/".usage_ping"; creates the folder, so it may throw.
  std::filesystem::path usage_state_file() const;

  // "first_run" until a report has succeeded once, then "active"; nothing
  // when a report already succeeded today.
  std::optional<std::string> usage_ping_event() const;
  // The installation ID, made and stored on first use.
  std::string device_id();
  // Counts this start among the starts not yet reported.
  void record_use();
  // The starts not yet reported, at least 1.
  std::int64_t pending_count() const;
  // Records a successful report of `event` today.
  void mark_usage_reported(std::string_view event);
  std::int64_t donation_nag_count() const;
  bool donation_nag_allowed(std::int64_t limit) const;
  void mark_donation_nag();

 private:
  UsageState _read_usage_state() const;
  void _write_usage_state(const UsageState& state) const;

  WallClock clock_;
};

// The local calendar date of `now` as YYYY-MM-DD.
std::string _today(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// "SK-" and eight groups of four upper-case hex digits joined by "-": 128
// bits from the system's secure random source and nothing about the machine.
std::string _new_device_id();

}  // namespace stakeholder_map::config

#pragma once

#include <sys/file.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/config/settings_usage_state.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"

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
// Locks an open file, as flock.
using LockCall = std::function<int(int, int)>;

// How the usage-state file is reached; tests slow the disk down, take the
// file system's locks away or run out of patience sooner.
struct UsageStateAccess {
  utils::FileOperations writes = utils::system_file_operations();
  LockCall lock = ::flock;
  // How long a change waits for the lock of another copy of the program
  // that changes nothing meanwhile: past it, that copy counts as stuck. Only
  // background threads wait, and one write to a slow disk may take seconds.
  std::chrono::milliseconds lock_patience = std::chrono::seconds(10);
};

// The settings record, plus the operations on the usage-state file
// ".usage_ping" in the application-data folder. Those keep nothing in
// memory: each one reads the file as it is at that moment and, when it
// changes something, replaces it whole through a new file, so a reader,
// which takes no lock, finds the old state or the new one, never a part.
// A change holds the lock of ".usage_ping.lock" beside it from the read to
// the end of the write, because copies of the program started together
// change it at the same time; within one copy only the usage-report thread
// changes it, the window only reads it. A change waits for that lock as long
// as its holder keeps changing the state, and drops itself, as a failed
// write does, when the holder changes nothing for the lock patience or
// `stop` asks it to: it never writes while another holds the lock.
// Where there is no lock to be had (the lock file cannot be opened or is no
// regular file, or the file system keeps no locks), nobody holds it and the
// change goes ahead without it. Nothing about the file ever raises or waits
// on an odd file: an unreadable, malformed or non-regular file reads as
// empty and a failed write is dropped.
class AppSettings : public Preferences {
 public:
  // A theme outside THEMES (compared exactly) becomes "terang"; nothing else
  // is checked, now or on later assignment. `clock` gives "now" for the
  // report dates.
  explicit AppSettings(Preferences preferences = {}, WallClock clock = std::chrono::system_clock::now,
                       UsageStateAccess usage_state_access = {});

  // app_data_dir()/".usage_ping"; creates the folder, so it may throw.
  std::filesystem::path usage_state_file() const;

  // "first_run" until a report has succeeded once, then "active"; nothing
  // when a report already succeeded today.
  std::optional<std::string> usage_ping_event() const;
  // The installation ID, made and stored on first use; a new one, not
  // stored, when the wait for the lock was given up.
  std::string device_id(std::stop_token stop = {});
  // Counts this start among the starts not yet reported.
  void record_use(std::stop_token stop = {});
  // The starts not yet reported, at least 1.
  std::int64_t pending_count() const;
  // Records a successful report of `event` today.
  void mark_usage_reported(std::string_view event, std::stop_token stop = {});
  std::int64_t donation_nag_count() const;
  bool donation_nag_allowed(std::int64_t limit) const;
  void mark_donation_nag(std::stop_token stop = {});

 private:
  UsageState _read_usage_state() const;
  void _write_usage_state(const UsageState& state) const;
  // Under the lock: reads the state, lets `change` change it and writes it.
  void _change_usage_state(const std::stop_token& stop, const std::function<void(UsageState&)>& change);

  WallClock clock_;
  UsageStateAccess usage_state_access_;
};

// The local calendar date of `now` as YYYY-MM-DD.
std::string _today(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// "SK-" and eight groups of four upper-case hex digits joined by "-": 128
// bits from the system's secure random source and nothing about the machine.
std::string _new_device_id();

}  // namespace stakeholder_map::config

#include "stakeholder_map/config/settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>

#include "stakeholder_map/domain/secure_random.hpp"
#include "stakeholder_map/utils/file_descriptor.hpp"
#include "stakeholder_map/utils/local_time.hpp"
#include "stakeholder_map/utils/paths.hpp"

namespace stakeholder_map::config {
namespace {

constexpr std::string_view USAGE_STATE_NAME = ".usage_ping";
// Deeper documents are no usage state anyone wrote; refusing them keeps the
// recursive reader's stack small.
constexpr int MAX_NESTING = 512;
// The state this program writes is a few dozen bytes. A larger file is no
// state of ours; reading it is read under the lock that start-up waits for.
constexpr std::size_t MAX_STATE_BYTES = 64 * 1024;

// Guards the usage-state file across threads. Never destroyed, so a detached
// usage-report thread can still take it while the process exits.
std::mutex& usage_state_lock() {
  static auto* const lock = new std::mutex;
  return *lock;
}

// The count stored under `key` when it is a whole number of at least `minimum`.
std::optional<std::int64_t> count_at_least(const UsageState& state, std::string_view key, std::int64_t minimum) {
  const UsageValue* value = state.find(key);
  if (value == nullptr) return std::nullopt;
  const auto number = value->whole_number();
  if (!number || *number < minimum) return std::nullopt;
  return number;
}

std::int64_t one_more(std::int64_t count) {
  return count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
}

std::int64_t nag_count_of(const UsageState& state) { return count_at_least(state, "nag", 0).value_or(0); }

const std::string* text_at(const UsageState& state, std::string_view key) {
  const UsageValue* value = state.find(key);
  return value == nullptr ? nullptr : value->text();
}

// The whole file, or nothing when it cannot be read, is no regular file (a
// FIFO would wait for a writer, a device might never end) or is larger than
// a usage state can be.
std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  const utils::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string content(MAX_STATE_BYTES + 1, '\0');
  std::size_t size = 0;
  while (size < content.size()) {
    const ssize_t got = ::read(file.get(), content.data() + size, content.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > MAX_STATE_BYTES) return std::nullopt;
  content.resize(size);
  return content;
}

}  // namespace

AppSettings::AppSettings(Preferences preferences, WallClock clock)
    : Preferences(std::move(preferences)), clock_(std::move(clock)) {
  if (std::find(THEMES.begin(), THEMES.end(), theme) == THEMES.end()) theme = "terang";
}

std::filesystem::path AppSettings::usage_state_file() const { return utils::app_data_dir() / USAGE_STATE_NAME; }

UsageState AppSettings::_read_usage_state() const {
  try {
    const std::optional<std::string> text = read_small_file(usage_state_file());
    if (!text) return {};
    return UsageState::parse(*text, MAX_NESTING).value_or(UsageState());
  } catch (const std::exception&) {  // the folder, memory
    return {};
  }
}

void AppSettings::_write_usage_state(const UsageState& state) const {
  try {
    // Rewritten in place: the file is small and only this program reads it.
    std::ofstream file(usage_state_file(), std::ios::binary | std::ios::trunc);
    file << state.written();
  } catch (const std::exception&) {
    // A lost write only loses this one change; the next start tries again.
  }
}

std::optional<std::string> AppSettings::usage_ping_event() const {
  UsageState state;
  {
    std::lock_guard lock(usage_state_lock());
    state = _read_usage_state();
  }
  const std::string* last = text_at(state, "last");
  if (last != nullptr && *last == _today(clock_())) return std::nullopt;
  const UsageValue* installed = state.find("installed");
  return installed != nullptr && installed->is_set() ? "active" : "first_run";
}

std::string AppSettings::device_id() {
  std::lock_guard lock(usage_state_lock());
  UsageState state = _read_usage_state();
  if (const std::string* id = text_at(state, "id"); id != nullptr && !id->empty()) return *id;
  std::string fresh = _new_device_id();
  state.set("id", UsageValue::of_text(fresh));
  _write_usage_state(state);
  return fresh;
}

void AppSettings::record_use() {
  std::lock_guard lock(usage_state_lock());
  UsageState state = _read_usage_state();
  state.set("uses", UsageValue::of_count(one_more(count_at_least(state, "uses", 0).value_or(0))));
  _write_usage_state(state);
}

std::int64_t AppSettings::pending_count() const {
  UsageState state;
  {
    std::lock_guard lock(usage_state_lock());
    state = _read_usage_state();
  }
  return count_at_least(state, "uses", 1).value_or(1);
}

void AppSettings::mark_usage_reported(std::string_view event) {
  std::lock_guard lock(usage_state_lock());
  UsageState state = _read_usage_state();
  state.set("last", UsageValue::of_text(_today(clock_())));
  if (event == "first_run") state.set("installed", UsageValue::of_flag(true));
  state.set("uses", UsageValue::of_count(0));
  _write_usage_state(state);
}

std::int64_t AppSettings::donation_nag_count() const {
  UsageState state;
  {
    std::lock_guard lock(usage_state_lock());
    state = _read_usage_state();
  }
  return nag_count_of(state);
}

bool AppSettings::donation_nag_allowed(std::int64_t limit) const { return donation_nag_count() < limit; }

void AppSettings::mark_donation_nag() {
  std::lock_guard lock(usage_state_lock());
  UsageState state = _read_usage_state();
  // Counted from the state read here: taking the lock again would deadlock.
  state.set("nag", UsageValue::of_count(one_more(nag_count_of(state))));
  _write_usage_state(state);
}

std::string _today(std::chrono::system_clock::time_point now) { return utils::format_local_time(now, "%Y-%m-%d"); }

std::string _new_device_id() {
  const auto random = domain::secure_random_16();
  std::string id = "SK";
  for (std::size_t group = 0; group < random.size(); group += 2) {
    char hex[6];
    std::snprintf(hex, sizeof hex, "-%02X%02X", random[group], random[group + 1]);
    id += hex;
  }
  return id;
}

}  // namespace stakeholder_map::config

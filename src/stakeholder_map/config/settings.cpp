#include "stakeholder_map/config/settings.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "stakeholder_map/domain/secure_random.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"
#include "stakeholder_map/utils/file_descriptor.hpp"
#include "stakeholder_map/utils/local_time.hpp"
#include "stakeholder_map/utils/paths.hpp"

namespace stakeholder_map::config {
namespace {

constexpr std::string_view USAGE_STATE_NAME = ".usage_ping";
// Beside the state, never replaced: what copies of the program lock to
// change the state one at a time.
constexpr std::string_view USAGE_STATE_LOCK_NAME = ".usage_ping.lock";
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

// The lock file's exclusive lock, held while this lives: two copies of the
// program started together each read, change and rewrite the state, and the
// process lock above holds within one process only. A lock file that cannot
// be had, is no regular file, or stays locked past a short wait (a stuck
// copy of the program must not hold this one's start) leaves the change to
// the process lock, as any failure of this best-effort file is passed over.
class UsageStateFileLock {
 public:
  UsageStateFileLock() : file_(open_lock_file()) {
    struct stat info {};
    if (file_.get() < 0 || ::fstat(file_.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const auto give_up = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    while (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0 && (errno == EINTR || errno == EWOULDBLOCK) &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(LOCK_RETRY_PAUSE);
    }
  }

 private:
  static constexpr std::chrono::seconds LOCK_PATIENCE{2};
  static constexpr std::chrono::milliseconds LOCK_RETRY_PAUSE{20};

  // O_NONBLOCK: a FIFO put there must not hold the start.
  static int open_lock_file() {
    try {
      const std::filesystem::path path = utils::app_data_dir() / USAGE_STATE_LOCK_NAME;
      return ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } catch (const std::exception&) {  // the folder
      return -1;
    }
  }

  utils::FileDescriptor file_;  // closing it gives the lock up
};

// Held from the read of a change to the end of its write.
struct UsageStateChangeLock {
  std::lock_guard<std::mutex> within_process{usage_state_lock()};
  UsageStateFileLock across_processes;
};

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
    // Replaced whole, never truncated in place: another copy of the program
    // may read it at any moment and must find the old state or the new one.
    // The safe save also refuses a FIFO or device in its place rather than
    // waiting on it.
    utils::write_file_atomically(usage_state_file(), state.written());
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
  const UsageStateChangeLock lock;
  UsageState state = _read_usage_state();
  if (const std::string* id = text_at(state, "id"); id != nullptr && !id->empty()) return *id;
  std::string fresh = _new_device_id();
  state.set("id", UsageValue::of_text(fresh));
  _write_usage_state(state);
  return fresh;
}

void AppSettings::record_use() {
  const UsageStateChangeLock lock;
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
  const UsageStateChangeLock lock;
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
  const UsageStateChangeLock lock;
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

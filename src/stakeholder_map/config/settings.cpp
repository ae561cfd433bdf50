#include "stakeholder_map/config/settings.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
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
// state of ours and is not read whole.
constexpr std::size_t MAX_STATE_BYTES = 64 * 1024;

// One attempt at the lock of ".usage_ping.lock", shared by the change that
// wants it and a thread of its own that blocks in flock for it: the change
// can stop waiting (a stuck holder, the window closing) while that thread
// stays blocked, and the lock, when it comes after all, is given back at once.
// flock locks each open file on its own, so threads of this process exclude
// each other as copies of the program do.
struct LockAttempt {
  explicit LockAttempt(int fd) : file(fd) {}
  std::mutex mutex;
  std::condition_variable_any decided;
  utils::FileDescriptor file;  // closing it gives the lock up
  bool done = false;           // the blocked thread came back, with the lock or without
  bool locked = false;
  bool abandoned = false;  // the change stopped waiting
};

void block_for_lock(const std::shared_ptr<LockAttempt>& attempt, const LockCall& lock) {
  int result = 0;
  do {
    result = lock(attempt->file.get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  const std::lock_guard guard(attempt->mutex);
  attempt->done = true;
  attempt->locked = result == 0 && !attempt->abandoned;
  if (!attempt->locked) attempt->file.close();
  attempt->decided.notify_all();
}

// What changes whenever the state is rewritten: the rename gives it a new
// file, and a write in place would change its size or times.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::int64_t nanoseconds_of(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileIdentity identity_of(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino, info.st_size, nanoseconds_of(info.st_mtim), nanoseconds_of(info.st_ctim)};
}

// Waits, without polling, until the blocked thread has the lock. A holder
// counts as stuck only once it has left `state_file` as it was for a whole
// `patience`; one that keeps changing it is waited for.
bool wait_for_lock(LockAttempt& attempt, const std::filesystem::path& state_file, std::chrono::milliseconds patience,
                   const std::stop_token& stop) {
  std::unique_lock guard(attempt.mutex);
  FileIdentity seen = identity_of(state_file);
  while (!attempt.decided.wait_for(guard, stop, patience, [&] { return attempt.done; })) {
    if (stop.stop_requested()) break;
    const FileIdentity now = identity_of(state_file);
    if (now == seen) break;
    seen = now;
  }
  attempt.abandoned = true;  // read by the blocked thread only while it has not come back
  return attempt.locked;
}

// What a change's wish for the lock of ".usage_ping.lock" came to.
enum class LockOutcome {
  held,
  // There is no lock to be had: the folder or the lock file cannot be used
  // (another user's file, a link, no regular file), or the file system keeps
  // no locks. Nobody holds it, so nobody is waited for.
  none_to_be_had,
  // Another (a copy of the program, or a thread of this one) holds it, and
  // the wait for it ended as `wait_for_lock` says or could not be started.
  not_had,
};

// The lock of ".usage_ping.lock" beside the state, held while this lives
// when it could be had.
class UsageStateFileLock {
 public:
  UsageStateFileLock(const LockCall& lock, std::chrono::milliseconds patience, const std::stop_token& stop) {
    std::filesystem::path state_file;
    try {
      state_file = utils::app_data_dir() / USAGE_STATE_NAME;
    } catch (const std::exception&) {  // the folder
      return;
    }
    // O_NONBLOCK: a FIFO put there must not hold the change.
    attempt_ = std::make_shared<LockAttempt>(::open((state_file.parent_path() / USAGE_STATE_LOCK_NAME).c_str(),
                                                    O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    const int fd = attempt_->file.get();
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (lock(fd, LOCK_EX | LOCK_NB) == 0) {
      outcome_ = LockOutcome::held;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    outcome_ = LockOutcome::not_had;
    try {
      std::thread(block_for_lock, attempt_, lock).detach();
    } catch (const std::system_error&) {
      return;
    }
    if (wait_for_lock(*attempt_, state_file, patience, stop)) outcome_ = LockOutcome::held;
  }
  ~UsageStateFileLock() {
    // Once held, the blocked thread no longer touches the file.
    if (outcome_ == LockOutcome::held) attempt_->file.close();
  }
  UsageStateFileLock(const UsageStateFileLock&) = delete;
  UsageStateFileLock& operator=(const UsageStateFileLock&) = delete;

  // Whether the change may write: never while another holds the lock.
  bool allows_change() const { return outcome_ != LockOutcome::not_had; }

 private:
  std::shared_ptr<LockAttempt> attempt_;
  LockOutcome outcome_ = LockOutcome::none_to_be_had;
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

AppSettings::AppSettings(Preferences preferences, WallClock clock, UsageStateAccess usage_state_access)
    : Preferences(std::move(preferences)),
      clock_(std::move(clock)),
      usage_state_access_(std::move(usage_state_access)) {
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
    // Replaced whole, never truncated in place: readers take no lock and
    // must find the old state or the new one. The safe save also refuses a
    // FIFO or device in its place rather than waiting on it.
    utils::write_file_atomically(usage_state_file(), state.written(), usage_state_access_.writes);
  } catch (const std::exception&) {
    // A lost write only loses this one change; the next start tries again.
  }
}

void AppSettings::_change_usage_state(const std::stop_token& stop, const std::function<void(UsageState&)>& change) {
  const UsageStateFileLock lock(usage_state_access_.lock, usage_state_access_.lock_patience, stop);
  if (!lock.allows_change()) return;  // dropped as a failed write is
  UsageState state = _read_usage_state();
  change(state);
  _write_usage_state(state);
}

std::optional<std::string> AppSettings::usage_ping_event() const {
  const UsageState state = _read_usage_state();
  const std::string* last = text_at(state, "last");
  if (last != nullptr && *last == _today(clock_())) return std::nullopt;
  const UsageValue* installed = state.find("installed");
  return installed != nullptr && installed->is_set() ? "active" : "first_run";
}

std::string AppSettings::device_id(std::stop_token stop) {
  const UsageStateFileLock lock(usage_state_access_.lock, usage_state_access_.lock_patience, stop);
  UsageState state = _read_usage_state();
  if (const std::string* id = text_at(state, "id"); id != nullptr && !id->empty()) return *id;
  std::string fresh = _new_device_id();
  if (lock.allows_change()) {
    state.set("id", UsageValue::of_text(fresh));
    _write_usage_state(state);
  }
  return fresh;
}

void AppSettings::record_use(std::stop_token stop) {
  _change_usage_state(stop, [](UsageState& state) {
    state.set("uses", UsageValue::of_count(one_more(count_at_least(state, "uses", 0).value_or(0))));
  });
}

std::int64_t AppSettings::pending_count() const {
  return count_at_least(_read_usage_state(), "uses", 1).value_or(1);
}

void AppSettings::mark_usage_reported(std::string_view event, std::stop_token stop) {
  _change_usage_state(stop, [&](UsageState& state) {
    state.set("last", UsageValue::of_text(_today(clock_())));
    if (event == "first_run") state.set("installed", UsageValue::of_flag(true));
    state.set("uses", UsageValue::of_count(0));
  });
}

std::int64_t AppSettings::donation_nag_count() const { return nag_count_of(_read_usage_state()); }

bool AppSettings::donation_nag_allowed(std::int64_t limit) const { return donation_nag_count() < limit; }

void AppSettings::mark_donation_nag(std::stop_token stop) {
  _change_usage_state(stop, [](UsageState& state) {
    state.set("nag", UsageValue::of_count(one_more(nag_count_of(state))));
  });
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

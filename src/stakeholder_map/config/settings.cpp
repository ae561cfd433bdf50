#include "stakeholder_map/config/settings.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>

#include "stakeholder_map/domain/secure_random.hpp"
#include "stakeholder_map/utils/ascii_json.hpp"
#include "stakeholder_map/utils/local_time.hpp"
#include "stakeholder_map/utils/paths.hpp"

namespace stakeholder_map::config {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view USAGE_STATE_NAME = ".usage_ping";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// Deeper documents are no usage state anyone wrote; refusing them keeps the
// recursive writer's stack small.
constexpr int MAX_NESTING = 512;
// The state this program writes is a few dozen bytes. A larger file is no
// state of ours, and reading it whole (or a device that never ends) would
// only hold up start-up and both threads that take the lock.
constexpr std::size_t MAX_STATE_BYTES = 1024 * 1024;

// Guards the usage-state file across threads. Never destroyed, so a detached
// usage-report thread can still take it while the process exits.
std::mutex& usage_state_lock() {
  static auto* const lock = new std::mutex;
  return *lock;
}

// A whole number is a JSON number written without fraction or exponent;
// true and false count as 1 and 0. Numbers beyond 64 bits are no count.
std::optional<std::int64_t> whole_number(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  return std::nullopt;
}

// The count stored under `key` when it is a whole number of at least `minimum`.
std::optional<std::int64_t> count_at_least(const Json& state, const char* key, std::int64_t minimum) {
  const auto found = state.find(key);
  if (found == state.end()) return std::nullopt;
  const auto number = whole_number(*found);
  if (!number || *number < minimum) return std::nullopt;
  return number;
}

std::int64_t one_more(std::int64_t count) {
  return count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
}

std::int64_t nag_count_of(const Json& state) { return count_at_least(state, "nag", 0).value_or(0); }

// Set means true, a number other than 0, or a non-empty text, array or object.
bool is_set(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return value.get<double>() != 0.0;
    case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !value.empty();
    default: return false;
  }
}

// The whole file, or nothing when it cannot be read or is larger than a
// usage state can be.
std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string content;
  char block[4096];
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    content.append(block, static_cast<std::size_t>(file.gcount()));
    if (content.size() > MAX_STATE_BYTES) return std::nullopt;
  }
  if (file.bad()) return std::nullopt;
  return content;
}

Json parse_state(const std::string& text) {
  // The parser would skip a byte-order mark silently; a file that starts with
  // one is no usage state this program wrote. It would also take a NUL byte
  // for the end of the text, though JSON allows none anywhere.
  if (text.starts_with(BYTE_ORDER_MARK) || text.find('\0') != std::string::npos) return Json::object();
  bool too_deep = false;
  // Past the limit nothing more is built: the answer is already "empty".
  const auto watch_depth = [&too_deep](int depth, Json::parse_event_t, Json&) {
    if (depth > MAX_NESTING) too_deep = true;
    return !too_deep;
  };
  Json value = Json::parse(text, watch_depth, /*allow_exceptions=*/false);
  if (too_deep || !value.is_object()) return Json::object();
  return value;
}

}  // namespace

AppSettings::AppSettings(Preferences preferences, WallClock clock)
    : Preferences(std::move(preferences)), clock_(std::move(clock)) {
  if (std::find(THEMES.begin(), THEMES.end(), theme) == THEMES.end()) theme = "terang";
}

std::filesystem::path AppSettings::usage_state_file() const { return utils::app_data_dir() / USAGE_STATE_NAME; }

Json AppSettings::_read_usage_state() const {
  try {
    const std::optional<std::string> text = read_small_file(usage_state_file());
    return text ? parse_state(*text) : Json::object();
  } catch (const std::exception&) {  // the folder, reading what is no file, memory
    return Json::object();
  }
}

void AppSettings::_write_usage_state(const Json& state) const {
  try {
    // Rewritten in place: the file is small and only this program reads it.
    std::ofstream file(usage_state_file(), std::ios::binary | std::ios::trunc);
    file << utils::dump_ascii_json(state);
  } catch (const std::exception&) {
    // A lost write only loses this one change; the next start tries again.
  }
}

std::optional<std::string> AppSettings::usage_ping_event() const {
  Json state;
  {
    std::lock_guard lock(usage_state_lock());
    state = _read_usage_state();
  }
  const auto last = state.find("last");
  if (last != state.end() && last->is_string() && last->get_ref<const std::string&>() == _today(clock_())) {
    return std::nullopt;
  }
  const auto installed = state.find("installed");
  return installed != state.end() && is_set(*installed) ? "active" : "first_run";
}

std::string AppSettings::device_id() {
  std::lock_guard lock(usage_state_lock());
  Json state = _read_usage_state();
  const auto id = state.find("id");
  if (id != state.end() && id->is_string() && !id->get_ref<const std::string&>().empty()) {
    return id->get<std::string>();
  }
  std::string fresh = _new_device_id();
  state["id"] = fresh;
  _write_usage_state(state);
  return fresh;
}

void AppSettings::record_use() {
  std::lock_guard lock(usage_state_lock());
  Json state = _read_usage_state();
  state["uses"] = one_more(count_at_least(state, "uses", 0).value_or(0));
  _write_usage_state(state);
}

std::int64_t AppSettings::pending_count() const {
  Json state;
  {
    std::lock_guard lock(usage_state_lock());
    state = _read_usage_state();
  }
  return count_at_least(state, "uses", 1).value_or(1);
}

void AppSettings::mark_usage_reported(std::string_view event) {
  std::lock_guard lock(usage_state_lock());
  Json state = _read_usage_state();
  state["last"] = _today(clock_());
  if (event == "first_run") state["installed"] = true;
  state["uses"] = 0;
  _write_usage_state(state);
}

std::int64_t AppSettings::donation_nag_count() const {
  Json state;
  {
    std::lock_guard lock(usage_state_lock());
    state = _read_usage_state();
  }
  return nag_count_of(state);
}

bool AppSettings::donation_nag_allowed(std::int64_t limit) const { return donation_nag_count() < limit; }

void AppSettings::mark_donation_nag() {
  std::lock_guard lock(usage_state_lock());
  Json state = _read_usage_state();
  // Counted from the state read here: taking the lock again would deadlock.
  state["nag"] = one_more(nag_count_of(state));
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

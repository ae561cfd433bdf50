/*
 * Stores a time as wall-clock microseconds counted from 1970-01-01 with an optional UTC offset,
 * and converts it to and from calendar fields and Unix time. Both factory functions end in the
 * constructor, which checks offset and year range. The current time comes from one process-wide
 * clock that ScopedClock replaces for its lifetime.
 */
#include "stakeholder_map/domain/timestamp.hpp"

#include <ctime>
#include <stdexcept>
#include <utility>

namespace stakeholder_map::domain {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr std::int64_t kMicrosPerDay = std::chrono::duration_cast<microseconds>(days{1}).count();

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

void check_offset(Timestamp::Offset offset) {
  if (offset <= -hours{24} || offset >= hours{24}) {
    throw std::invalid_argument("UTC offset must lie strictly between -24 and +24 hours");
  }
}

// The day count of a wall-clock reading, checked to lie in years 1..9999.
std::int64_t checked_days(std::int64_t wall_micros) {
  static const std::int64_t first =
      std::chrono::sys_days{std::chrono::year{1} / 1 / 1}.time_since_epoch().count();
  static const std::int64_t last =
      std::chrono::sys_days{std::chrono::year{9999} / 12 / 31}.time_since_epoch().count();
  // Floor division without negating, which would overflow at the minimum.
  std::int64_t day = wall_micros / kMicrosPerDay;
  // Division truncates toward zero, so a negative remainder means one day too late: -1 microsecond
  // gives 0, corrected to day -1, which is 1969-12-31.
  if (wall_micros % kMicrosPerDay < 0) --day;
  if (day < first || day > last) throw std::invalid_argument("year outside 1..9999");
  return day;
}

class SystemClock final : public Clock {
 public:
  std::int64_t unix_micros() const override {
    return std::chrono::duration_cast<microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  seconds local_utc_offset(std::int64_t unix_micros) const override {
    const auto whole_seconds = static_cast<std::time_t>(unix_micros / 1'000'000);
    std::tm local{};
    // When the local time cannot be worked out, the offset falls back to zero, the same as UTC.
    if (localtime_r(&whole_seconds, &local) == nullptr) return seconds{0};
    return seconds{local.tm_gmtoff};
  }
};

// Returns a reference so that ScopedClock can swap the pointer itself. The swap takes no lock, so
// it must not overlap with clock reads in other threads.
std::shared_ptr<const Clock>& installed_clock() {
  static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

}  // namespace

Timestamp::Timestamp(std::int64_t wall_micros, std::optional<Offset> utc_offset)
    : wall_micros_(wall_micros), utc_offset_(utc_offset) {
  if (utc_offset_) check_offset(*utc_offset_);
  // Called only for its exception; the day count is not kept.
  checked_days(wall_micros_);
}

Timestamp Timestamp::from_fields(const Fields& f, std::optional<Offset> utc_offset) {
  const std::chrono::year_month_day date{std::chrono::year{f.year},
                                         std::chrono::month{static_cast<unsigned>(f.month)},
                                         std::chrono::day{static_cast<unsigned>(f.day)}};
  // The plain integers are checked as well as the date, because the chrono types store them in
  // narrower ones, where a month of 257 could pass as 1. date.ok() then catches days such as 30
  // February.
  if (!in_range(f.year, 1, 9999) || !in_range(f.month, 1, 12) || !in_range(f.day, 1, 31) ||
      !date.ok()) {
    throw std::invalid_argument("no such date");
  }
  if (!in_range(f.hour, 0, 23) || !in_range(f.minute, 0, 59) || !in_range(f.second, 0, 59) ||
      !in_range(f.microsecond, 0, 999'999)) {
    throw std::invalid_argument("time of day out of range");
  }
  const auto wall = std::chrono::sys_days{date}.time_since_epoch() + hours{f.hour} +
                    minutes{f.minute} + seconds{f.second} + microseconds{f.microsecond};
  // The offset is attached, not applied: the fields already are the wall-clock reading.
  return Timestamp(std::chrono::duration_cast<microseconds>(wall).count(), utc_offset);
}

Timestamp Timestamp::from_unix_micros(std::int64_t unix_micros, Offset utc_offset) {
  check_offset(utc_offset);
  std::int64_t wall_micros = 0;
  // An instant at the ends of the range could overflow; it lies outside the
  // calendar anyway.
  if (__builtin_add_overflow(unix_micros, utc_offset.count(), &wall_micros)) {
    throw std::invalid_argument("year outside 1..9999");
  }
  return Timestamp(wall_micros, utc_offset);
}

Timestamp::Fields Timestamp::fields() const {
  const std::int64_t day = checked_days(wall_micros_);
  const std::chrono::year_month_day date{std::chrono::sys_days{days{day}}};
  // Since the day was rounded down, the rest is never negative. A reading of -1 leaves
  // 86,399,999,999 microseconds, which unfolds to 23:59:59.999999.
  std::int64_t rest = wall_micros_ - day * kMicrosPerDay;
  Fields f;
  f.year = static_cast<int>(date.year());
  f.month = static_cast<int>(static_cast<unsigned>(date.month()));
  f.day = static_cast<int>(static_cast<unsigned>(date.day()));
  f.microsecond = static_cast<int>(rest % 1'000'000);
  rest /= 1'000'000;
  f.second = static_cast<int>(rest % 60);
  rest /= 60;
  f.minute = static_cast<int>(rest % 60);
  f.hour = static_cast<int>(rest / 60);
  return f;
}

std::optional<std::int64_t> Timestamp::unix_micros() const {
  if (!utc_offset_) return std::nullopt;
  // A reading of 07:00 on 1970-01-01 at +7 hours gives 0. The checked year range keeps the
  // subtraction far from overflow.
  return wall_micros_ - utc_offset_->count();
}

bool operator==(const Timestamp& a, const Timestamp& b) {
  return (a <=> b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const Timestamp& a, const Timestamp& b) {
  // With an offset on one side only, there is no common scale: ==, < and > are all false, so such
  // a mix must not be sorted.
  if (a.utc_offset_.has_value() != b.utc_offset_.has_value()) {
    return std::partial_ordering::unordered;
  }
  if (!a.utc_offset_) return a.wall_micros_ <=> b.wall_micros_;
  // Instants are compared, not readings, so 07:00 at +7 hours equals 00:00 at offset zero on the
  // same date.
  return *a.unix_micros() <=> *b.unix_micros();
}

ScopedClock::ScopedClock(std::shared_ptr<const Clock> clock) {
  // Tested before the swap, so a refused null leaves the installed clock in place.
  if (!clock) throw std::invalid_argument("ScopedClock needs a clock");
  previous_ = std::exchange(installed_clock(), std::move(clock));
}

// Puts back the clock found at construction, so nested scopes must end in reverse order of their
// creation.
ScopedClock::~ScopedClock() { installed_clock() = std::move(previous_); }

Timestamp now_utc() {
  return Timestamp::from_unix_micros(installed_clock()->unix_micros(), Timestamp::Offset{0});
}

Timestamp now_local() {
  const Clock& clock = *installed_clock();
  // Read once and used for both steps, so that the offset belongs to this very instant even when
  // the local offset is about to change.
  const std::int64_t instant = clock.unix_micros();
  return Timestamp::from_unix_micros(instant, clock.local_utc_offset(instant));
}

}  // namespace stakeholder_map::domain

#pragma once

// Date-times of the domain: a calendar date and a time of day to the
// microsecond, either with a fixed offset from UTC ("aware") or without one
// ("naive"). Entities create aware UTC timestamps; a timestamp read from a
// project file keeps whatever offset was written there, none included, and is
// written back the same way, which is why the offset is optional and may have
// seconds and microseconds of its own.

#include <chrono>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>

namespace stakeholder_map::domain {

class Timestamp {
 public:
  using Offset = std::chrono::microseconds;

  // The wall-clock reading: what a person at that offset sees.
  struct Fields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
    friend bool operator==(const Fields&, const Fields&) = default;
  };

  // Throws std::invalid_argument unless the date exists in years 1..9999,
  // the time fields are in range and the offset lies strictly between -24 h
  // and +24 h.
  static Timestamp from_fields(const Fields& fields, std::optional<Offset> utc_offset);

  // The instant `unix_micros` (microseconds since 1970-01-01 00:00 UTC) as read
  // at `utc_offset`. Same limits as from_fields.
  static Timestamp from_unix_micros(std::int64_t unix_micros, Offset utc_offset);

  Fields fields() const;
  std::optional<Offset> utc_offset() const noexcept { return utc_offset_; }
  // The instant, for aware timestamps; none for naive ones.
  std::optional<std::int64_t> unix_micros() const;

  // Aware timestamps compare as instants (12:00+01:00 equals 11:00+00:00),
  // naive ones by their wall-clock reading; an aware and a naive timestamp are
  // never equal and have no order.
  friend bool operator==(const Timestamp& a, const Timestamp& b);
  friend std::partial_ordering operator<=>(const Timestamp& a, const Timestamp& b);

 private:
  Timestamp(std::int64_t wall_micros, std::optional<Offset> utc_offset);

  std::int64_t wall_micros_;  // wall-clock reading, counted like a Unix time
  std::optional<Offset> utc_offset_;
};

// Where "now" comes from. The program reads the system clock; tests install a
// clock of their own with ScopedClock.
class Clock {
 public:
  virtual ~Clock() = default;
  // The current instant in microseconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t unix_micros() const = 0;
  // The offset of the computer's local time from UTC at that instant.
  virtual std::chrono::seconds local_utc_offset(std::int64_t unix_micros) const = 0;
};

// Installs `clock` until this object dies, then restores the previous one.
// Meant for tests; not safe while other threads read the clock.
class ScopedClock {
 public:
  explicit ScopedClock(std::shared_ptr<const Clock> clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::shared_ptr<const Clock> previous_;
};

// The current moment in UTC (offset zero), as the entities stamp themselves.
Timestamp now_utc();
// The current moment as local time with the local offset.
Timestamp now_local();

}  // namespace stakeholder_map::domain

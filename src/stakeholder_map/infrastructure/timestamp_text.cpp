#include "stakeholder_map/infrastructure/timestamp_text.hpp"

#include <array>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <stdexcept>

namespace stakeholder_map::infrastructure {
namespace {

using domain::Timestamp;
namespace chrono = std::chrono;

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` ASCII digits. The text behind `p` ends in NUL, so
// running into its end simply fails.
const char* read_digits(const char* p, int& value, int count) {
  for (int i = 0; i < count; ++i, ++p) {
    if (!is_digit(*p)) return nullptr;
    value = value * 10 + (*p - '0');
  }
  return p;
}

// How many characters the date takes; the separator stands right after it.
// Any character may separate date and time, so the date forms (YYYY-MM-DD,
// YYYYMMDD, YYYY-Www, YYYYWww, YYYY-Www-D, YYYYWwwD) are told apart by the
// characters at 4 and 5 and, for week dates, by the digits that follow.
// -1 for a layout no date has.
long date_length(std::string_view text) {
  const long size = static_cast<long>(text.size());
  if (size == 7) return 7;
  if (text[4] == '-') {
    if (text[5] != 'W') return 10;
    if (size > 8 && text[8] == '-') {
      if (size == 9) return -1;
      // YYYY-Www-D, unless two digits follow the dash: then it is YYYY-Www
      // with "-" as the separator before an hour.
      return size > 10 && is_digit(text[10]) ? 8 : 10;
    }
    return 8;
  }
  if (text[4] != 'W') return 8;
  long end = 7;
  while (end < size && is_digit(text[end])) ++end;
  if (end < 9) return end;
  return end % 2 == 0 ? 7 : 8;
}

// Monday of ISO week `week`, plus the weekday (1 = Monday). Week 53 exists
// only in years that begin on a Thursday, or leap years that begin on a
// Wednesday.
std::optional<chrono::year_month_day> iso_week_date(int iso_year, int week, int weekday_number) {
  if (iso_year < 1 || iso_year > 9999 || weekday_number < 1 || weekday_number > 7) return std::nullopt;
  const chrono::year year{iso_year};
  const unsigned first_weekday = chrono::weekday{chrono::sys_days{year / 1 / 1}}.iso_encoding();
  const bool has_week_53 = first_weekday == 4 || (first_weekday == 3 && year.is_leap());
  if (week < 1 || week > 53 || (week == 53 && !has_week_53)) return std::nullopt;
  const chrono::sys_days jan4{year / 1 / 4};
  const chrono::sys_days week1_monday = jan4 - chrono::days{chrono::weekday{jan4}.iso_encoding() - 1};
  return chrono::year_month_day{week1_monday + chrono::days{(week - 1) * 7 + weekday_number - 1}};
}

bool parse_date(std::string_view text, long length, Timestamp::Fields& out) {
  const char* start = text.data();
  const char* p = read_digits(start, out.year, 4);
  if (p == nullptr) return false;
  const bool dashed = *p == '-';
  if (dashed) ++p;
  if (*p == 'W') {
    int week = 0;
    int weekday_number = 1;
    p = read_digits(p + 1, week, 2);
    if (p == nullptr) return false;
    if (p - start < length) {
      if (dashed && *p++ != '-') return false;
      weekday_number = 0;
      if (read_digits(p, weekday_number, 1) == nullptr) return false;
    }
    const auto date = iso_week_date(out.year, week, weekday_number);
    if (!date) return false;
    out.year = static_cast<int>(date->year());
    out.month = static_cast<int>(static_cast<unsigned>(date->month()));
    out.day = static_cast<int>(static_cast<unsigned>(date->day()));
    return true;
  }
  out.month = out.day = 0;
  p = read_digits(p, out.month, 2);
  if (p == nullptr) return false;
  if (dashed && *p++ != '-') return false;
  return read_digits(p, out.day, 2) != nullptr;
}

enum class ClockResult { kBad, kAtEnd, kMoreFollows };

struct Clock {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;
};

// Hours, optional minutes and seconds (":" between all or none), then an
// optional "." or "," fraction of which the first six digits count. `end`
// is where this part stops: an offset sign or the end of the text. Whether
// anything but the end of the text follows is left to the caller.
ClockResult parse_clock(const char* p, const char* end, Clock& clock) {
  int* fields[] = {&clock.hour, &clock.minute, &clock.second};
  bool colons = true;
  for (int i = 0; i < 3; ++i) {
    p = read_digits(p, *fields[i], 2);
    if (p == nullptr) return ClockResult::kBad;
    const char c = *p++;
    if (i == 0) colons = c == ':';
    if (p >= end) return c != '\0' ? ClockResult::kMoreFollows : ClockResult::kAtEnd;
    if (colons && c == ':') continue;
    if (c == '.' || c == ',') break;
    if (colons) return ClockResult::kBad;
    --p;
  }
  const long remaining = end - p;
  const int digits = remaining >= 6 ? 6 : static_cast<int>(remaining);
  p = read_digits(p, clock.microsecond, digits);
  if (p == nullptr) return ClockResult::kBad;
  for (int i = digits; i < 6; ++i) clock.microsecond *= 10;
  while (is_digit(*p)) ++p;  // digits beyond the microsecond are dropped
  return *p != '\0' ? ClockResult::kMoreFollows : ClockResult::kAtEnd;
}

bool parse_time_and_offset(const char* p, const char* end, Timestamp::Fields& out,
                           std::optional<Timestamp::Offset>& offset) {
  const char* offset_at = p;
  while (offset_at < end && *offset_at != 'Z' && *offset_at != '+' && *offset_at != '-') ++offset_at;
  Clock time;
  const ClockResult result = parse_clock(p, offset_at, time);
  if (result == ClockResult::kBad) return false;
  out.hour = time.hour;
  out.minute = time.minute;
  out.second = time.second;
  out.microsecond = time.microsecond;
  if (offset_at == end) return result == ClockResult::kAtEnd;
  if (*offset_at == 'Z') {
    offset = Timestamp::Offset{0};
    return offset_at + 1 == end;
  }
  Clock shift;
  if (parse_clock(offset_at + 1, end, shift) != ClockResult::kAtEnd) return false;
  const std::int64_t seconds = shift.hour * 3600LL + shift.minute * 60LL + shift.second;
  const std::int64_t sign = *offset_at == '-' ? -1 : 1;
  // Whole zero seconds make UTC; a fraction on its own does not count.
  offset = Timestamp::Offset{seconds == 0 ? 0 : sign * (seconds * kMicrosPerSecond + shift.microsecond)};
  return true;
}

// 24:00:00 is midnight at the start of the next day; any other hour 24 is
// out of range and left for the range check.
void settle_hour_24(Timestamp::Fields& f) {
  if (f.hour != 24 || f.minute != 0 || f.second != 0 || f.microsecond != 0) return;
  const chrono::year_month_day date{chrono::year{f.year}, chrono::month{static_cast<unsigned>(f.month)},
                                    chrono::day{static_cast<unsigned>(f.day)}};
  if (!date.ok()) return;
  const chrono::year_month_day next{chrono::sys_days{date} + chrono::days{1}};
  f.year = static_cast<int>(next.year());
  f.month = static_cast<int>(static_cast<unsigned>(next.month()));
  f.day = static_cast<int>(static_cast<unsigned>(next.day()));
  f.hour = 0;
}

// Writes `value` as exactly `width` zero-padded digits and returns the
// position after them; a save writes two timestamps per stakeholder, so this
// stays clear of printf and of string appends.
char* put_digits(char* p, std::int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) p[i] = static_cast<char>('0' + value % 10);
  return p + width;
}

}  // namespace

TimestampText timestamp_text(const Timestamp& timestamp) {
  const Timestamp::Fields f = timestamp.fields();
  TimestampText text;
  char* const buffer = text.characters.data();
  char* p = put_digits(buffer, f.year, 4);
  *p++ = '-';
  p = put_digits(p, f.month, 2);
  *p++ = '-';
  p = put_digits(p, f.day, 2);
  *p++ = 'T';
  p = put_digits(p, f.hour, 2);
  *p++ = ':';
  p = put_digits(p, f.minute, 2);
  *p++ = ':';
  p = put_digits(p, f.second, 2);
  if (f.microsecond != 0) {
    *p++ = '.';
    p = put_digits(p, f.microsecond, 6);
  }
  if (const auto offset = timestamp.utc_offset()) {
    const std::int64_t micros = offset->count();
    const std::int64_t magnitude = micros < 0 ? -micros : micros;
    const std::int64_t seconds = magnitude / kMicrosPerSecond;
    *p++ = micros < 0 ? '-' : '+';
    p = put_digits(p, seconds / 3600, 2);
    *p++ = ':';
    p = put_digits(p, seconds / 60 % 60, 2);
    if (magnitude % (60 * kMicrosPerSecond) != 0) {
      *p++ = ':';
      p = put_digits(p, seconds % 60, 2);
    }
    if (magnitude % kMicrosPerSecond != 0) {
      *p++ = '.';
      p = put_digits(p, magnitude % kMicrosPerSecond, 6);
    }
  }
  text.size = static_cast<std::size_t>(p - buffer);
  return text;
}

std::optional<Timestamp> parse_timestamp_text(std::string_view text) {
  if (text.size() < 7) return std::nullopt;
  // The readers look one character ahead, so they read a copy that ends in
  // NUL: on the stack for any timestamp of sensible length.
  std::array<char, 64> small;
  std::string large;
  std::string_view owned;
  if (text.size() < small.size()) {
    std::memcpy(small.data(), text.data(), text.size());
    small[text.size()] = '\0';
    owned = std::string_view(small.data(), text.size());
  } else {
    large = text;
    owned = large;
  }
  const long length = date_length(owned);
  if (length < 0) return std::nullopt;
  Timestamp::Fields fields;
  fields.year = 0;
  std::optional<Timestamp::Offset> offset;
  if (!parse_date(owned, length, fields)) return std::nullopt;
  const char* end = owned.data() + owned.size();
  if (static_cast<long>(owned.size()) > length &&
      !parse_time_and_offset(owned.data() + length + 1, end, fields, offset))
    return std::nullopt;
  settle_hour_24(fields);
  try {
    return Timestamp::from_fields(fields, offset);
  } catch (const std::invalid_argument&) {
    return std::nullopt;  // no such date or time, or an offset of a day or more
  }
}

}  // namespace stakeholder_map::infrastructure

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "stakeholder_map/domain/timestamp.hpp"

namespace stakeholder_map::infrastructure {

// The text of a timestamp in a buffer of its own: a save writes two per
// stakeholder and copies each on at once.
struct TimestampText {
  std::array<char, 48> characters;
  std::size_t size = 0;
  std::string_view view() const { return {characters.data(), size}; }
};

// "2026-03-14T08:05:09.123456+00:00": microseconds only when not zero, the
// offset only when the timestamp has one (seconds and a fraction of it only
// when present), never "Z". A timestamp read without an offset is written
// back without one.
TimestampText timestamp_text(const domain::Timestamp& timestamp);

// Reads the ISO-8601 forms a project file may hold: a calendar date
// (YYYY-MM-DD or YYYYMMDD) or a week date (YYYY-Www[-D] or YYYYWww[D]),
// then optionally one separator character of any kind and a time
// (HH[:MM[:SS[.fraction]]] or the same without colons) with an optional
// offset ("Z", or a sign and a time-like offset). A date alone is midnight;
// no offset in the text gives a timestamp without one. Returns nothing for
// text in no accepted form or a date, time or offset that cannot be.
std::optional<domain::Timestamp> parse_timestamp_text(std::string_view text);

}  // namespace stakeholder_map::infrastructure

#pragma once

// Project files are JSON as the wider world writes it: besides plain JSON,
// the literals NaN, Infinity and -Infinity and numbers of any size, which
// some JSON writers produce and which a project file may therefore hold.
// simdjson refuses all of them, so the repository first narrows each such
// number to one simdjson reads and the record mapper treats the same way.

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace stakeholder_map::infrastructure {

// What NaN, an infinity or a number too large for a double reads as. The
// mapper refuses it as a score, as it refuses NaN; like them it counts as a
// value (not as "empty") everywhere else.
inline constexpr double kNonFiniteStandIn = std::numeric_limits<double>::max();

// `json_text` with NaN, Infinity and -Infinity, and numbers that overflow a
// double, replaced by kNonFiniteStandIn (with their sign), and integers
// beyond 64 bits by the nearest 64-bit integer (so they stay far outside
// every range a record checks). Text inside strings and anything that is
// not one of these tokens stays as it is, so text that is not JSON stays
// not JSON. None when nothing needed replacing.
std::optional<std::string> with_wide_numbers_narrowed(std::string_view json_text);

}  // namespace stakeholder_map::infrastructure

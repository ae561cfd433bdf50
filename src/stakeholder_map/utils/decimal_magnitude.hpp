#pragma once

// Decimal numbers beyond the range of a double, as files written by hand or
// by other programs may hold them: which way out of range they lie.

#include <string_view>

namespace stakeholder_map::utils {

// For a decimal number too large or too small for a double: whether it is
// the former. `lead_place` is the power of ten of the number's first
// significant digit as written (0 for units, -1 for tenths), `exponent` the
// number's own exponent, each as large as the text makes it. Their sum is
// formed without overflow.
bool beyond_largest_double(long long exponent, long long lead_place);

// The same for `number`, a number in JSON's grammar that no double holds.
bool json_number_beyond_largest_double(std::string_view number);

}  // namespace stakeholder_map::utils

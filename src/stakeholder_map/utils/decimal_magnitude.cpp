/*
 * Finds the power of ten of a number's first nonzero digit from its text alone, then adds the
 * written exponent; the sign of that sum tells too large from too small.
 */
#include "stakeholder_map/utils/decimal_magnitude.hpp"

#include <algorithm>
#include <charconv>

namespace stakeholder_map::utils {

bool beyond_largest_double(long long exponent, long long lead_place) {
  long long order = 0;
  // Where the sum would overflow, both point the same way: the exponent decides.
  if (__builtin_add_overflow(exponent, lead_place, &order)) return exponent > 0;
  // Enough only because no double holds the number: 0.001e400 gives 400 - 3 = 397, so too large.
  return order >= 0;
}

bool json_number_beyond_largest_double(std::string_view number) {
  const std::size_t exponent_at = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponent_at);
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;  // zero, whatever its exponent
  long long exponent = 0;
  if (exponent_at < number.size()) {
    std::string_view digits = number.substr(exponent_at + 1);
    const bool negative = digits.starts_with('-');
    // from_chars accepts no plus sign, so the sign is taken off here and a minus applied after
    // parsing.
    if (digits.starts_with('+') || negative) digits.remove_prefix(1);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc()) {
      return !negative;  // an exponent beyond 64 bits decides alone
    }
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // Before the point, the units digit has place 0: 123.4 gives 3 - 0 - 1 = 2. After it, 0.05 gives
  // -(3 - 1) = -2.
  const long long lead_place = first < point ? static_cast<long long>(point - first - 1)
                                             : -static_cast<long long>(first - point);
  return beyond_largest_double(exponent, lead_place);
}

}  // namespace stakeholder_map::utils

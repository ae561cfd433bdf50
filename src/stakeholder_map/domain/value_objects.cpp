/*
 * Holds scores to the range MIN_SCALE..MAX_SCALE and maps an influence/interest pair to one of
 * four quadrants; both Scale constructors throw on bad input, so a Scale that exists holds a score
 * in range.
 */
#include "stakeholder_map/domain/value_objects.hpp"

#include "stakeholder_map/domain/exceptions.hpp"

namespace stakeholder_map::domain {

std::string scale_range_message() {
  return "harus di antara " + std::to_string(MIN_SCALE) + "\u2013" + std::to_string(MAX_SCALE);
}

void validate_scale(std::string_view field_name, int value) {
  if (value < MIN_SCALE || value > MAX_SCALE) {
    throw ValidationError(std::string(field_name), scale_range_message());
  }
}

Scale::Scale(int value) : value_(value) { validate_scale("scale", value_); }

Scale::Scale(double) : value_(0) {
  throw ValidationError("scale", std::string(WHOLE_NUMBER_MESSAGE));
}

Quadrant classify_quadrant(int influence, int interest) {
  // Influence 4 with interest 2 fails the first test and returns KEEP_SATISFIED; 2 with 3 gives
  // KEEP_INFORMED.
  const bool high_influence = influence >= HIGH_THRESHOLD;
  const bool high_interest = interest >= HIGH_THRESHOLD;
  if (high_influence && high_interest) return Quadrant::KEY_PLAYER;
  if (high_influence) return Quadrant::KEEP_SATISFIED;
  if (high_interest) return Quadrant::KEEP_INFORMED;
  return Quadrant::MONITOR;
}

}  // namespace stakeholder_map::domain

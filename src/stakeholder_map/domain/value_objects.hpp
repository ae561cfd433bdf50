#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "stakeholder_map/domain/enums.hpp"

namespace stakeholder_map::domain {

// The lowest score that counts as high.
inline constexpr int HIGH_THRESHOLD = 3;
// The allowed scores, both ends included.
inline constexpr int MIN_SCALE = 1;
inline constexpr int MAX_SCALE = 5;

// Failure text for a score that is not a whole number.
inline constexpr std::string_view WHOLE_NUMBER_MESSAGE = "harus berupa bilangan bulat";

// Failure text for a score outside the scale: "harus di antara 1–5" (en dash).
std::string scale_range_message();

// Throws ValidationError(field_name, range message) unless value lies within
// MIN_SCALE..MAX_SCALE. The one range check of every score in the program.
void validate_scale(std::string_view field_name, int value);

// One validated score. Immutable; equal scales hash alike.
class Scale {
 public:
  // Throws ValidationError with the field "scale" outside the range. A bool
  // converts to 0 or 1 and is checked like any number.
  explicit Scale(int value);
  // A floating-point score is never taken, even a whole-valued one like 3.0:
  // throws ValidationError("scale", "harus berupa bilangan bulat").
  explicit Scale(double value);

  int value() const noexcept { return value_; }
  bool is_high() const noexcept { return value_ >= HIGH_THRESHOLD; }
  explicit operator int() const noexcept { return value_; }

  friend bool operator==(const Scale&, const Scale&) = default;

 private:
  int value_;
};

// The quadrant of the power/interest grid for two scores, influence first.
// Scores outside the scale are classified by the same two comparisons.
Quadrant classify_quadrant(int influence, int interest);

}  // namespace stakeholder_map::domain

template <>
struct std::hash<stakeholder_map::domain::Scale> {
  std::size_t operator()(const stakeholder_map::domain::Scale& scale) const noexcept {
    return std::hash<int>{}(scale.value());
  }
};

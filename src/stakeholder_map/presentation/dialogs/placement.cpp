#include "stakeholder_map/presentation/dialogs/placement.hpp"

#include <algorithm>

namespace stakeholder_map::presentation::dialogs {

ScreenPoint place_over(const ScreenBox& reference, int width, int height) {
  // C++ division truncates where a floor was meant, but the two differ only
  // for negative free space, which the clamp to 0 discards anyway.
  return {reference.x + std::max(0, (reference.width - width) / 2),
          reference.y + std::max(0, (reference.height - height) / 3)};
}

}  // namespace stakeholder_map::presentation::dialogs

#include "stakeholder_map/utils/ascii_case.hpp"

#include <glib.h>

namespace stakeholder_map::utils {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  // The size check keeps the comparison inside `text`; a NUL in `text` ends
  // it there as a mismatch, since `prefix` has none.
  if (text.size() < prefix.size()) return false;
  return prefix.empty() || g_ascii_strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace stakeholder_map::utils

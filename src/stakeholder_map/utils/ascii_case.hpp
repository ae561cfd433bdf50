#pragma once

#include <string_view>

namespace stakeholder_map::utils {

// True when `text` begins with `prefix`, the ASCII letters compared without
// regard to case and every other byte as it is, as protocol words (header
// names, address schemes) are compared. `text` need not end in NUL; `prefix`
// must hold none.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

}  // namespace stakeholder_map::utils

/*
 * Swaps the program's shared icon font lookup for a fresh one and queries it at once with the
 * given families; destruction puts a fresh, unqueried one in its place.
 */
#include "support/icon_fonts.hpp"

#include <optional>
#include <utility>

#include "stakeholder_map/presentation/icons.hpp"

namespace sandikar_test {

using stakeholder_map::presentation::icon_font_lookup;
using stakeholder_map::presentation::IconFontLookup;

InstalledIconFonts::InstalledIconFonts(std::vector<std::string> families) {
  icon_font_lookup() = IconFontLookup{};
  icon_font_lookup().icon_font([&families]() -> std::optional<std::vector<std::string>> { return families; });
}

InstalledIconFonts::~InstalledIconFonts() { icon_font_lookup() = IconFontLookup{}; }

}  // namespace sandikar_test

#include "stakeholder_map/platform/fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace stakeholder_map::platform {

namespace {

// binding="same" gives the substitutes the strength of the requested family,
// so fontconfig's generic defaults (also DejaVu) cannot outrank them; accept
// keeps a genuinely installed Windows family first.
constexpr const char* ALIASES = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Segoe UI</family>
    <accept><family>Open Sans</family><family>DejaVu Sans</family></accept>
  </alias>
  <alias binding="same">
    <family>Consolas</family>
    <accept><family>DejaVu Sans Mono</family></accept>
  </alias>
  <alias binding="same">
    <family>Helvetica</family>
    <accept><family>Nimbus Sans</family></accept>
  </alias>
</fontconfig>
)";

}  // namespace

bool register_font_aliases() {
  static std::once_flag once;
  static bool registered = false;
  std::call_once(once, [] {
    FcConfig* config = FcConfigGetCurrent();
    registered = config != nullptr &&
                 FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(ALIASES), FcTrue);
  });
  return registered;
}

}  // namespace stakeholder_map::platform

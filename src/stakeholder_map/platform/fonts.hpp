#pragma once

// The interface names the Windows font families ("Segoe UI", "Consolas") and
// the report uses Helvetica. None of them is installed on Linux, so the
// families are mapped onto installed look-alikes through fontconfig aliases.
// The Windows icon fonts cannot be aliased (their glyphs sit at other code
// points), so an installed icon font stands in under its own name and the
// icon lookup carries a glyph table for it.

#include <string_view>

namespace stakeholder_map::platform {

// The icon font that stands in where neither Windows icon font is installed
// (Debian package fonts-material-design-icons-iconfont).
inline constexpr std::string_view STAND_IN_ICON_FONT = "Material Icons";

// Registers the aliases in the process's fontconfig configuration:
// "Segoe UI" -> Open Sans, then DejaVu Sans; "Consolas" -> DejaVu Sans Mono;
// Helvetica -> Nimbus Sans. Must run before Tk creates its first font (Tk
// caches font matches). Later calls do nothing. Returns false when fontconfig
// rejected the aliases; the families then fall back to fontconfig's defaults.
bool register_font_aliases();

}  // namespace stakeholder_map::platform

#pragma once

// The interface names the Windows font families ("Segoe UI", "Consolas") and
// the report uses Helvetica. None of them is installed on Linux, so the
// families are mapped onto installed look-alikes through fontconfig aliases.

namespace stakeholder_map::platform {

// Registers the aliases in the process's fontconfig configuration:
// "Segoe UI" -> Open Sans, then DejaVu Sans; "Consolas" -> DejaVu Sans Mono;
// Helvetica -> Nimbus Sans. Must run before Tk creates its first font (Tk
// caches font matches). Later calls do nothing. Returns false when fontconfig
// rejected the aliases; the families then fall back to fontconfig's defaults.
bool register_font_aliases();

}  // namespace stakeholder_map::platform

#pragma once

// Font files by their Windows names. The matrix figure opens "segoeui.ttf"
// and "segoeuib.ttf" from the system's font folder; on Linux the faces of
// Open Sans, onto which "Segoe UI" is mapped, stand in for them.

#include <filesystem>
#include <optional>
#include <string_view>

namespace stakeholder_map::platform {

// The file of the face standing in for the Windows font file `file_name`
// ("segoeui.ttf": Open Sans Regular, "segoeuib.ttf": Open Sans Bold), as
// fontconfig knows it; none for another name or when the face is not
// installed.
std::optional<std::filesystem::path> windows_font_file(std::string_view file_name);

}  // namespace stakeholder_map::platform

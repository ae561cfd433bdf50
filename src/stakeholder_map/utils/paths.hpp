#pragma once

#include <filesystem>
#include <string_view>

// The folders the program uses per user. Nothing is cached: every call reads
// the environment again and creates its folder again, so a folder deleted
// while the program runs comes back on the next call.
namespace stakeholder_map::utils {

inline constexpr std::string_view APP_DIRNAME = "Sandikar";

// $HOME when set and not empty, else the home folder of the password
// database. Throws std::filesystem::filesystem_error when neither exists.
std::filesystem::path home_dir();

// $APPDATA (used as it is) when set and not empty, else AppData/Roaming under
// the home folder; joined with APP_DIRNAME and created with its parents.
// A creation failure reaches the caller.
std::filesystem::path app_data_dir();

// The user's Documents folder; neither created nor tested.
std::filesystem::path documents_dir();

// APP_DIRNAME in Documents, created with its parents.
std::filesystem::path default_projects_dir();

// "Ekspor" in the projects folder, created with the projects folder.
std::filesystem::path default_exports_dir();

}  // namespace stakeholder_map::utils

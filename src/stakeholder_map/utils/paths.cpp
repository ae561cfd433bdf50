#include "stakeholder_map/utils/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace stakeholder_map::utils {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The size the system suggests is only a hint: an entry from a directory
// service can be longer, so the buffer grows until the entry fits.
std::string password_database_home() {
  constexpr std::size_t largest_buffer = 1 << 20;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int failure = 0;
  while ((failure = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < largest_buffer) {
    buffer.resize(buffer.size() * 2);
  }
  if (failure != 0 || found == nullptr || found->pw_dir == nullptr) return {};
  return found->pw_dir;
}

// An existing folder counts as created, also one another thread made a moment ago.
std::filesystem::path created(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

std::filesystem::path home_dir() {
  std::string home = environment("HOME");
  if (home.empty()) home = password_database_home();
  if (home.empty()) {
    throw std::filesystem::filesystem_error("home folder unknown",
                                            std::make_error_code(std::errc::no_such_file_or_directory));
  }
  return home;
}

std::filesystem::path app_data_dir() {
  const std::string configured = environment("APPDATA");
  const std::filesystem::path base = configured.empty() ? home_dir() / "AppData" / "Roaming" : std::filesystem::path(configured);
  return created(base / APP_DIRNAME);
}

// This system has no registry of shell folders, so Documents is always the
// folder of that name in the home folder.
std::filesystem::path documents_dir() { return home_dir() / "Documents"; }

std::filesystem::path default_projects_dir() { return created(documents_dir() / APP_DIRNAME); }

std::filesystem::path default_exports_dir() { return created(default_projects_dir() / "Ekspor"); }

}  // namespace stakeholder_map::utils

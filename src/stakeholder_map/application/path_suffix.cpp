/*
 * Finds the dot that starts a file name's suffix and rebuilds the path with another or an added
 * suffix. Both functions that change a path first pass it through named_file, then take a position
 * from suffix_start and join the new name to the parent through with_name. path_suffix only reads,
 * so it skips the name check and gives an empty text for a path without a file name.
 */
#include "stakeholder_map/application/path_suffix.hpp"

#include <system_error>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::application {
namespace {

// The path with trailing separators set aside, so its last component is the
// file name; refuses a path that has none.
std::filesystem::path named_file(const std::filesystem::path& target) {
  // The has_relative_path test ends the loop at a root, whose parent is the root itself; "out/"
  // needs one pass to become "out".
  std::filesystem::path path = target;
  while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
    throw std::filesystem::filesystem_error("a path without a file name cannot take a suffix",
                                            target,
                                            std::make_error_code(std::errc::invalid_argument));
  }
  return path;
}

// Where the suffix starts in `name`, or npos when it has none.
std::size_t suffix_start(const std::string& name, LeadingDots leading_dots = LeadingDots::all) {
  const std::size_t last_dot = name.rfind('.');
  // A lone dot in front, as in ".csv", starts no suffix under either rule.
  if (last_dot == std::string::npos || last_dot == 0) return std::string::npos;
  if (leading_dots == LeadingDots::first_only) return last_dot;
  const std::size_t first_non_dot = name.find_first_not_of('.');
  // "..csv" has its last dot at 1 and its first other character at 2, so it has no suffix here;
  // "versi1.2" gives 6 and 0, so the suffix starts at 6. A name made of dots alone has no other
  // character and no suffix.
  return first_non_dot != std::string::npos && last_dot > first_non_dot ? last_dot : std::string::npos;
}

std::filesystem::path with_name(const std::filesystem::path& path, const std::string& name) {
  return path.parent_path() / name;
}

}  // namespace

std::string path_suffix(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t start = suffix_start(name);
  return start == std::string::npos ? std::string() : name.substr(start);
}

std::filesystem::path with_default_suffix(const std::filesystem::path& target,
                                          std::string_view extension) {
  const std::filesystem::path path = named_file(target);
  const std::string name = path.filename().string();
  if (suffix_start(name) != std::string::npos) return path;
  return with_name(path, name + std::string(extension));
}

std::filesystem::path with_forced_suffix(const std::filesystem::path& target,
                                         std::string_view extension,
                                         LeadingDots leading_dots) {
  const std::filesystem::path path = named_file(target);
  const std::string name = path.filename().string();
  const std::size_t start = suffix_start(name, leading_dots);
  if (start == std::string::npos) return with_name(path, name + std::string(extension));
  // Only the text from the last dot on is compared, so an extension with two dots never matches:
  // "a.smap.json" offers just ".json". On a match the path keeps the user's own letter case.
  if (domain::utf8_lower(std::string_view(name).substr(start)) == extension) return path;
  return with_name(path, name.substr(0, start) + std::string(extension));
}

}  // namespace stakeholder_map::application

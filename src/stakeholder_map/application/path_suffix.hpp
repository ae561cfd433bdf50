#pragma once

// The suffix rules of every file the program writes. They differ from
// std::filesystem::path::extension(): dots at the start of a file name do not
// count (".csv" alone has no suffix, ".proyek" neither), while a name ending
// in a dot has the suffix "." ("name." is not extended). The CSV exchange
// file sets aside only the very first character, so "..csv" already carries
// ".csv" there; see LeadingDots. A path without a
// file name (a root, "", "." or "..") cannot take a suffix; trailing
// separators are set aside first, so "out/" names the file "out" and the
// result never ends in a separator.

#include <filesystem>
#include <string>
#include <string_view>

namespace stakeholder_map::application {

// Which dots at the start of a file name cannot begin its suffix.
enum class LeadingDots {
  all,          // ".proyek", "..x": no suffix
  first_only,   // ".csv": no suffix; "..csv": ".csv"
};

// The suffix of the path's file name: from its last dot on, dots at the
// start of the name not counting; "" when there is none.
// "a.csv.bak" -> ".bak", "versi1.2" -> ".2", "name." -> ".", ".csv" -> "".
std::string path_suffix(const std::filesystem::path& path);

// `target` with `extension` appended when its file name has no suffix at
// all; any suffix, whatever it is, is kept ("notulen.2024" stays).
// Throws std::filesystem::filesystem_error for a path without a file name.
std::filesystem::path with_default_suffix(const std::filesystem::path& target,
                                          std::string_view extension);

// `target` whose suffix is `extension`: kept when the lower-cased suffix
// already equals it ("Data.CSV" stays), otherwise replaced ("daftar.txt" ->
// "daftar.csv", "arsip.csv.bak" -> "arsip.csv.csv"), or appended when there
// is none (".csv" -> ".csv.csv"). `extension` is given in lower case.
// Throws std::filesystem::filesystem_error for a path without a file name.
std::filesystem::path with_forced_suffix(const std::filesystem::path& target,
                                         std::string_view extension,
                                         LeadingDots leading_dots = LeadingDots::all);

}  // namespace stakeholder_map::application

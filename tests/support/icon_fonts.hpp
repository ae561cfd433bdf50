#pragma once

#include <string>
#include <vector>

namespace sandikar_test {

// Decides the program's icon font as if exactly `families` were installed,
// for the life of the object, so a test sees the same glyphs on every
// machine: {} for none, {"Material Icons"} for the stand-in. Afterwards the
// next lookup asks Tk again.
class InstalledIconFonts {
 public:
  explicit InstalledIconFonts(std::vector<std::string> families);
  ~InstalledIconFonts();
  InstalledIconFonts(const InstalledIconFonts&) = delete;
  InstalledIconFonts& operator=(const InstalledIconFonts&) = delete;
};

}  // namespace sandikar_test

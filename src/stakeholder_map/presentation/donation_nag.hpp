#pragma once

// The donation reminder: a small window that invites the user to support the
// program through its donation page. It keeps the colours of the theme that
// was active when it was built.

#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/window_parts.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

inline constexpr std::string_view DONATION_INVITATION =
    "Bila Sandikar membantu pekerjaan Anda, dukungan sekecil apa pun membuat pengembangannya terus "
    "berjalan.";

// Belongs to its window and goes with it.
class DonationNagWindow {
 public:
  // Builds the window over `root` with a local grab, centres it and returns
  // at once. The link and the support button run `open_support` and leave
  // the window open.
  static DonationNagWindow& open(const ThemeManager& theme, std::string_view root,
                                 std::function<void()> open_support);

  const std::string& path() const { return path_; }

 private:
  DonationNagWindow(const ThemeManager& theme, std::string_view root, std::function<void()> open_support);

  tk::Interp& tk_;
  std::function<void()> open_support_;
  std::string path_;
  std::vector<tk::Handle> handles_;
};

}  // namespace stakeholder_map::presentation

#pragma once

// The About window (identity, licence link, contact, what the usage report
// sends, and the invitation to support the program) and the licence window
// (the licence text read-only). Both keep the colours of the theme that was
// active when they were built; several of each may be open at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/window_parts.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// The exact notice of what the anonymous usage report sends.
inline constexpr std::string_view USAGE_NOTICE =
    "Aplikasi mengirim statistik pemakaian maksimal sekali sehari (versi, sistem operasi, dan ID "
    "instalasi acak) untuk menghitung jumlah instalasi dan perangkat aktif. ID tersebut bukan "
    "identitas pribadi dan tidak memuat nama atau email.";

// What the About window does beyond closing itself.
struct AboutActions {
  std::function<void()> show_license;  // the licence link, after the grab is released
  AddressOpener open_address;          // the contact and support links and button
};

// Each object belongs to its window and goes with it.
class AboutWindow {
 public:
  // Builds the window over `root`, places it a third of the free height
  // down, takes a local grab and returns at once. `icon_images` are the
  // window icon's images (the first one is shown), possibly none.
  static AboutWindow& open(const ThemeManager& theme, std::string_view root,
                           const std::vector<std::string>& icon_images, AboutActions actions);

  const std::string& path() const { return path_; }

 private:
  AboutWindow(const ThemeManager& theme, std::string_view root,
              const std::vector<std::string>& icon_images, AboutActions actions);
  void build_identity(const std::string& body, const std::vector<std::string>& icon_images);
  void build_details(const std::string& body);
  void open_license();

  const ThemeManager& theme_;
  tk::Interp& tk_;
  AboutActions actions_;
  std::string path_;
  std::vector<tk::Handle> handles_;
};

class LicenseWindow {
 public:
  // Builds the window over `root`, places it and returns at once; no grab.
  static LicenseWindow& open(const ThemeManager& theme, std::string_view root);

  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }

 private:
  LicenseWindow(const ThemeManager& theme, std::string_view root);

  tk::Interp& tk_;
  std::string path_;
  std::string text_;
  std::vector<tk::Handle> handles_;
};

}  // namespace stakeholder_map::presentation

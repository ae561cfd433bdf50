/*
 * Gathers the program's names, addresses, file types and window measures as compile-time
 * constants. Some values are taken over from the package and build settings headers, and the two
 * service addresses are joined from the base address while compiling. Because the constants are
 * inline, every source file that includes them shares one object, which lets views point into the
 * joined texts.
 */
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "stakeholder_map/build_settings.hpp"
#include "stakeholder_map/package.hpp"

// The program's fixed values. A different value means a different build:
// nothing here is read from a file or changed while the program runs.
namespace stakeholder_map::config {

// Text joined at compile time, so that addresses built from the build
// settings are constants like every other value here.
class JoinedText {
 public:
  // consteval forces the joining into the compiler, so the throw below never happens at run time:
  // a text that is too long stops the build.
  consteval JoinedText(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) {
      // Compares with the room left instead of adding sizes, and size_ never exceeds 256, so the
      // subtraction cannot wrap. With 250 characters stored, a part of 6 still fits and one of 7
      // is refused.
      if (part.size() > chars_.size() - size_) throw std::length_error("joined text too long");
      for (char c : part) chars_[size_++] = c;
    }
  }
  // The view points into this object, so it must not outlive it. Its length comes from size_; a
  // text that fills all 256 places has no terminating zero after it.
  constexpr std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, 256> chars_{};
  std::size_t size_ = 0;
};

struct FileType {
  std::string_view label;
  std::string_view pattern;
};
using FileTypeList = std::array<FileType, 2>;

// Width and height are compared together, so two sizes are equal only when both match.
struct WindowSize {
  int width;
  int height;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

inline constexpr std::string_view APP_NAME = "Sandikar";
inline constexpr std::string_view APP_VERSION = VERSION;
// Author and organisation come from the same constant, so changing it changes both.
inline constexpr std::string_view APP_AUTHOR = AUTHOR;
inline constexpr std::string_view APP_ORGANIZATION = AUTHOR;
inline constexpr std::string_view APP_DESCRIPTION = "Aplikasi pemetaan stakeholder \u2022 Power / Interest Grid";
inline constexpr std::string_view CONTACT_EMAIL = build_settings::CONTACT_EMAIL;

inline constexpr std::string_view LICENSE_NAME = "MIT";
// Kept equal to the LICENSE file at the top of the source tree; no line feed
// after the last word, so a text widget ends with "SOFTWARE.".
inline constexpr std::string_view LICENSE_TEXT =
    "MIT License\n"
    "\n"
    "Copyright (c) 2026 Tovadri Pelunas\n"
    "\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
    "of this software and associated documentation files (the \"Software\"), to deal\n"
    "in the Software without restriction, including without limitation the rights\n"
    "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
    "copies of the Software, and to permit persons to whom the Software is\n"
    "furnished to do so, subject to the following conditions:\n"
    "\n"
    "The above copyright notice and this permission notice shall be included in all\n"
    "copies or substantial portions of the Software.\n"
    "\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
    "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
    "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
    "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
    "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
    "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
    "SOFTWARE.";

inline constexpr std::string_view APP_BASE_URL = build_settings::APP_BASE_URL;
// The suffix brings its own slash, so a base address ending in one would give two in a row. It
// takes 12 of the 256 characters, which leaves 244 for the base. The joined text is a named
// constant because the view on the next line points into it.
inline constexpr JoinedText UPDATE_URL_TEXT{APP_BASE_URL, "/update.json"};
inline constexpr std::string_view UPDATE_URL = UPDATE_URL_TEXT.view();
inline constexpr JoinedText USAGE_URL_TEXT{APP_BASE_URL, "/counter.php"};
inline constexpr std::string_view USAGE_URL = USAGE_URL_TEXT.view();
inline constexpr std::string_view SUPPORT_URL = build_settings::SUPPORT_URL;

inline constexpr int DONATION_NAG_LIMIT = 2;

// The dialog pattern on the next line repeats this extension after its asterisk; the two have to
// change together, or the dialog would filter out the program's own project files.
inline constexpr std::string_view PROJECT_FILE_EXTENSION = ".smap.json";
// The extra pair of braces belongs to the array inside std::array. The list type fixes the length
// at two, so a third entry needs a different type.
inline constexpr FileTypeList PROJECT_FILE_DIALOG_TYPES{{{"Proyek Sandikar", "*.smap.json"}, {"Semua berkas", "*.*"}}};
inline constexpr FileTypeList CSV_FILE_DIALOG_TYPES{{{"Berkas CSV", "*.csv"}, {"Semua berkas", "*.*"}}};
inline constexpr FileTypeList PDF_FILE_DIALOG_TYPES{{{"Laporan PDF", "*.pdf"}, {"Semua berkas", "*.*"}}};

// The default below is larger than this minimum in both directions, 1320 to 1040 and 800 to 700; a
// change to either should keep it so.
inline constexpr WindowSize WINDOW_MIN_SIZE{1040, 700};
inline constexpr WindowSize WINDOW_DEFAULT_SIZE{1320, 800};
inline constexpr int SIDEBAR_WIDTH = 224;
inline constexpr int DETAIL_PANEL_WIDTH = 360;
inline constexpr int DETAIL_STRIP_WIDTH = 22;

// The length is part of the type, so adding a theme name means raising the 2 as well.
inline constexpr std::array<std::string_view, 2> THEMES{"terang", "gelap"};

}  // namespace stakeholder_map::config

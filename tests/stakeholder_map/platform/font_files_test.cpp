/*
 * Checks that two Segoe file names lead to existing, distinct font files, the regular one an Open
 * Sans face, and that other names give no value.
 */
#include "stakeholder_map/platform/font_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using stakeholder_map::platform::windows_font_file;

TEST(WindowsFontFile, SegoeFilesAreTheOpenSansFaces) {
  const auto regular = windows_font_file("segoeui.ttf");
  const auto bold = windows_font_file("segoeuib.ttf");
  ASSERT_TRUE(regular && bold);
  EXPECT_TRUE(std::filesystem::is_regular_file(*regular));
  EXPECT_TRUE(std::filesystem::is_regular_file(*bold));
  EXPECT_NE(*regular, *bold);
  EXPECT_NE(regular->filename().string().find("OpenSans"), std::string::npos);
}

// Names must match exactly: upper case or a leading folder finds nothing.
TEST(WindowsFontFile, OtherNamesHaveNoFile) {
  for (const char* name : {"arial.ttf", "SEGOEUI.TTF", "", "../segoeui.ttf"}) {
    EXPECT_EQ(windows_font_file(name), std::nullopt) << name;
  }
}

}  // namespace

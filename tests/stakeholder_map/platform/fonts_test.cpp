/*
 * Checks the font aliases by asking fontconfig which family it would really pick. Each test
 * registers the aliases first, then resolves names through the current configuration.
 */
#include "stakeholder_map/platform/fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The family fontconfig picks for a requested family, as Tk's Xft fonts ask.
std::string matched_family(const std::string& requested, const std::string& style = "") {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>((requested + style).c_str()));
  // The aliases take effect in this substitution step, so it must come before the match, as must
  // the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string family;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
    // The name points into the matched pattern, so it is copied before that pattern is destroyed.
    family = reinterpret_cast<const char*>(name);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

TEST(FontAliases, MapWindowsAndReportFamiliesOntoInstalledOnes) {
  ASSERT_TRUE(stakeholder_map::platform::register_font_aliases());
  EXPECT_EQ(matched_family("Segoe UI"), "Open Sans");
  EXPECT_EQ(matched_family("Segoe UI", ":weight=bold"), "Open Sans");
  EXPECT_EQ(matched_family("Consolas"), "DejaVu Sans Mono");
  EXPECT_EQ(matched_family("Helvetica"), "Nimbus Sans");
}

// A repeated call must still report success, and a family that is installed under its own name
// must keep resolving to itself.
TEST(FontAliases, SecondRegistrationChangesNothing) {
  ASSERT_TRUE(stakeholder_map::platform::register_font_aliases());
  ASSERT_TRUE(stakeholder_map::platform::register_font_aliases());
  EXPECT_EQ(matched_family("Segoe UI"), "Open Sans");
  EXPECT_EQ(matched_family("DejaVu Sans"), "DejaVu Sans");
}

}  // namespace

/*
 * Pins the defaults of AppSettings and the point at which a theme is checked. The constructor
 * replaces an unknown theme, while a later assignment to the field is taken as it is.
 */
#include "stakeholder_map/config/settings.hpp"

#include <gtest/gtest.h>

namespace {

using stakeholder_map::config::AppSettings;
using stakeholder_map::config::Preferences;
using stakeholder_map::config::WindowSize;

TEST(AppSettings, StartsWithTheBuiltInDefaults) {
  const AppSettings settings;
  EXPECT_EQ(settings.theme, "terang");
  EXPECT_EQ(settings.window_size, (WindowSize{1320, 800}));
  EXPECT_TRUE(settings.show_status_bar);
  EXPECT_FALSE(settings.auto_save);
  EXPECT_TRUE(settings.confirm_on_delete);
  EXPECT_TRUE(settings.auto_check_update);
  EXPECT_EQ(settings.log_level, "INFO");
}

TEST(AppSettings, ReplacesAnUnknownThemeOnlyWhenConstructed) {
  // Matching is exact: a capital letter, a leading space or an empty text each falls back to
  // "terang".
  const std::pair<const char*, const char*> cases[] = {
      {"gelap", "gelap"}, {"terang", "terang"}, {"Gelap", "terang"}, {" gelap", "terang"}, {"", "terang"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(AppSettings({.theme = given}).theme, expected) << given;

  AppSettings settings({.theme = "gelap", .window_size = {1000, 700}, .auto_save = true});
  EXPECT_EQ(settings.window_size, (WindowSize{1000, 700}));
  EXPECT_TRUE(settings.auto_save);
  // A plain field write runs no check, so the unknown name stays.
  settings.theme = "ungu";
  EXPECT_EQ(settings.theme, "ungu");
}

}  // namespace

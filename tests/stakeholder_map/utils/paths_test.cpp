#include "stakeholder_map/utils/paths.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace stakeholder_map::utils;
using sandikar_test::ScopedEnv;
using sandikar_test::TempDir;

TEST(AppDataDir, UsesAppDataAsItIsAndCreatesTheProgramFolder) {
  TempDir temp;
  ScopedEnv appdata("APPDATA", (temp / "Roaming").string());
  const fs::path expected = temp / "Roaming" / "Sandikar";
  EXPECT_EQ(app_data_dir(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(app_data_dir(), expected);
}

TEST(AppDataDir, FallsBackToRoamingUnderHomeWhenAppDataIsUnsetOrEmpty) {
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    TempDir temp;
    ScopedEnv home("HOME", temp.path().string());
    ScopedEnv appdata("APPDATA", value);
    const fs::path expected = temp / "AppData" / "Roaming" / "Sandikar";
    EXPECT_EQ(app_data_dir(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
  }
}

TEST(AppDataDir, RaisesWhenAFileIsInTheWay) {
  TempDir temp;
  ScopedEnv appdata("APPDATA", temp.path().string());
  std::ofstream(temp / "Sandikar") << "bukan folder";
  EXPECT_THROW(app_data_dir(), fs::filesystem_error);
}

TEST(HomeDir, FallsBackToThePasswordDatabase) {
  ScopedEnv home("HOME", std::nullopt);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(home_dir(), fs::path(entry->pw_dir));
  EXPECT_EQ(documents_dir(), fs::path(entry->pw_dir) / "Documents");
}

TEST(DocumentsDir, IsDocumentsUnderHomeAndNotCreated) {
  TempDir temp;
  ScopedEnv home("HOME", temp.path().string());
  EXPECT_EQ(documents_dir(), temp / "Documents");
  EXPECT_FALSE(fs::exists(temp / "Documents"));
}

TEST(DefaultExportsDir, CreatesTheProjectsFolderAndItsExportsFolder) {
  TempDir temp;
  ScopedEnv home("HOME", temp.path().string());
  EXPECT_EQ(default_exports_dir(), temp / "Documents" / "Sandikar" / "Ekspor");
  EXPECT_TRUE(fs::is_directory(temp / "Documents" / "Sandikar" / "Ekspor"));
  EXPECT_EQ(default_projects_dir(), temp / "Documents" / "Sandikar");
}

TEST(DefaultProjectsDir, RaisesWhenAFileIsInTheWay) {
  TempDir temp;
  ScopedEnv home("HOME", temp.path().string());
  std::ofstream(temp / "Documents") << "bukan folder";
  EXPECT_THROW(default_projects_dir(), fs::filesystem_error);
  EXPECT_THROW(default_exports_dir(), fs::filesystem_error);
}

}  // namespace

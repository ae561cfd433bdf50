/*
 * Checks which folders the path functions return, which of them they create, and how they fail.
 * The tests that create folders first point APPDATA or HOME at a temporary folder, so the user's
 * real folders stay out of it. The temporary folder is declared before the variable that names it,
 * and so outlives that setting.
 */
#include "stakeholder_map/utils/paths.hpp"

#include <gmock/gmock.h>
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
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(AppDataDir, UsesAppDataAsItIsAndCreatesTheProgramFolder) {
  TempDir temp;
  // The test does not create "Roaming", so the function has to make both levels.
  ScopedEnv appdata("APPDATA", (temp / "Roaming").string());
  const fs::path expected = temp / "Roaming" / "Sandikar";
  EXPECT_EQ(app_data_dir(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  // Asking again meets the folder that now exists, which must not count as an error.
  EXPECT_EQ(app_data_dir(), expected);
}

TEST(AppDataDir, FallsBackToRoamingUnderHomeWhenAppDataIsUnsetOrEmpty) {
  // An empty APPDATA must count as unset: joined as it stands, it would give the relative path
  // "Sandikar" in the working directory.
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
  // The unnamed stream is closed at the end of this statement, so the file is in place before the
  // call.
  std::ofstream(temp / "Sandikar") << "bukan folder";
  EXPECT_THROW(app_data_dir(), fs::filesystem_error);
}

// Without $HOME the password database's entry for the user tells the home
// folder; a user id it has no entry for (a container started with a bare
// user id) leaves the home folder unknown.
TEST(HomeDir, FallsBackToThePasswordDatabase) {
  const passwd* entry = getpwuid(getuid());
  // The home folder is copied into a path at once, because getpwuid returns static storage that a
  // later lookup may overwrite.
  const std::optional<fs::path> database_home =
      entry == nullptr ? std::nullopt : std::optional<fs::path>(entry->pw_dir);
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv home("HOME", value);
    if (database_home) {
      EXPECT_EQ(home_dir(), *database_home);
      EXPECT_EQ(documents_dir(), *database_home / "Documents");
    } else {
      const auto unknown = ThrowsMessage<fs::filesystem_error>(HasSubstr("home folder unknown"));
      EXPECT_THAT([] { home_dir(); }, unknown);
      EXPECT_THAT([] { documents_dir(); }, unknown);
    }
  }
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
  // The exports folder is asked for first, so it has to create the projects folder above it
  // without help from default_projects_dir.
  EXPECT_EQ(default_exports_dir(), temp / "Documents" / "Sandikar" / "Ekspor");
  EXPECT_TRUE(fs::is_directory(temp / "Documents" / "Sandikar" / "Ekspor"));
  EXPECT_EQ(default_projects_dir(), temp / "Documents" / "Sandikar");
}

TEST(DefaultProjectsDir, RaisesWhenAFileIsInTheWay) {
  TempDir temp;
  ScopedEnv home("HOME", temp.path().string());
  // "Documents" is a file here, so no folder can be made beneath it; both functions need one there
  // and both must throw.
  std::ofstream(temp / "Documents") << "bukan folder";
  EXPECT_THROW(default_projects_dir(), fs::filesystem_error);
  EXPECT_THROW(default_exports_dir(), fs::filesystem_error);
}

}  // namespace

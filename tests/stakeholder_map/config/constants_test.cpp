/*
 * Checks the fixed configuration values against each other and against the repository's licence
 * file. Each test reads the constants directly, and no state is shared between the tests.
 */
#include "stakeholder_map/config/constants.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_paths.hpp"

namespace {

namespace config = stakeholder_map::config;

TEST(Constants, ServiceAddressesHangUnderTheBaseWithOneSlash) {
  EXPECT_EQ(config::UPDATE_URL, std::string(config::APP_BASE_URL) + "/update.json");
  EXPECT_EQ(config::USAGE_URL, std::string(config::APP_BASE_URL) + "/counter.php");
  // The service paths bring their own slash, so a base that ended in one would give two in a row.
  EXPECT_FALSE(config::APP_BASE_URL.ends_with('/'));
}

// A build with the tests never reaches the real service.
TEST(Constants, TheTestBuildsServiceIsALoopbackPort) {
  EXPECT_TRUE(config::APP_BASE_URL.starts_with("http://127.0.0.1:")) << config::APP_BASE_URL;
}

TEST(Constants, EveryFileTypeListEndsWithAllFiles) {
  for (const auto& list : {config::PROJECT_FILE_DIALOG_TYPES, config::CSV_FILE_DIALOG_TYPES,
                           config::PDF_FILE_DIALOG_TYPES}) {
    EXPECT_EQ(list.back().label, "Semua berkas");
    EXPECT_EQ(list.back().pattern, "*.*");
  }
  // The program's own type comes first, and its pattern has to follow the extension constant.
  EXPECT_EQ(config::PROJECT_FILE_DIALOG_TYPES.front().pattern, std::string("*") + std::string(config::PROJECT_FILE_EXTENSION));
}

TEST(Constants, LicenceTextMatchesTheLicenseFileAndEndsWithoutLineFeed) {
  // Binary mode keeps the line ends as they are on disk. The exact comparison below also means the
  // file itself must end without a line feed.
  std::ifstream file(sandikar_test::data_file("../../LICENSE"), std::ios::binary);
  ASSERT_TRUE(file);
  std::ostringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), config::LICENSE_TEXT);
  EXPECT_TRUE(config::LICENSE_TEXT.ends_with("SOFTWARE."));
  EXPECT_NE(config::LICENSE_TEXT.find("Copyright (c) 2026 Tovadri Pelunas\n"), std::string_view::npos);
}

}  // namespace

#include "stakeholder_map/utils/ascii_case.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using stakeholder_map::utils::starts_with_ignoring_case;
using namespace std::string_view_literals;

TEST(StartsWithIgnoringCase, FoldsAsciiLettersOnly) {
  const struct {
    std::string_view text;
    std::string_view prefix;
    bool starts;
  } cases[] = {
      {"HTTP/1.1 200 OK", "http/", true},
      {"LoCaTiOn: /x", "location:", true},
      {"mailto:a@b", "MAILTO:", true},
      {"http", "http/", false},  // shorter than the prefix
      {"", "", true},
      {"x", "", true},
      {"", "h", false},
      {"\xc3\x89tat", "\xc3\xa9", false},  // É and é: not ASCII, not folded
      {"ht\0p/"sv, "http/", false},         // a NUL in the text is a byte like any other
  };
  for (const auto& c : cases) EXPECT_EQ(starts_with_ignoring_case(c.text, c.prefix), c.starts) << c.text;
}

TEST(StartsWithIgnoringCase, ReadsNoFurtherThanTheTextsEnd) {
  const std::string buffer = "HTTP/";
  EXPECT_FALSE(starts_with_ignoring_case(std::string_view(buffer).substr(0, 4), "http/"));
}

}  // namespace

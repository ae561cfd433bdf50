/*
 * Pins the exact text dump_ascii_json writes for whole documents, strings and fractions, comparing
 * it character by character, so any change in spacing, escaping or number format fails here.
 */
#include "stakeholder_map/utils/ascii_json.hpp"

#include <gtest/gtest.h>

namespace {

using stakeholder_map::utils::dump_ascii_json;
using Json = nlohmann::ordered_json;

// Key order means insertion order, which ordered_json keeps: z stays before a. The last number is
// the largest unsigned 64-bit value, which a double could not hold exactly.
TEST(DumpAsciiJson, WritesOneLineWithSpacedSeparatorsInKeyOrder) {
  const Json value = Json::parse(R"({"z": 1, "a": [true, false, null, {}, []], "m": {"k": -7, "u": 18446744073709551615}})");
  EXPECT_EQ(dump_ascii_json(value),
            R"({"z": 1, "a": [true, false, null, {}, []], "m": {"k": -7, "u": 18446744073709551615}})");
}

TEST(DumpAsciiJson, EscapesEverythingOutsidePrintableAscii) {
  // Characters above U+FFFF become surrogate pairs: U+1F600 less 0x10000 is 0xF600, giving d800 +
  // 3d and dc00 + 200. Explicit lengths keep an embedded NUL in the string.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text ~", R"("plain text ~")"},
      {"quote \" back \\ slash /", R"("quote \" back \\ slash /")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
      {"caf\u00e9 \u2022 \u2014", R"("caf\u00e9 \u2022 \u2014")"},
      {"\U0001F600", R"("\ud83d\ude00")"},
      {"\uFFFF\U00010000", R"("\uffff\ud800\udc00")"},
      {std::string("nul\0!", 5), R"("nul\u0000!")"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(dump_ascii_json(Json(text)), expected);
    // Keys must be escaped just as values are.
    EXPECT_EQ(dump_ascii_json(Json::object({{text, 1}})), "{" + expected + ": 1}");
  }
}

TEST(DumpAsciiJson, WritesFractionsAsTheShortestTextThatReadsBack) {
  // Plain notation runs from 0.0001 to below 1e16, and whole numbers keep a .0 so they still read
  // as fractions.
  const std::pair<double, const char*> cases[] = {
      {2.0, "2.0"},         {2.5, "2.5"},        {0.1, "0.1"},
      {-0.0, "-0.0"},       {0.0001, "0.0001"},  {1e-05, "1e-05"},
      {1.5e-07, "1.5e-07"}, {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},      {1e100, "1e+100"},   {123456789.125, "123456789.125"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(dump_ascii_json(Json(number)), expected) << expected;
}

}  // namespace

/*
 * Passes JSON texts to with_wide_numbers_narrowed and compares the result: an empty optional when
 * the text can stay as it is, otherwise the whole text with the out-of-range numbers swapped.
 */
#include "stakeholder_map/infrastructure/json_number_literals.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace stakeholder_map::infrastructure {
namespace {

constexpr const char* kUnchanged = nullptr;

struct Case {
  const char* text;
  const char* narrowed;  // kUnchanged when nothing needs replacing
};

TEST(WithWideNumbersNarrowed, ReplacesOnlyWhatSimdjsonRefuses) {
  // Integers go to the nearer 64-bit limit: -9223372036854775809 is one below the signed minimum
  // and becomes that minimum. Exponents that overflow a double become its largest finite value,
  // while 1e-400 merely underflows and stays. Number-like words inside strings stay too, even
  // after an escaped quote.
  const Case cases[] = {
      {R"({"a": 1, "b": -2.5e-3, "c": [true, false, null]})", kUnchanged},
      {R"([NaN, Infinity, -Infinity])", "[1.7976931348623157e308, 1.7976931348623157e308, -1.7976931348623157e308]"},
      {R"({"a":NaN})", R"({"a":1.7976931348623157e308})"},
      {"[123456789012345678901234567890]", "[18446744073709551615]"},
      {"[-9223372036854775809]", "[-9223372036854775808]"},
      {"[18446744073709551615, -9223372036854775808]", kUnchanged},
      {"[1e400, -1.5E+999, 0.1e99999999999999999999]",
       "[1.7976931348623157e308, -1.7976931348623157e308, 1.7976931348623157e308]"},
      {"[1e-400, 0e99999999999999999999, 1.7976931348623157e308]", kUnchanged},
      {R"(["NaN", "say \"Infinity\" 1e400", "\\", NaN])",
       R"(["NaN", "say \"Infinity\" 1e400", "\\", 1.7976931348623157e308])"},
      // Tokens that are not JSON stay, for the parser to refuse.
      {"[NaNx, -NaN, nan, 01e999, 1e400x, +1e400, Infinity1]", kUnchanged},
      {R"(["open string NaN)", kUnchanged},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> narrowed = with_wide_numbers_narrowed(c.text);
    if (c.narrowed == kUnchanged) {
      EXPECT_FALSE(narrowed.has_value()) << c.text << " became " << narrowed.value_or("");
    } else {
      EXPECT_EQ(narrowed.value_or("(unchanged)"), c.narrowed) << c.text;
    }
  }
  // Ties the literal spelled out in the cases to the constant, so the two cannot drift apart.
  EXPECT_EQ(std::stod("1.7976931348623157e308"), kNonFiniteStandIn);
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

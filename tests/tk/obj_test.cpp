#include "tk/obj.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tk/error.hpp"

namespace {

using namespace std::string_literals;

class TextRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(TextRoundTrip, ComesBackByteForByte) {
  EXPECT_EQ(tk::Obj(GetParam()).str(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip,
                         ::testing::Values(""s, "plain"s, "Kepala Dinas — Ibu Siti"s,
                                           "emoji 😀 and 𝄞 above U+FFFF"s, "nul\0inside"s,
                                           "[exec touch /tmp/x] {unbalanced \\ $x %d"s));

TEST(Obj, CharactersAboveBmpBecomeOneTclCharacterPair) {
  // Tcl 8.6 keeps U+1F600 as a surrogate pair: two characters, not four bytes.
  EXPECT_EQ(Tcl_GetCharLength(tk::Obj("😀").get()), 2);
}

TEST(Obj, ReadsNumbersAndBooleans) {
  EXPECT_EQ(tk::Obj(42).to_int(), 42);
  EXPECT_EQ(tk::Obj(std::size_t{7}).to_wide(), 7);
  EXPECT_DOUBLE_EQ(tk::Obj(2.5).to_double(), 2.5);
  EXPECT_DOUBLE_EQ(tk::Obj("3").to_double(), 3.0);
  EXPECT_TRUE(tk::Obj("yes").to_bool());
  EXPECT_FALSE(tk::Obj(0).to_bool());
}

TEST(Obj, WrongFormThrowsTkError) {
  EXPECT_THROW(tk::Obj("12px").to_int(), tk::Error);
  EXPECT_THROW(tk::Obj("abc").to_double(), tk::Error);
  EXPECT_THROW(tk::Obj("maybe").to_bool(), tk::Error);
  EXPECT_THROW(tk::Obj("{unbalanced").to_list(), tk::Error);
}

TEST(Obj, ListsKeepEachItemWhole) {
  const tk::Obj items = tk::list("a b", 3, "{", "😀");
  EXPECT_EQ(items.to_strings(), (std::vector<std::string>{"a b", "3", "{", "😀"}));
  EXPECT_EQ(tk::Obj(std::vector<std::string>{"x y", ""}).to_list().size(), 2u);
}

TEST(Describe, NamesTheExceptionType) {
  EXPECT_EQ(tk::describe(std::runtime_error("boom")), "std::runtime_error: boom");
  EXPECT_EQ(tk::describe(tk::Error("bad")), "tk::Error: bad");
}

}  // namespace

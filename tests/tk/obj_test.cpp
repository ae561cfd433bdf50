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

namespace {

struct Repair {
  std::string given;
  std::string expected;
};

class TextRepairedOnTheWayIn : public ::testing::TestWithParam<Repair> {};

// Text handed to Tcl that is not valid UTF-8: every malformed sequence and
// every surrogate without its partner becomes one U+FFFD, never Latin-1.
TEST_P(TextRepairedOnTheWayIn, ToValidUtf8) {
  EXPECT_EQ(tk::Obj(GetParam().given).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, TextRepairedOnTheWayIn,
    ::testing::Values(Repair{"caf\xE9", "caf\uFFFD"},                  // Latin-1
                      Repair{"a\xC3", "a\uFFFD"},                      // cut short at the end
                      Repair{"\xE2\x82x", "\uFFFDx"},                  // cut short inside
                      Repair{"\xC0\xAF", "\uFFFD\uFFFD"},              // overlong
                      Repair{"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
                      Repair{"a\xED\xA0\xBD", "a\uFFFD"},              // lone high surrogate
                      Repair{"\xED\xB8\x80z", "\uFFFDz"},              // lone low surrogate
                      Repair{"\xED\xA0\xBD\xED\xB8\x80", "😀"}));       // a pair is one character

class TextRepairedOnTheWayOut : public ::testing::TestWithParam<Repair> {};

// Tcl's own bytes (as Tk leaves them after editing) read back as valid UTF-8.
TEST_P(TextRepairedOnTheWayOut, ToValidUtf8) {
  const std::string& raw = GetParam().given;
  const tk::Obj value(Tcl_NewStringObj(raw.data(), static_cast<int>(raw.size())));
  EXPECT_EQ(value.str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    TclForms, TextRepairedOnTheWayOut,
    ::testing::Values(Repair{"a\xED\xA0\xBD", "a\uFFFD"},          // half an emoji
                      Repair{"\xED\xB8\x80" "b", "\uFFFD" "b"},    // the other half
                      Repair{"\xED\xA0\xBD\xED\xB8\x80", "😀"},     // whole
                      Repair{"\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80", "\uFFFD😀"},
                      Repair{"x\xC0\x80y", "x\0y"s}));              // Tcl's NUL

TEST(Obj, MovedFromIsTheEmptyString) {
  tk::Obj first("value");
  const tk::Obj second(std::move(first));
  EXPECT_EQ(first.str(), "");  // NOLINT(bugprone-use-after-move): the point of the test
  EXPECT_EQ(first.to_strings(), std::vector<std::string>{});
  const tk::Obj copy(first);
  EXPECT_EQ(copy.str(), "");
  first = tk::Obj("again");
  EXPECT_EQ(first.str(), "again");
  EXPECT_EQ(second.str(), "value");
}

TEST(Obj, PathsKeepTheirBytes) {
  for (const char* name : {"/tmp/plain.smap.json", "/tmp/Ibu Siti [x] {y}.smap.json",
                           "/tmp/laporan-😀.pdf"}) {
    EXPECT_EQ(tk::path_of(tk::path_obj(name)), std::filesystem::path(name)) << name;
  }
}

}  // namespace

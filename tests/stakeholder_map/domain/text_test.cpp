/*
 * Settles what counts as white space and how text is trimmed, split, lower-cased, case-folded and
 * repaired as UTF-8. The helpers do not refuse malformed bytes but put U+FFFD in their place, and
 * they treat NUL as an ordinary character. Inputs with a NUL inside therefore use the s suffix,
 * because a plain literal would end at the first NUL when turned into a string.
 */
#include "stakeholder_map/domain/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stakeholder_map::domain {
namespace {

using namespace std::string_literals;

// Every character the program counts as white space, as UTF-8.
const std::vector<std::string> kAllWhiteSpace = {
    "\t", "\n", "\v", "\f", "\r", "\x1C", "\x1D", "\x1E", "\x1F", " ", "\u0085", "\u00A0",
    "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
    "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

TEST(IsWhiteSpace, CoversExactlyTheListedCharacters) {
  int count = 0;
  // Walks the whole code point range. The count alone shows how many characters qualify; that each
  // listed one does is shown by the trim test below, which uses them one by one.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) count += is_white_space(c) ? 1 : 0;
  EXPECT_EQ(count, static_cast<int>(kAllWhiteSpace.size()));
  // The first three are invisible or look blank, yet they are kept as text.
  for (char32_t c : {U'\u200B', U'\uFEFF', U'\u180E', U'_', U'\0'}) {
    EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
  }
}

TEST(TrimWhiteSpace, RemovesEveryKindOfWhiteSpaceAtBothEndsOnly) {
  for (const std::string& ws : kAllWhiteSpace) {
    EXPECT_EQ(trim_white_space(ws + "Budi" + ws + "Santoso" + ws), "Budi" + ws + "Santoso");
  }
  EXPECT_EQ(trim_white_space(" \t\n"), "");
  EXPECT_EQ(trim_white_space(""), "");
  EXPECT_EQ(trim_white_space("\u200BX\u200B"), "\u200BX\u200B");
}

TEST(SplitWhiteSpace, DropsEmptyPieces) {
  EXPECT_EQ(split_white_space("  a\u00A0\u00A0b \t c\u3000"),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(split_white_space(" \u2028 ").empty());
  // Collapsing leaves one plain blank between pieces, whichever white space stood there.
  EXPECT_EQ(collapse_white_space("\n Laporan \t\r\n tertulis  "), "Laporan tertulis");
  EXPECT_EQ(collapse_white_space("a_b-c"), "a_b-c");
}

TEST(Utf8Lower, MapsBeyondAscii) {
  EXPECT_EQ(utf8_lower("Belum DIKETAHUI"), "belum diketahui");
  EXPECT_EQ(utf8_lower("\u00C9COLE \u0394"), "\u00E9cole \u03B4");
  EXPECT_EQ(utf8_lower("STRASSE"), "strasse");
  EXPECT_EQ(utf8_lower(""), "");
}

// Folding turns the sharp s into "ss", so both spellings meet; lower-casing leaves it alone and
// they stay different.
TEST(Utf8Casefold, FoldsWhatLowerCasingKeeps) {
  EXPECT_EQ(utf8_casefold("Stra\u00DFe"), utf8_casefold("STRASSE"));
  EXPECT_NE(utf8_lower("Stra\u00DFe"), utf8_lower("STRASSE"));
}

TEST(MakeValidUtf8, ReplacesEachMalformedByteAndKeepsTheRest) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::string fffd = "\uFFFD";
  // The literal "a\xFF" "b" is split because b is a hex digit and would otherwise be read as part
  // of the escape.
  const Case cases[] = {
      {"abc", "abc"},
      {"a\xFF" "b", "a" + fffd + "b"},
      {"\xC3", fffd},                                  // truncated sequence
      {"\xC0\xAF", fffd + fffd},                       // overlong slash
      {"\xED\xA0\x80", fffd + fffd + fffd},            // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80" "\u00E9", fffd + "\u00E9"},
      {"a\0b"s, "a\0b"s},
  };
  for (const Case& c : cases) EXPECT_EQ(make_valid_utf8(c.input), c.expected);
}

TEST(TextHelpers, RepairInvalidInputAndKeepNuls) {
  const std::string fffd = "\uFFFD";
  EXPECT_EQ(trim_white_space(" \xFF x \xFE "), fffd + " x " + fffd);
  EXPECT_EQ(split_white_space("\xC3 ok"), (std::vector<std::string>{fffd, "ok"}));
  EXPECT_EQ(utf8_lower("A\0B\xFF"s), "a\0b"s + fffd);
  EXPECT_EQ(utf8_lower("A\0B"s), "a\0b"s);
  EXPECT_EQ(utf8_casefold("\0X"s), "\0x"s);
  // NUL is not white space, so it survives and only the blank after it is cut.
  EXPECT_EQ(trim_white_space("\0 "s), "\0"s);
  EXPECT_EQ(collapse_white_space(" \xFF \0\t x "s), fffd + " \0 x"s);
}

TEST(TrimWhiteSpaceInPlace, AgreesWithTheCopyingTrim) {
  // The copying trim is the reference here. The malformed inputs require the in-place version to
  // repair bytes too, and "\xE2\x80" is the start of a character such as U+2029 with its last byte
  // missing.
  for (const std::string& text : {""s, " \t\n"s, "Budi"s, "\u3000Budi Santoso\u00A0\u2029"s, " \xFF x \xFE "s,
                                  "\0 "s, " \0"s, "\u200BX\u200B"s, "\xE2\x80"s}) {
    std::string trimmed = text;
    trim_white_space_in_place(trimmed);
    EXPECT_EQ(trimmed, trim_white_space(text)) << text;
  }
}

TEST(IsAscii, HoldsOnlyWhenEveryByteIsBelow0x80) {
  EXPECT_TRUE(is_ascii(""));
  EXPECT_TRUE(is_ascii("Laporan tertulis\x7F\0"s));
  EXPECT_FALSE(is_ascii("Belum\u00A0diketahui"));
  EXPECT_FALSE(is_ascii("\x80"));
  EXPECT_EQ(ascii_lower('Q'), 'q');
  // '@' is the character just before 'A', so it catches a range that starts one too early.
  EXPECT_EQ(ascii_lower('@'), '@');
  // Bytes from 0x80 up pass through unchanged; altering them would damage multi-byte UTF-8
  // characters.
  EXPECT_EQ(ascii_lower('\xC9'), '\xC9');
}

}  // namespace
}  // namespace stakeholder_map::domain

#pragma once

// Unicode text helpers shared by the domain and the file adapters.
//
// All texts are UTF-8 in std::string. Outside input may be malformed, so every
// helper first repairs its input the same way (see make_valid_utf8) and always
// returns valid UTF-8; none of them has undefined behaviour on any byte string.
// NUL characters are ordinary characters here: they are kept, never a terminator.

#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::domain {

// True for the characters this program treats as white space: U+0009-U+000D,
// U+001C-U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000. The no-break spaces count; zero-width
// characters (U+200B, U+FEFF) do not.
bool is_white_space(char32_t code_point);

// The text with every byte that is not part of a well-formed UTF-8 sequence
// (stray continuation bytes, truncated or overlong sequences, surrogates,
// code points above U+10FFFF) replaced by U+FFFD, one per byte.
std::string make_valid_utf8(std::string_view text);

// The text without leading and trailing white space; inner white space stays.
std::string trim_white_space(std::string_view text);

// The same done to `text` itself, which spares the copy when the text is
// valid UTF-8 (nearly always).
void trim_white_space_in_place(std::string& text);

// The pieces between runs of white space, in order; no piece is empty, so a
// blank text gives no pieces.
std::vector<std::string> split_white_space(std::string_view text);

// The pieces of split_white_space joined by single blanks (U+0020):
// "  a \t b\n" gives "a b".
std::string collapse_white_space(std::string_view text);

// True when every byte of the text is ASCII (below 0x80).
constexpr bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The ASCII letter A-Z in lower case; every other byte unchanged.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Unicode lower-case mapping (g_utf8_strdown), e.g. for matching labels and
// search text. Characters may change their byte length.
std::string utf8_lower(std::string_view text);

// Unicode case folding (g_utf8_casefold), for comparisons that must ignore
// case more thoroughly than lower-casing ("STRASSE" and "straße" agree).
std::string utf8_casefold(std::string_view text);

}  // namespace stakeholder_map::domain

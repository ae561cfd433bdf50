#pragma once

// Shortening of user, file and server text for display. Labels that follow
// such text grow with it, and X refuses (ending the program) a window past
// 32,767 px, so a widget showing text of unknown length shows a bounded part
// of it: its beginning with "…", or for a path its beginning and end around
// "…". Budgets count characters (Unicode code points), never bytes: a code
// point is never split, though a combining mark may part from its base,
// and the result is always valid UTF-8 (malformed input is repaired first).

#include <cstddef>
#include <string>
#include <string_view>

namespace stakeholder_map::presentation {

inline constexpr std::string_view ELLIPSIS = "\u2026";

// The byte length of the first `characters` characters of valid UTF-8, or
// the whole length when it has fewer. NULs count as characters.
std::size_t prefix_bytes(std::string_view valid, std::size_t characters);

// The text when it has at most `max_characters` characters, else its
// beginning followed by "…", `max_characters` characters in all.
std::string shorten_end(std::string_view text, std::size_t max_characters);

// The text when it has at most `max_characters` characters, else its
// beginning, "…" and its end, `max_characters` characters in all. The end
// keeps the larger part, so a shortened path still shows its file name.
std::string shorten_middle(std::string_view text, std::size_t max_characters);

// At most `max_lines` lines (separated by "\n") and `max_characters`
// characters of the text; when anything is left out, the part shown ends
// with "…".
std::string shorten_lines(std::string_view text, std::size_t max_lines,
                          std::size_t max_characters);

}  // namespace stakeholder_map::presentation

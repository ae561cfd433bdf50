#include "stakeholder_map/presentation/text_shortening.hpp"

#include <glib.h>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::presentation {
namespace {

// The byte length of the last `characters` characters of valid UTF-8, or
// the whole length when it has fewer.
std::size_t suffix_bytes(std::string_view valid, std::size_t characters) {
  const char* const begin = valid.data();
  const char* const end = begin + valid.size();
  const char* at = end;
  for (; characters > 0 && at > begin; --characters) at = g_utf8_prev_char(at);
  return static_cast<std::size_t>(end - at);
}

// True when valid UTF-8 has more than `characters` characters; reads no
// further than needed, so a huge text costs no more than a short one.
bool longer_than(std::string_view valid, std::size_t characters) {
  return prefix_bytes(valid, characters) < valid.size();
}

// The beginning of valid UTF-8 with "…", `max_characters` characters in
// all: as much of it as fits before the "…".
std::string beginning_with_ellipsis(std::string_view valid, std::size_t max_characters) {
  if (max_characters == 0) return {};
  std::string shortened(valid.substr(0, prefix_bytes(valid, max_characters - 1)));
  shortened += ELLIPSIS;
  return shortened;
}

// The part of valid UTF-8 before its `max_lines`-th line break; all of it
// when it has no more lines (a final line break starts no line).
std::string_view first_lines(std::string_view valid, std::size_t max_lines) {
  if (max_lines == 0) return valid.substr(0, 0);
  std::size_t line_start = 0;
  for (std::size_t line = 1;; ++line) {
    const std::size_t line_break = valid.find('\n', line_start);
    if (line_break == std::string_view::npos || line_break + 1 == valid.size()) return valid;
    if (line == max_lines) return valid.substr(0, line_break);
    line_start = line_break + 1;
  }
}

}  // namespace

std::size_t prefix_bytes(std::string_view valid, std::size_t characters) {
  const char* const begin = valid.data();
  const char* const end = begin + valid.size();
  const char* at = begin;
  for (; characters > 0 && at < end; --characters) at = g_utf8_next_char(at);
  return static_cast<std::size_t>(at - begin);
}

std::string shorten_end(std::string_view text, std::size_t max_characters) {
  // No character takes more than four bytes, and the repair makes one of
  // every bad byte: the first max_characters + 1 characters, all that
  // decides the result, lie within that many times four bytes, so a huge
  // text costs no more than a short one.
  if (max_characters < text.size() / 4) text = text.substr(0, 4 * (max_characters + 1));
  std::string valid = domain::make_valid_utf8(text);
  if (!longer_than(valid, max_characters)) return valid;
  return beginning_with_ellipsis(valid, max_characters);
}

std::string shorten_middle(std::string_view text, std::size_t max_characters) {
  std::string valid = domain::make_valid_utf8(text);
  if (!longer_than(valid, max_characters)) return valid;
  if (max_characters == 0) return {};
  // A third for the beginning, the rest for the end, where a path's file
  // name is.
  const std::size_t kept = max_characters - 1;
  const std::size_t head = kept / 3;
  const std::size_t tail = kept - head;
  std::string shortened(valid.substr(0, prefix_bytes(valid, head)));
  shortened += ELLIPSIS;
  shortened += valid.substr(valid.size() - suffix_bytes(valid, tail));
  return shortened;
}

std::string shorten_lines(std::string_view text, std::size_t max_lines,
                          std::size_t max_characters) {
  const std::string valid = domain::make_valid_utf8(text);
  const std::string_view lines = first_lines(valid, max_lines);
  if (lines.size() == valid.size()) return shorten_end(lines, max_characters);
  return beginning_with_ellipsis(lines, max_characters);
}

}  // namespace stakeholder_map::presentation

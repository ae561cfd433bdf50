#include "stakeholder_map/domain/text.hpp"

#include <glib.h>

#include <memory>

namespace stakeholder_map::domain {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};

// A code point of valid UTF-8 with its place in the text.
struct Character {
  char32_t code_point;
  std::size_t begin;
  std::size_t end;
};

// Walks valid UTF-8 (NUL included) one code point at a time.
template <typename Visit>
void for_each_character(std::string_view valid, Visit visit) {
  std::size_t position = 0;
  while (position < valid.size()) {
    const auto lead = static_cast<unsigned char>(valid[position]);
    if (lead < 0x80) {  // ASCII: the byte is the code point
      visit(Character{lead, position, position + 1});
      ++position;
      continue;
    }
    const char* start = valid.data() + position;
    const char* next = g_utf8_next_char(start);
    const auto end = static_cast<std::size_t>(next - valid.data());
    visit(Character{static_cast<char32_t>(g_utf8_get_char(start)), position, end});
    position = end;
  }
}

// `text` itself when it is valid UTF-8 without NULs (nearly always), else
// its repaired copy, kept in `repaired`. Spares the copy on the common path.
std::string_view valid_utf8(std::string_view text, std::string& repaired) {
  if (g_utf8_validate_len(text.data(), text.size(), nullptr)) return text;
  repaired = make_valid_utf8(text);
  return repaired;
}

// The part of valid UTF-8 between its leading and trailing white space.
// Only the ends are read, so trimming a long text costs no more than a
// short one.
std::string_view without_surrounding_white_space(std::string_view valid) {
  const char* begin = valid.data();
  const char* end = begin + valid.size();
  while (begin < end && is_white_space(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* last = g_utf8_prev_char(end);
    if (!is_white_space(g_utf8_get_char(last))) break;
    end = last;
  }
  return {begin, static_cast<std::size_t>(end - begin)};
}

// Lower-casing and case folding agree with plain ASCII lower-casing on ASCII
// text, which is most of what the program maps (CSV cells, labels, queries);
// it is done here without GLib's allocations.
std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

// GLib's case mappings stop at a NUL, so each NUL-free stretch is mapped on
// its own and the NULs are copied between them.
template <typename Mapping>
std::string map_between_nuls(std::string_view text, Mapping mapping) {
  if (is_ascii(text)) return ascii_lowered(text);
  std::string repaired;
  const std::string_view valid = valid_utf8(text, repaired);
  std::string result;
  result.reserve(valid.size());
  std::string_view rest = valid;
  while (true) {
    const std::size_t nul = rest.find('\0');
    const std::string_view stretch = rest.substr(0, nul);
    if (!stretch.empty()) {
      std::unique_ptr<gchar, GFreeDeleter> mapped(
          mapping(stretch.data(), static_cast<gssize>(stretch.size())));
      result += mapped.get();
    }
    if (nul == std::string_view::npos) return result;
    result += '\0';
    rest.remove_prefix(nul + 1);
  }
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string make_valid_utf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const gchar* stop = nullptr;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &stop)) {
      result += text;
      break;
    }
    // g_utf8_validate stops at a NUL as well as at a malformed byte; only the
    // malformed byte is replaced.
    const auto valid_length = static_cast<std::size_t>(stop - text.data());
    result += text.substr(0, valid_length);
    if (*stop == '\0') {
      result += '\0';
    } else {
      result += kReplacementCharacter;
    }
    text.remove_prefix(valid_length + 1);
  }
  return result;
}

std::string trim_white_space(std::string_view text) {
  std::string repaired;
  return std::string(without_surrounding_white_space(valid_utf8(text, repaired)));
}

void trim_white_space_in_place(std::string& text) {
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) text = make_valid_utf8(text);
  const std::string_view trimmed = without_surrounding_white_space(text);
  const auto begin = static_cast<std::size_t>(trimmed.data() - text.data());
  text.erase(begin + trimmed.size());
  text.erase(0, begin);
}

std::vector<std::string> split_white_space(std::string_view text) {
  std::string repaired;
  const std::string_view valid = valid_utf8(text, repaired);
  std::vector<std::string> pieces;
  std::string piece;
  for_each_character(valid, [&](const Character& c) {
    if (!is_white_space(c.code_point)) {
      piece.append(valid, c.begin, c.end - c.begin);
    } else if (!piece.empty()) {
      pieces.push_back(std::move(piece));
      piece.clear();
    }
  });
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

std::string collapse_white_space(std::string_view text) {
  std::string repaired;
  const std::string_view valid = valid_utf8(text, repaired);
  std::string joined;
  joined.reserve(valid.size());
  bool blank_pending = false;
  for_each_character(valid, [&](const Character& c) {
    if (is_white_space(c.code_point)) {
      blank_pending = !joined.empty();
      return;
    }
    if (blank_pending) joined += ' ';
    blank_pending = false;
    joined.append(valid, c.begin, c.end - c.begin);
  });
  return joined;
}

std::string utf8_lower(std::string_view text) { return map_between_nuls(text, g_utf8_strdown); }

std::string utf8_casefold(std::string_view text) { return map_between_nuls(text, g_utf8_casefold); }

}  // namespace stakeholder_map::domain

#include "stakeholder_map/infrastructure/json_number_literals.hpp"

#include <charconv>
#include <cstdint>

#include "stakeholder_map/utils/decimal_magnitude.hpp"

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::string_view kStandInText = "1.7976931348623157e308";  // kNonFiniteStandIn, exactly
constexpr std::string_view kLowestInt64 = "-9223372036854775808";
constexpr std::string_view kHighestUint64 = "18446744073709551615";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Characters that may belong to a number or a literal; a token is a
// maximal run of them, so replacing one never joins or splits tokens.
bool is_token_character(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.';
}

// Where the string that opens at `quote` ends (just past its closing quote),
// or the end of the text for a string left open.
std::size_t string_end(std::string_view text, std::size_t quote) {
  for (std::size_t i = quote + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

std::size_t skip_digits(std::string_view text, std::size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view token) {
  std::size_t i = token.starts_with('-') ? 1 : 0;
  if (i < token.size() && token[i] == '0') {
    ++i;
  } else {
    const std::size_t start = i;
    i = skip_digits(token, i);
    if (i == start) return false;
  }
  if (i < token.size() && token[i] == '.') {
    const std::size_t start = ++i;
    i = skip_digits(token, i);
    if (i == start) return false;
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t start = i;
    i = skip_digits(token, i);
    if (i == start) return false;
  }
  return i == token.size();
}

template <typename Integer>
bool fits(std::string_view digits) {
  Integer value{};
  return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc();
}

std::string stand_in(bool negative) { return (negative ? "-" : "") + std::string(kStandInText); }

// The text that replaces `token`, or none when simdjson reads it as it is
// (or it is no number at all and stays for the parser to refuse).
std::optional<std::string> replacement_for(std::string_view token) {
  if (token == "NaN" || token == "Infinity") return stand_in(false);
  if (token == "-Infinity") return stand_in(true);
  if (!is_json_number(token)) return std::nullopt;
  const bool negative = token.starts_with('-');
  if (token.find_first_of(".eE") == std::string_view::npos) {
    if (negative ? fits<std::int64_t>(token) : fits<std::uint64_t>(token)) return std::nullopt;
    return std::string(negative ? kLowestInt64 : kHighestUint64);
  }
  double value = 0;
  if (std::from_chars(token.data(), token.data() + token.size(), value).ec != std::errc::result_out_of_range) {
    return std::nullopt;
  }
  // Too small a number is read as zero already; only too large ones fail.
  return utils::json_number_beyond_largest_double(token) ? std::optional(stand_in(negative)) : std::nullopt;
}

}  // namespace

std::optional<std::string> with_wide_numbers_narrowed(std::string_view json_text) {
  std::string narrowed;
  std::size_t copied = 0;  // json_text before this position is in `narrowed`
  bool changed = false;
  std::size_t i = 0;
  while (i < json_text.size()) {
    if (json_text[i] == '"') {
      i = string_end(json_text, i);
      continue;
    }
    if (!is_token_character(json_text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < json_text.size() && is_token_character(json_text[end])) ++end;
    const auto replacement = replacement_for(json_text.substr(i, end - i));
    if (replacement) {
      narrowed.append(json_text, copied, i - copied);
      narrowed += *replacement;
      copied = end;
      changed = true;
    }
    i = end;
  }
  if (!changed) return std::nullopt;
  narrowed.append(json_text, copied);
  return narrowed;
}

}  // namespace stakeholder_map::infrastructure

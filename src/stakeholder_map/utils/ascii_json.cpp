/*
 * Turns a JSON value into text by walking it recursively and appending every piece to one output
 * string. Strings are decoded from UTF-8 into code points and then escaped one by one; fractions
 * are taken apart into sign, digits and exponent and laid out anew. The recursion goes as deep as
 * the value is nested.
 */
#include "stakeholder_map/utils/ascii_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace stakeholder_map::utils {
namespace {

using Json = nlohmann::ordered_json;

void append_unicode_escape(std::string& out, unsigned unit) {
  char escape[7];
  std::snprintf(escape, sizeof escape, "\\u%04x", unit);
  out += escape;
}

// Decodes one UTF-8 sequence starting at `text[i]` and advances `i`. The
// strings of a parsed document are valid UTF-8; a stray byte stands for itself.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9 one
  // byte follows: 0x03 shifted by six, joined with 0x29, gives 0xE9.
  const int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = continuation == 0 ? lead : lead & (0x3F >> continuation);
  for (int k = 0; k < continuation && i < text.size(); ++k) code = (code << 6) | (text[i++] & 0x3F);
  return code;
}

}  // namespace

void append_ascii_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char32_t code = next_code_point(text, i);
    // Each `continue` goes on with the outer loop, past the range test below; `i` has already
    // moved to the next character.
    switch (code) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (code >= 0x20 && code <= 0x7E) {
      out += static_cast<char>(code);
    } else if (code > 0xFFFF) {
      const char32_t offset = code - 0x10000;
      append_unicode_escape(out, 0xD800 + (offset >> 10));
      append_unicode_escape(out, 0xDC00 + (offset & 0x3FF));
    } else {
      append_unicode_escape(out, code);
    }
  }
  out += '"';
}

// The shortest digits that read back to `number`, laid out in fixed notation
// for decimal exponents from -4 to 15 (always with a fraction part) and in
// scientific notation with a signed two-digit-or-more exponent otherwise.
void append_ascii_json_fraction(std::string& out, double number) {
  if (!std::isfinite(number)) {  // JSON has no such numbers
    out += "null";
    return;
  }
  char buffer[64];
  // Without a precision argument to_chars writes the shortest digits that read back exactly; for a
  // double they fit well within the buffer.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific).ptr;
  const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = scientific.find('e');
  // The sign is read from the text, not by comparing with zero, so negative zero keeps it and
  // comes out as "-0.0".
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is skipped.
  const std::string_view exponent_text = scientific.substr(e + (scientific[e + 1] == '+' ? 2 : 1));
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  if (negative) out += '-';
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      out += "0.";
      // 0.00125 arrives as digits "125" with exponent -3: two zeros follow the point, then the
      // digits.
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      // With exponent 1, "125" splits into "12.5"; with exponent 3, "2" is padded to "2000" and
      // gets ".0".
      const auto whole_digits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole_digits) digits.resize(whole_digits, '0');
      out.append(digits, 0, whole_digits);
      out += '.';
      if (digits.size() > whole_digits) {
        out.append(digits, whole_digits);
      } else {
        out += '0';
      }
    }
    return;
  }
  out += digits.front();
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  char exponent_part[16];
  // The sign is written apart from the magnitude because %02d would count a minus towards the
  // width: -7 must give "e-07".
  std::snprintf(exponent_part, sizeof exponent_part, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out += exponent_part;
}

namespace {

// The separator is empty before the first entry, so empty containers give "{}" and "[]" and no
// comma trails. Members keep their insertion order, as the ordered JSON type stores them.
void append_value(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      const char* separator = "";
      for (const auto& [key, member] : value.items()) {
        out += separator;
        append_ascii_json_string(out, key);
        out += ": ";
        append_value(out, member);
        separator = ", ";
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      const char* separator = "";
      for (const auto& item : value) {
        out += separator;
        append_value(out, item);
        separator = ", ";
      }
      out += ']';
      return;
    }
    case Json::value_t::string: append_ascii_json_string(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    // Unsigned values have their own case so that those above the signed 64-bit maximum keep their
    // value.
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case Json::value_t::number_float: append_ascii_json_fraction(out, value.get<double>()); return;
    default: out += "null"; return;
  }
}

}  // namespace

std::string dump_ascii_json(const nlohmann::ordered_json& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace stakeholder_map::utils

#include "stakeholder_map/infrastructure/json_text_writer.hpp"

#include <array>
#include <charconv>

namespace stakeholder_map::infrastructure {
namespace {

// What each byte becomes inside a string: 0 = itself, 'u' = \u00XX,
// anything else = a backslash and that letter.
constexpr std::array<char, 256> make_escape_table() {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['"'] = '"';
  table['\\'] = '\\';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['\t'] = 't';
  table['\b'] = 'b';
  table['\f'] = 'f';
  return table;
}

constexpr std::array<char, 256> kEscapes = make_escape_table();

}  // namespace

void JsonTextWriter::begin_object() { open('{'); }
void JsonTextWriter::end_object() { close('}'); }
void JsonTextWriter::begin_array() { open('['); }
void JsonTextWriter::end_array() { close(']'); }

void JsonTextWriter::key(std::string_view name) {
  before_value();
  write_string(name);
  out_.append(": ", 2);
  after_key_ = true;
}

void JsonTextWriter::string_value(std::string_view text) {
  before_value();
  write_string(text);
}

void JsonTextWriter::integer_value(std::int64_t value) {
  before_value();
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, result.ptr);
}

// A value right after its key stays on the key's line; any other member
// starts a new line, after a "," when it is not the first.
void JsonTextWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_members_.empty()) return;
  if (has_members_.back()) out_ += ',';
  has_members_.back() = true;
  out_.append("\r\n", 2);
  out_.append(2 * has_members_.size(), ' ');
}

void JsonTextWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  has_members_.push_back(false);
}

void JsonTextWriter::close(char bracket) {
  const bool had_members = has_members_.back();
  has_members_.pop_back();
  if (had_members) {
    out_.append("\r\n", 2);
    out_.append(2 * has_members_.size(), ' ');
  }
  out_ += bracket;
}

void JsonTextWriter::write_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const char escape = kEscapes[byte];
    if (escape == 0) continue;
    out_.append(text.data() + plain_from, i - plain_from);
    plain_from = i + 1;
    if (escape == 'u') {
      const char sequence[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      out_.append(sequence, sizeof sequence);
    } else {
      out_ += '\\';
      out_ += escape;
    }
  }
  out_.append(text.data() + plain_from, text.size() - plain_from);
  out_ += '"';
}

}  // namespace stakeholder_map::infrastructure

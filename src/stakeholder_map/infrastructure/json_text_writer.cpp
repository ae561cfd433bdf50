#include "stakeholder_map/infrastructure/json_text_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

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

// Whether any of the eight bytes in `word` needs an escape: below 0x20, a
// quotation mark or a backslash. Project text is mostly plain, so testing
// eight bytes at once keeps a save of a large project quick.
bool any_byte_needs_escape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const auto has_zero_byte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighBits;
  return (below_space | has_zero_byte(word ^ (kOnes * '"')) | has_zero_byte(word ^ (kOnes * '\\'))) != 0;
}

// Where the first byte at or after `from` that needs an escape stands, or
// text.size().
std::size_t next_escape(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (any_byte_needs_escape(word)) break;
  }
  for (; i < text.size(); ++i) {
    if (kEscapes[static_cast<unsigned char>(text[i])] != 0) return i;
  }
  return i;
}

}  // namespace

JsonTextWriter::JsonTextWriter(std::size_t expected_size) : buffer_(std::max<std::size_t>(expected_size, 64)) {}

JsonTextWriter::JsonTextWriter(FileBytes buffer, std::size_t expected_size) : buffer_(std::move(buffer)) {
  buffer_.set_size(0);
  buffer_.reserve(std::max<std::size_t>(expected_size, 64));
}

void JsonTextWriter::begin_object() { open('{'); }
void JsonTextWriter::end_object() { close('}'); }
void JsonTextWriter::begin_array() { open('['); }
void JsonTextWriter::end_array() { close(']'); }

void JsonTextWriter::key(std::string_view name) {
  before_value();
  char* p = room(name.size() + 4);
  *p++ = '"';
  std::memcpy(p, name.data(), name.size());
  std::memcpy(p + name.size(), "\": ", 3);
  advance(name.size() + 4);
  after_key_ = true;
}

void JsonTextWriter::string_value(std::string_view text) {
  before_value();
  write_string(text);
}

void JsonTextWriter::integer_value(std::int64_t value) {
  before_value();
  char* p = room(24);
  advance(static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - p));
}

void JsonTextWriter::grow(std::size_t bytes) {
  buffer_.reserve(std::max(buffer_.capacity() * 2, buffer_.size() + bytes));
}

void JsonTextWriter::put(std::string_view bytes) {
  std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  advance(bytes.size());
}

// A value right after its key stays on the key's line; any other member
// starts a new line, after a "," when it is not the first.
void JsonTextWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_members_.empty()) return;
  if (has_members_.back()) put(",");
  has_members_.back() = 1;
  new_line();
}

void JsonTextWriter::new_line() {
  const std::size_t indent = 2 * has_members_.size();
  char* p = room(2 + indent);
  p[0] = '\r';
  p[1] = '\n';
  std::memset(p + 2, ' ', indent);
  advance(2 + indent);
}

void JsonTextWriter::open(char bracket) {
  before_value();
  put(std::string_view(&bracket, 1));
  has_members_.push_back(0);
}

void JsonTextWriter::close(char bracket) {
  const bool had_members = has_members_.back() != 0;
  has_members_.pop_back();
  if (had_members) new_line();
  put(std::string_view(&bracket, 1));
}

void JsonTextWriter::write_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  char* const start = room(text.size() * 6 + 2);  // every byte escaped at worst
  char* p = start;
  *p++ = '"';
  std::size_t plain_from = 0;
  for (std::size_t i = next_escape(text, 0); i < text.size(); i = next_escape(text, plain_from)) {
    std::memcpy(p, text.data() + plain_from, i - plain_from);
    p += i - plain_from;
    plain_from = i + 1;
    const auto byte = static_cast<unsigned char>(text[i]);
    const char escape = kEscapes[byte];
    *p++ = '\\';
    if (escape == 'u') {
      const char sequence[] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      std::memcpy(p, sequence, sizeof sequence);
      p += sizeof sequence;
    } else {
      *p++ = escape;
    }
  }
  std::memcpy(p, text.data() + plain_from, text.size() - plain_from);
  p += text.size() - plain_from;
  *p++ = '"';
  advance(static_cast<std::size_t>(p - start));
}

}  // namespace stakeholder_map::infrastructure

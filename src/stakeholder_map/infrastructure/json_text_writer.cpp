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

JsonTextWriter::JsonTextWriter(std::size_t expected_size) : JsonTextWriter(FileBytes(), expected_size) {}

JsonTextWriter::JsonTextWriter(FileBytes buffer, std::size_t expected_size) : buffer_(std::move(buffer)) {
  buffer_.set_size(0);
  buffer_.reserve(std::max<std::size_t>(expected_size, 64));
}

void JsonTextWriter::begin_object() { open('{'); }
void JsonTextWriter::end_object() { close('}'); }
void JsonTextWriter::begin_array() { open('['); }
void JsonTextWriter::end_array() { close(']'); }

void JsonTextWriter::key(std::string_view name) {
  char* p = start_value(name.size() + 4);
  *p++ = '"';
  std::memcpy(p, name.data(), name.size());
  std::memcpy(p + name.size(), "\": ", 3);
  finish(p + name.size() + 3);
  after_key_ = true;
}

void JsonTextWriter::string_value(std::string_view text) {
  finish(write_string(start_value(text.size() * 6 + 2), text));  // every byte escaped at worst
}

void JsonTextWriter::integer_value(std::int64_t value) {
  char* p = start_value(24);
  finish(std::to_chars(p, p + 24, value).ptr);
}

void JsonTextWriter::grow(std::size_t bytes) {
  buffer_.reserve(std::max(buffer_.capacity() * 2, buffer_.size() + bytes));
}

// A value right after its key stays on the key's line; any other member
// starts a new line, after a "," when it is not the first. One room check
// covers that start and the `bytes` the value takes.
char* JsonTextWriter::start_value(std::size_t bytes) {
  const std::size_t depth = has_members_.size();
  char* p = room(bytes + 3 + 2 * depth);
  if (after_key_) {
    after_key_ = false;
    return p;
  }
  if (depth == 0) return p;
  if (has_members_.back()) *p++ = ',';
  has_members_.back() = 1;
  return line_break(p, depth);
}

char* JsonTextWriter::line_break(char* p, std::size_t depth) {
  *p++ = '\r';
  *p++ = '\n';
  std::memset(p, ' ', 2 * depth);
  return p + 2 * depth;
}

void JsonTextWriter::open(char bracket) {
  char* p = start_value(1);
  *p++ = bracket;
  finish(p);
  has_members_.push_back(0);
}

void JsonTextWriter::close(char bracket) {
  const bool had_members = has_members_.back() != 0;
  has_members_.pop_back();
  const std::size_t depth = has_members_.size();
  char* p = room(3 + 2 * depth);
  if (had_members) p = line_break(p, depth);
  *p++ = bracket;
  finish(p);
}

char* JsonTextWriter::write_string(char* p, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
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
  return p;
}

}  // namespace stakeholder_map::infrastructure

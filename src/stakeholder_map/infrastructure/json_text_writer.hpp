#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stakeholder_map/infrastructure/whole_file.hpp"

namespace stakeholder_map::infrastructure {

// Writes JSON text in the layout of project files: objects and non-empty
// arrays open a new line per member, two blanks of indent per level, ": "
// after a key, "," ending every member line but the last, "[]" and "{}" for
// empty containers, every line break CR LF and none after the last bracket.
// Non-ASCII text stays UTF-8; only the quotation mark, the backslash and
// characters below U+0020 are escaped.
//
// The caller drives it like a parser in reverse: begin/end pairs, a key
// before each member's value, then text(). It writes straight into its own
// buffer, since a large project is saved while the user waits.
class JsonTextWriter {
 public:
  // `expected_size` is a hint for the first buffer; it grows as needed.
  explicit JsonTextWriter(std::size_t expected_size = 4096);
  // Writes into `buffer`, dropping what it held and using its memory again
  // when it has room (see take_buffer).
  JsonTextWriter(FileBytes buffer, std::size_t expected_size);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // Keys are the program's own names and are written without escaping.
  void key(std::string_view name);
  void string_value(std::string_view text);
  void integer_value(std::int64_t value);

  // The text written so far, valid while the writer lives and writes no more.
  std::string_view text() const { return buffer_.view(); }
  // The buffer holding the text, for a later writer to reuse; the writer
  // writes no more.
  FileBytes take_buffer() && { return std::move(buffer_); }

 private:
  // Room for `bytes` more bytes at the write position. Inline: every
  // token asks for room.
  char* room(std::size_t bytes) {
    if (buffer_.size() + bytes > buffer_.capacity()) grow(bytes);
    return buffer_.data() + buffer_.size();
  }
  void grow(std::size_t bytes);
  // Ends the text written so far at `end`, a position room() handed out.
  void finish(const char* end) { buffer_.set_size(static_cast<std::size_t>(end - buffer_.data())); }
  // Writes what comes before a value and returns where the value goes,
  // with room for `bytes` from there.
  char* start_value(std::size_t bytes);
  // Writes CR LF and the indent of `depth` levels at `p`; returns the end.
  static char* line_break(char* p, std::size_t depth);
  void open(char bracket);
  void close(char bracket);
  // Writes `text` quoted and escaped at `p`, which has room for six bytes
  // per byte of text and two, and returns the position after it.
  static char* write_string(char* p, std::string_view text);

  FileBytes buffer_;
  std::vector<char> has_members_;  // one flag per open container
  bool after_key_ = false;
};

}  // namespace stakeholder_map::infrastructure

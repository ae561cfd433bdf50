#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stakeholder_map::infrastructure {

// Writes JSON text straight into a string in the layout of project files:
// objects and non-empty arrays open a new line per member, two blanks of
// indent per level, ": " after a key, "," ending every member line but the
// last, "[]" and "{}" for empty containers, every line break CR LF and none
// after the last bracket. Non-ASCII text stays UTF-8; only the quotation
// mark, the backslash and characters below U+0020 are escaped.
//
// The caller drives it like a parser in reverse: begin/end pairs, a key
// before each member's value.
class JsonTextWriter {
 public:
  explicit JsonTextWriter(std::string& out) : out_(out) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);
  void string_value(std::string_view text);
  void integer_value(std::int64_t value);

 private:
  void before_value();
  void open(char bracket);
  void close(char bracket);
  void write_string(std::string_view text);

  std::string& out_;
  std::vector<bool> has_members_;  // one entry per open container
  bool after_key_ = false;
};

}  // namespace stakeholder_map::infrastructure

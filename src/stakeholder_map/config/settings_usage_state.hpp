#pragma once

// The content of the usage-state file: a JSON object whose members keep
// their order, read and written in time linear in its size. Values of keys
// the program does not own go back to the file as they were read, also
// those that no double or 64-bit integer holds (integers of any length,
// NaN, Infinity and -Infinity).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace stakeholder_map::config {

// One JSON value of the state: its written form, and what the operations on
// the state read of it.
class UsageValue {
 public:
  static UsageValue of_text(std::string text);
  static UsageValue of_flag(bool flag);
  static UsageValue of_count(std::int64_t count);

  // The value in the file's written form.
  const std::string& written() const { return written_; }
  // The text, when the value is a JSON string.
  const std::string* text() const { return is_text_ ? &text_ : nullptr; }
  // A number written without fraction or exponent that fits 64 bits, or
  // true (1) or false (0).
  std::optional<std::int64_t> whole_number() const { return whole_number_; }
  // True, a number other than 0, or a text, array or object that is not empty.
  bool is_set() const { return is_set_; }

 private:
  friend class UsageStateReader;
  UsageValue() = default;

  std::string written_;
  std::string text_;
  bool is_text_ = false;
  std::optional<std::int64_t> whole_number_;
  bool is_set_ = false;
};

class UsageState {
 public:
  // The state `text` holds, or none when it is not one JSON object in
  // UTF-8 (without a byte-order mark) nested at most `max_nesting` deep.
  // Of a key given twice, the last value stands in the place of the first.
  static std::optional<UsageState> parse(std::string_view text, int max_nesting);

  // The value under `key`, or null.
  const UsageValue* find(std::string_view key) const;
  // Replaces the value of `key` in its place, or appends the key.
  void set(const std::string& key, UsageValue value);

  // The written form: one line, members separated by ", ", each key
  // followed by ": ", ASCII only.
  std::string written() const;

 private:
  std::vector<std::pair<std::string, UsageValue>> members_;
  std::unordered_map<std::string, std::size_t> position_of_;
};

}  // namespace stakeholder_map::config

#include "stakeholder_map/config/settings_usage_state.hpp"

#include <glib.h>
#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "stakeholder_map/utils/ascii_json.hpp"
#include "stakeholder_map/utils/decimal_magnitude.hpp"

namespace stakeholder_map::config {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Thrown inside the reader for text that is not JSON; never leaves this file.
struct Malformed {};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// UTF-8 of `code`. GLib encodes a surrogate alone like any other code
// point, so that it is written back as the escape it was read from.
void append_utf8(std::string& out, char32_t code) {
  char buffer[6];
  out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(code, buffer)));
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// A recursive-descent reader of JSON as Python's json module takes it:
// besides standard JSON, the words NaN, Infinity and -Infinity, and
// numbers of any size. Each value is turned into its written form as it is
// read, so the whole text is read once.
class UsageStateReader {
 public:
  UsageStateReader(std::string_view text, int max_nesting) : text_(text), max_nesting_(max_nesting) {}

  // The state, or none when the text holds some other JSON value.
  std::optional<UsageState> state() {
    skip_space();
    if (peek() != '{') return std::nullopt;
    UsageState state;
    members(1, [&](std::string key, UsageValue member) { state.set(key, std::move(member)); });
    skip_space();
    if (at_ != text_.size()) throw Malformed{};
    return state;
  }

 private:
  // The byte at the reading position; NUL past the end, which no JSON
  // token starts with.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void skip_space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  void expect(char c) {
    if (peek() != c) throw Malformed{};
    ++at_;
  }

  bool take(std::string_view word) {
    if (!text_.substr(at_).starts_with(word)) return false;
    at_ += word.size();
    return true;
  }

  UsageValue value(int depth) {
    if (depth > max_nesting_) throw Malformed{};
    skip_space();
    UsageValue v;
    switch (peek()) {
      case '{': object(v, depth); break;
      case '[': array(v, depth); break;
      case '"': return UsageValue::of_text(string());
      default:
        if (take("true")) return UsageValue::of_flag(true);
        if (take("false")) return UsageValue::of_flag(false);
        if (take("null")) {
          v.written_ = "null";
        } else {
          number(v);
        }
    }
    return v;
  }

  // The members of the object at the reading position, each given to
  // `on_member` as it is read.
  template <typename OnMember>
  void members(int depth, OnMember on_member) {
    expect('{');
    skip_space();
    if (peek() == '}') {
      ++at_;
      return;
    }
    for (;;) {
      skip_space();
      std::string key = string();
      skip_space();
      expect(':');
      on_member(std::move(key), value(depth + 1));
      skip_space();
      if (peek() != ',') break;
      ++at_;
    }
    expect('}');
  }

  // A nested object keeps every member as read, repeated keys included.
  void object(UsageValue& v, int depth) {
    v.written_ = "{";
    members(depth, [&](const std::string& key, const UsageValue& member) {
      if (v.written_.size() > 1) v.written_ += ", ";
      utils::append_ascii_json_string(v.written_, key);
      v.written_ += ": ";
      v.written_ += member.written_;
    });
    v.written_ += '}';
    v.is_set_ = v.written_.size() > 2;
  }

  void array(UsageValue& v, int depth) {
    expect('[');
    v.written_ = "[";
    skip_space();
    if (peek() == ']') {
      ++at_;
    } else {
      for (;;) {
        if (v.written_.size() > 1) v.written_ += ", ";
        v.written_ += value(depth + 1).written_;
        skip_space();
        if (peek() != ',') break;
        ++at_;
      }
      expect(']');
    }
    v.written_ += ']';
    v.is_set_ = v.written_.size() > 2;
  }

  // A string's text, its escapes decoded.
  std::string string() {
    expect('"');
    std::string text;
    for (;;) {
      const std::size_t run = at_;
      while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\\' &&
             static_cast<unsigned char>(text_[at_]) >= 0x20) {
        ++at_;
      }
      text.append(text_, run, at_ - run);
      const char c = peek();
      ++at_;
      if (c == '"') return text;
      if (c != '\\') throw Malformed{};  // a control character, or the end of the text
      escape(text);
    }
  }

  void escape(std::string& text) {
    const char c = peek();
    ++at_;
    switch (c) {
      case '"': text += '"'; return;
      case '\\': text += '\\'; return;
      case '/': text += '/'; return;
      case 'b': text += '\b'; return;
      case 'f': text += '\f'; return;
      case 'n': text += '\n'; return;
      case 'r': text += '\r'; return;
      case 't': text += '\t'; return;
      case 'u': break;
      default: throw Malformed{};
    }
    const char32_t unit = hex_unit();
    if (is_high_surrogate(unit) && text_.substr(at_).starts_with("\\u")) {
      const std::size_t before = at_;
      at_ += 2;
      const char32_t low = hex_unit();
      if (is_low_surrogate(low)) {
        append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        return;
      }
      at_ = before;  // a surrogate alone; the next escape stands for itself
    }
    append_utf8(text, unit);
  }

  char32_t hex_unit() {
    if (text_.size() - at_ < 4) throw Malformed{};
    unsigned unit = 0;
    const auto result = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, unit, 16);
    if (result.ptr != text_.data() + at_ + 4) throw Malformed{};
    at_ += 4;
    return unit;
  }

  void skip_digits() {
    while (is_digit(peek())) ++at_;
  }

  void require_digits() {
    if (!is_digit(peek())) throw Malformed{};
    skip_digits();
  }

  // A number: an integer is written back digit for digit however long it
  // is; a fraction as the double it reads as, which may be infinite.
  void number(UsageValue& v) {
    const std::size_t start = at_;
    if (take("NaN")) {
      v.written_ = "NaN";
      v.is_set_ = true;
      return;
    }
    const bool negative = take("-");
    if (take("Infinity")) {
      v.written_ = negative ? "-Infinity" : "Infinity";
      v.is_set_ = true;
      return;
    }
    if (!take("0")) require_digits();
    bool integral = true;
    if (take(".")) {
      integral = false;
      require_digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      integral = false;
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      require_digits();
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (integral) {
      integer(v, token);
    } else {
      fraction(v, token);
    }
  }

  static void integer(UsageValue& v, std::string_view token) {
    const bool zero = token == "0" || token == "-0";
    v.written_ = zero ? "0" : std::string(token);
    v.is_set_ = !zero;
    std::int64_t whole = 0;
    const auto result = std::from_chars(v.written_.data(), v.written_.data() + v.written_.size(), whole);
    if (result.ec == std::errc()) v.whole_number_ = whole;
  }

  static void fraction(UsageValue& v, std::string_view token) {
    double number = 0;
    if (std::from_chars(token.data(), token.data() + token.size(), number).ec == std::errc::result_out_of_range) {
      number = utils::json_number_beyond_largest_double(token) ? std::numeric_limits<double>::infinity() : 0.0;
      if (token.starts_with('-')) number = -number;
    }
    if (std::isinf(number)) {
      v.written_ = number < 0 ? "-Infinity" : "Infinity";
    } else {
      utils::append_ascii_json_fraction(v.written_, number);
    }
    v.is_set_ = number != 0;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int max_nesting_;
};

UsageValue UsageValue::of_text(std::string text) {
  UsageValue v;
  utils::append_ascii_json_string(v.written_, text);
  v.is_set_ = !text.empty();
  v.text_ = std::move(text);
  v.is_text_ = true;
  return v;
}

UsageValue UsageValue::of_flag(bool flag) {
  UsageValue v;
  v.written_ = flag ? "true" : "false";
  v.whole_number_ = flag ? 1 : 0;
  v.is_set_ = flag;
  return v;
}

UsageValue UsageValue::of_count(std::int64_t count) {
  UsageValue v;
  v.written_ = std::to_string(count);
  v.whole_number_ = count;
  v.is_set_ = count != 0;
  return v;
}

std::optional<UsageState> UsageState::parse(std::string_view text, int max_nesting) {
  // A parser might skip a byte-order mark; this file never starts with one.
  if (text.starts_with(kByteOrderMark) || !simdjson::validate_utf8(text.data(), text.size())) return std::nullopt;
  try {
    return UsageStateReader(text, max_nesting).state();
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

const UsageValue* UsageState::find(std::string_view key) const {
  const auto found = position_of_.find(std::string(key));
  return found == position_of_.end() ? nullptr : &members_[found->second].second;
}

void UsageState::set(const std::string& key, UsageValue value) {
  const auto [found, added] = position_of_.try_emplace(key, members_.size());
  if (added) {
    members_.emplace_back(key, std::move(value));
  } else {
    members_[found->second].second = std::move(value);
  }
}

std::string UsageState::written() const {
  std::string out = "{";
  for (const auto& [key, value] : members_) {
    if (out.size() > 1) out += ", ";
    utils::append_ascii_json_string(out, key);
    out += ": ";
    out += value.written();
  }
  out += '}';
  return out;
}

}  // namespace stakeholder_map::config

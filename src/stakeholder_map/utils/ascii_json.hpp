#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace stakeholder_map::utils {

// One-line JSON in pure ASCII, the form of the program's small state and
// report documents: members and items separated by ", ", keys followed by
// ": ", every character outside blank..tilde escaped (\b \f \n \r \t, else
// \u with four lower-case hex digits, a surrogate pair above U+FFFF), the
// solidus left alone, fractions written as the shortest text that reads back
// to the same number ("2.0", "1e+16"). No line end.
std::string dump_ascii_json(const nlohmann::ordered_json& value);

// Appends `text` as a JSON string in the form above. A surrogate encoded on
// its own in `text` is written as its own escape.
void append_ascii_json_string(std::string& out, std::string_view text);

// Appends a finite `number` as a fraction in the form above.
void append_ascii_json_fraction(std::string& out, double number);

}  // namespace stakeholder_map::utils

#pragma once

// Translation between the domain entities and the project record, the JSON
// object a ".smap.json" file holds: its keys and their order, the form of
// every value, the defaults for missing keys and how bad values fail. The
// JSON project repository is the only user.

#include <simdjson.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/infrastructure/json_text_writer.hpp"

namespace stakeholder_map::infrastructure {

// The value written under "schema_version". Reading ignores it: files of any
// version, or of none, read the same.
inline constexpr int SCHEMA_VERSION = 1;

// A project record whose values have the wrong kind or form: a record that
// is not an object, an enumeration value that is no member's, a timestamp
// text in no accepted form, a score that is no whole number, bad tags.
// Deliberately not a DomainError: it reports a damaged file rather than a
// rule of the domain, yet its text is still meant to be shown.
class ContentError : public std::runtime_error {
 public:
  // what() is "Isi file proyek tidak valid: " followed by `detail`.
  explicit ContentError(const std::string& detail);
};

// Writes the project record (its seven keys in file order, the stakeholders
// nested) through `out`. Nothing is validated, trimmed or converted besides
// the enumerations (their values), the timestamps (their text) and the tags.
void project_to_dict(const domain::Project& project, JsonTextWriter& out);

// Writes one stakeholder record, its nineteen keys in file order.
void stakeholder_to_dict(const domain::Stakeholder& stakeholder, JsonTextWriter& out);

// The project a record describes, with its stakeholders. A missing key takes
// its default; a key present with null is not missing. Stops at the first
// failure: the project's own keys, its name check, then each stakeholder in
// order. Throws ContentError for values of the wrong kind or form and the
// domain's ValidationError for empty names and scores outside 1..5.
domain::Project project_from_dict(simdjson::dom::element data);

// One stakeholder record to a new stakeholder; fails as project_from_dict.
std::shared_ptr<domain::Stakeholder> stakeholder_from_dict(simdjson::dom::element data);

}  // namespace stakeholder_map::infrastructure

#include "stakeholder_map/infrastructure/mappers.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/json_number_literals.hpp"
#include "stakeholder_map/infrastructure/timestamp_text.hpp"

namespace stakeholder_map::infrastructure {
namespace {

namespace dom = simdjson::dom;
using dom::element_type;
using domain::Stakeholder;

// Keys as a file written by this program orders them; reading looks for
// this order first and falls back to a search.
enum ProjectKey { kSchemaVersion, kProjectId, kProjectName, kDescription, kProjectCreated, kProjectUpdated,
                  kStakeholders, kProjectKeyCount };
constexpr std::array<std::string_view, kProjectKeyCount> kProjectKeys = {
    "schema_version", "id", "name", "description", "created_at", "updated_at", "stakeholders"};

enum StakeholderKey { kId, kName, kType, kCategory, kAttitude, kOrganization, kRole, kInfluence, kInterest, kEmail,
                      kPhone, kNotes, kTags, kEngagementPlan, kCommFrequency, kCommChannel, kEngagementOwner,
                      kCreatedAt, kUpdatedAt, kStakeholderKeyCount };
constexpr std::array<std::string_view, kStakeholderKeyCount> kStakeholderKeys = {
    "id", "name", "stakeholder_type", "category", "attitude", "organization", "role", "influence", "interest",
    "email", "phone", "notes", "tags", "engagement_plan", "comm_frequency", "comm_channel", "engagement_owner",
    "created_at", "updated_at"};

// The value under each known key, or none when the key is absent. A key
// repeated in the object keeps its last value; unknown keys are skipped.
template <std::size_t N>
using Values = std::array<std::optional<dom::element>, N>;

template <std::size_t N>
Values<N> values_by_key(dom::object object, const std::array<std::string_view, N>& keys) {
  Values<N> values;
  std::size_t expected = 0;
  for (const dom::key_value_pair field : object) {
    std::size_t index = expected < N && field.key == keys[expected]
                            ? expected
                            : static_cast<std::size_t>(std::find(keys.begin(), keys.end(), field.key) - keys.begin());
    if (index == N) continue;
    values[index] = field.value;
    expected = index + 1;
  }
  return values;
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Null, false, zero and empty texts, arrays and objects count as "no value".
bool is_truthy(dom::element value) {
  switch (value.type()) {
    case element_type::NULL_VALUE: return false;
    case element_type::BOOL: return value.get_bool().value_unsafe();
    case element_type::INT64: return value.get_int64().value_unsafe() != 0;
    case element_type::UINT64: return value.get_uint64().value_unsafe() != 0;
    case element_type::DOUBLE: return value.get_double().value_unsafe() != 0.0;
    case element_type::STRING: return !value.get_string().value_unsafe().empty();
    case element_type::ARRAY: return value.get_array().value_unsafe().begin() != value.get_array().value_unsafe().end();
    case element_type::OBJECT: return value.get_object().value_unsafe().size() != 0;
  }
  return false;
}

std::string_view string_of(dom::element value) { return value.get_string().value_unsafe(); }

// A text field: a text as it stands; a missing key or a value without
// content ("no value" above) is the empty text; anything else is refused.
std::string text_from(const std::optional<dom::element>& value, std::string_view key) {
  if (!value) return {};
  if (value->is_string()) return std::string(string_of(*value));
  if (!is_truthy(*value)) return {};
  throw ContentError(quoted(key) + " bukan teks");
}

// A stored identifier is kept whatever its form; without one the entity
// gets a new one.
std::string id_from(const std::optional<dom::element>& value) {
  if (!value || !is_truthy(*value)) return domain::new_id();
  if (value->is_string()) return std::string(string_of(*value));
  throw ContentError(quoted("id") + " bukan teks");
}

// Enumerations are stored by their exact value; labels, member names and
// null are not accepted (null does not fall back to the default).
template <domain::DomainEnum E>
E member_from(const std::optional<dom::element>& value, std::string_view key, E fallback) {
  if (!value) return fallback;
  if (!value->is_string()) throw ContentError("nilai " + quoted(key) + " harus berupa teks");
  try {
    return domain::enum_from_value<E>(string_of(*value));
  } catch (const domain::InvalidEnumValue&) {
    throw ContentError("nilai '" + std::string(string_of(*value)) + "' tidak dikenal untuk " + quoted(key));
  }
}

int saturated(long double value) {
  if (value >= static_cast<long double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<long double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// A decimal integer with an optional sign, blanks around it allowed. Values
// beyond int stay beyond the score range, so they fail its check.
std::optional<int> integer_from_text(std::string_view raw) {
  const std::string text = domain::trim_white_space(raw);
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  long double magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = std::min(magnitude * 10 + (c - '0'), static_cast<long double>(INT_MAX) + 1);
  }
  return saturated(negative ? -magnitude : magnitude);
}

// Scores: whole numbers as they are, fractions cut toward zero, true and
// false as 1 and 0, texts of a decimal integer; anything else is refused.
int whole_number_from(const std::optional<dom::element>& value, std::string_view key) {
  if (!value) return 3;
  const auto refused = [&] { return ContentError(quoted(key) + " bukan bilangan bulat"); };
  switch (value->type()) {
    case element_type::INT64: return saturated(static_cast<long double>(value->get_int64().value_unsafe()));
    case element_type::UINT64: return saturated(static_cast<long double>(value->get_uint64().value_unsafe()));
    case element_type::DOUBLE: {
      const double number = value->get_double().value_unsafe();
      // NaN and the infinities reach here as their stand-in.
      if (!std::isfinite(number) || std::fabs(number) == kNonFiniteStandIn) throw refused();
      return saturated(std::trunc(number));
    }
    case element_type::BOOL: return value->get_bool().value_unsafe() ? 1 : 0;
    case element_type::STRING: {
      const auto number = integer_from_text(string_of(*value));
      if (!number) throw refused();
      return *number;
    }
    default: throw refused();
  }
}

// One text per character (code point) of a text.
std::vector<std::string> characters_of(std::string_view text) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.emplace_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

// An object's keys in order, each once.
std::vector<std::string> keys_of(dom::object object) {
  std::vector<std::string> keys;
  std::unordered_set<std::string_view> seen;  // views into the parsed document
  seen.reserve(object.size());
  for (const dom::key_value_pair field : object) {
    if (seen.insert(field.key).second) keys.emplace_back(field.key);
  }
  return keys;
}

// Tags: an array of texts in order; a text gives its characters and an
// object its keys, as a list of them would.
std::vector<std::string> tags_from(const std::optional<dom::element>& value) {
  if (!value) return {};
  switch (value->type()) {
    case element_type::ARRAY: {
      std::vector<std::string> tags;
      const dom::array elements = value->get_array().value_unsafe();
      tags.reserve(elements.size());
      for (const dom::element tag : elements) {
        if (!tag.is_string()) throw ContentError(quoted("tags") + " hanya boleh berisi teks");
        tags.emplace_back(string_of(tag));
      }
      return tags;
    }
    case element_type::STRING: return characters_of(string_of(*value));
    case element_type::OBJECT: return keys_of(value->get_object().value_unsafe());
    default: throw ContentError(quoted("tags") + " bukan daftar");
  }
}

// A missing or empty timestamp is "now" in local time with the local
// offset, one clock reading per key; any other value must be timestamp text.
domain::Timestamp timestamp_from(const std::optional<dom::element>& value, std::string_view key) {
  if (!value || !is_truthy(*value)) return domain::now_local();
  if (!value->is_string()) throw ContentError(quoted(key) + " bukan teks waktu");
  if (auto timestamp = parse_timestamp_text(string_of(*value))) return *timestamp;
  throw ContentError("waktu " + quoted(key) + " tidak dapat dibaca: '" + std::string(string_of(*value)) + "'");
}

dom::object object_or_refuse(dom::element data, const char* what) {
  if (!data.is_object()) throw ContentError(std::string("data ") + what + " bukan objek JSON");
  return data.get_object().value_unsafe();
}

// The stakeholders of a project record. A text or an object is walked like
// a list (characters, keys), so any content there fails as a non-record.
std::vector<std::shared_ptr<Stakeholder>> stakeholders_from(const std::optional<dom::element>& value) {
  std::vector<std::shared_ptr<Stakeholder>> stakeholders;
  if (!value) return stakeholders;
  switch (value->type()) {
    case element_type::ARRAY: {
      const dom::array records = value->get_array().value_unsafe();
      stakeholders.reserve(records.size());  // counted by the parser; a guess past 16 million
      for (const dom::element record : records) stakeholders.push_back(stakeholder_from_dict(record));
      return stakeholders;
    }
    case element_type::STRING:
    case element_type::OBJECT:
      if (is_truthy(*value)) throw ContentError("data stakeholder bukan objek JSON");
      return stakeholders;
    default: throw ContentError(quoted("stakeholders") + " bukan daftar");
  }
}

void write_member(JsonTextWriter& out, std::string_view key, std::string_view text) {
  out.key(key);
  out.string_value(text);
}

void write_member(JsonTextWriter& out, std::string_view key, const domain::Timestamp& timestamp) {
  write_member(out, key, timestamp_text(timestamp).view());
}

}  // namespace

ContentError::ContentError(const std::string& detail)
    : std::runtime_error("Isi file proyek tidak valid: " + detail) {}

void project_to_dict(const domain::Project& project, JsonTextWriter& out) {
  out.begin_object();
  out.key("schema_version");
  out.integer_value(SCHEMA_VERSION);
  write_member(out, "id", project.id);
  write_member(out, "name", project.name);
  write_member(out, "description", project.description);
  write_member(out, "created_at", project.created_at);
  write_member(out, "updated_at", project.updated_at);
  out.key("stakeholders");
  out.begin_array();
  for (const auto& stakeholder : project.stakeholders) stakeholder_to_dict(*stakeholder, out);
  out.end_array();
  out.end_object();
}

void stakeholder_to_dict(const Stakeholder& s, JsonTextWriter& out) {
  out.begin_object();
  write_member(out, "id", s.id);
  write_member(out, "name", s.name);
  write_member(out, "stakeholder_type", domain::enum_value(s.stakeholder_type));
  write_member(out, "category", domain::enum_value(s.category));
  write_member(out, "attitude", domain::enum_value(s.attitude));
  write_member(out, "organization", s.organization);
  write_member(out, "role", s.role);
  out.key("influence");
  out.integer_value(s.influence);
  out.key("interest");
  out.integer_value(s.interest);
  write_member(out, "email", s.email);
  write_member(out, "phone", s.phone);
  write_member(out, "notes", s.notes);
  out.key("tags");
  out.begin_array();
  for (const std::string& tag : s.tags) out.string_value(tag);
  out.end_array();
  write_member(out, "engagement_plan", s.engagement_plan);
  write_member(out, "comm_frequency", domain::enum_value(s.comm_frequency));
  write_member(out, "comm_channel", domain::enum_value(s.comm_channel));
  write_member(out, "engagement_owner", s.engagement_owner);
  write_member(out, "created_at", s.created_at);
  write_member(out, "updated_at", s.updated_at);
  out.end_object();
}

domain::Project project_from_dict(dom::element data) {
  const auto values = values_by_key(object_or_refuse(data, "proyek"), kProjectKeys);
  // Read in this order so that, of several faults, the same one is reported
  // every time: the project's own keys, its name, then the stakeholders.
  const std::optional<dom::element>& name = values[kProjectName];
  std::string description = text_from(values[kDescription], "description");
  domain::Timestamp created_at = timestamp_from(values[kProjectCreated], "created_at");
  domain::Timestamp updated_at = timestamp_from(values[kProjectUpdated], "updated_at");
  std::string id = id_from(values[kProjectId]);
  domain::Project project({.name = text_from(name, "name"),
                           .id = std::move(id),
                           .description = std::move(description),
                           .stakeholders = {},
                           .created_at = created_at,
                           .updated_at = updated_at});
  // Assigned as a whole: attaching them changes no timestamp.
  project.stakeholders = stakeholders_from(values[kStakeholders]);
  return project;
}

std::shared_ptr<Stakeholder> stakeholder_from_dict(dom::element data) {
  const auto v = values_by_key(object_or_refuse(data, "stakeholder"), kStakeholderKeys);
  // Each value is read in file order; the name is checked with the scores
  // once the stakeholder is made, as for any new stakeholder.
  auto type = member_from(v[kType], "stakeholder_type", domain::StakeholderType::INDIVIDUAL);
  auto category = member_from(v[kCategory], "category", domain::StakeholderCategory::INTERNAL);
  auto attitude = member_from(v[kAttitude], "attitude", domain::Attitude::UNKNOWN);
  std::string organization = text_from(v[kOrganization], "organization");
  std::string role = text_from(v[kRole], "role");
  const int influence = whole_number_from(v[kInfluence], "influence");
  const int interest = whole_number_from(v[kInterest], "interest");
  std::string email = text_from(v[kEmail], "email");
  std::string phone = text_from(v[kPhone], "phone");
  std::string notes = text_from(v[kNotes], "notes");
  std::vector<std::string> tags = tags_from(v[kTags]);
  std::string engagement_plan = text_from(v[kEngagementPlan], "engagement_plan");
  auto comm_frequency = member_from(v[kCommFrequency], "comm_frequency", domain::CommFrequency::UNSET);
  auto comm_channel = member_from(v[kCommChannel], "comm_channel", domain::CommChannel::UNSET);
  std::string engagement_owner = text_from(v[kEngagementOwner], "engagement_owner");
  domain::Timestamp created_at = timestamp_from(v[kCreatedAt], "created_at");
  domain::Timestamp updated_at = timestamp_from(v[kUpdatedAt], "updated_at");
  std::string id = id_from(v[kId]);
  return std::make_shared<Stakeholder>(domain::StakeholderFields{.name = text_from(v[kName], "name"),
                                                                 .id = std::move(id),
                                                                 .stakeholder_type = type,
                                                                 .category = category,
                                                                 .attitude = attitude,
                                                                 .organization = std::move(organization),
                                                                 .role = std::move(role),
                                                                 .influence = influence,
                                                                 .interest = interest,
                                                                 .email = std::move(email),
                                                                 .phone = std::move(phone),
                                                                 .notes = std::move(notes),
                                                                 .tags = std::move(tags),
                                                                 .engagement_plan = std::move(engagement_plan),
                                                                 .comm_frequency = comm_frequency,
                                                                 .comm_channel = comm_channel,
                                                                 .engagement_owner = std::move(engagement_owner),
                                                                 .created_at = created_at,
                                                                 .updated_at = updated_at});
}

}  // namespace stakeholder_map::infrastructure

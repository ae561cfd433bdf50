#pragma once

// The two entities of the domain: the stakeholder and the project that holds
// them. Both are mutable records whose fields anyone may set directly; their
// validation runs when they are created and again whenever an editor calls
// validate(). Entities are shared (std::shared_ptr), so a page or a command
// that holds one keeps a live object even after the project let it go.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/domain/enums.hpp"
#include "stakeholder_map/domain/timestamp.hpp"

namespace stakeholder_map::domain {

// A fresh identifier: the 32 lower-case hex digits of a random (version 4)
// UUID, without dashes. Throws std::system_error when the system has no
// random source.
std::string new_id();

// Everything a stakeholder is made of, in field order. Fields left out of a
// designated initializer take their defaults (every field has one, so that
// leaving fields out is not a warning), evaluated in this order, so a
// new stakeholder gets its own identifier and two separate clock readings,
// created_at first.
struct StakeholderFields {
  std::string name{};
  std::string id = new_id();
  StakeholderType stakeholder_type = StakeholderType::INDIVIDUAL;
  StakeholderCategory category = StakeholderCategory::INTERNAL;
  Attitude attitude = Attitude::UNKNOWN;
  std::string organization{};
  std::string role{};
  int influence = 3;
  int interest = 3;
  std::string email{};
  std::string phone{};
  std::string notes{};
  std::vector<std::string> tags{};
  std::string engagement_plan{};
  CommFrequency comm_frequency = CommFrequency::UNSET;
  CommChannel comm_channel = CommChannel::UNSET;
  std::string engagement_owner{};
  Timestamp created_at = now_utc();
  Timestamp updated_at = now_utc();

  friend bool operator==(const StakeholderFields&, const StakeholderFields&) = default;
};

// One person, group or organisation scored for influence and interest.
// Create it as Stakeholder({.name = "...", .influence = 4}); the identifier
// and the texts are taken as given, only the name is trimmed.
class Stakeholder : public StakeholderFields {
 public:
  // Runs validate(); throws its ValidationError, and then nothing is created.
  explicit Stakeholder(StakeholderFields fields);

  // Trims the name (and keeps it trimmed even when a later check fails), then
  // requires it, then checks influence and interest, in this order; the first
  // failure throws its ValidationError.
  void validate();

  // Derived from the current scores on every call, never stored.
  Quadrant quadrant() const;
  // "name — organization", or the name alone when the organisation is empty.
  std::string display_name() const;
  // Renews updated_at; nothing else changes.
  void touch();
};

// Everything a project is made of, in field order; defaults as for
// StakeholderFields.
struct ProjectFields {
  std::string name{};
  std::string id = new_id();
  std::string description{};
  std::vector<std::shared_ptr<Stakeholder>> stakeholders{};
  Timestamp created_at = now_utc();
  Timestamp updated_at = now_utc();
};

// A named, ordered list of stakeholders. Entries are the stakeholders
// themselves: a change through a pointer the project handed out is a change
// of the project. Several entries may share an id; lookups match the id as
// exact text and act on the first match, removal on all of them.
class Project : public ProjectFields {
 public:
  // Runs validate(). The stakeholders are taken as given (neither validated
  // nor checked for repeated ids); a null entry throws std::invalid_argument.
  explicit Project(ProjectFields fields);

  // Trims the name and requires it; the description stays untouched.
  void validate();

  // Appends the stakeholder as given and renews updated_at.
  std::shared_ptr<Stakeholder> add_stakeholder(std::shared_ptr<Stakeholder> stakeholder);
  // The first entry with this id; NotFoundError when there is none.
  std::shared_ptr<Stakeholder> get_stakeholder(std::string_view stakeholder_id) const;
  // Puts the stakeholder in the place of the first entry with its id and
  // renews updated_at; NotFoundError (nothing changed) when there is none.
  std::shared_ptr<Stakeholder> replace_stakeholder(std::shared_ptr<Stakeholder> stakeholder);
  // Removes every entry with this id and renews updated_at; NotFoundError
  // (nothing changed) when there is none.
  void remove_stakeholder(std::string_view stakeholder_id);
  void touch();

  // Every quadrant in declaration order, zero counts included.
  std::map<Quadrant, int> count_by_quadrant() const;
  std::size_t stakeholder_count() const noexcept { return stakeholders.size(); }
};

// Field by field; the stakeholder lists entry by entry, by value.
bool operator==(const Project& a, const Project& b);

}  // namespace stakeholder_map::domain

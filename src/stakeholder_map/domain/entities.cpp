/*
 * Builds stakeholders and projects and carries out the edits on a project's list. Both
 * constructors move the given fields in and then validate, so a rejected record never comes into
 * being. The project edits look entries up by id and call touch() last, so a failed lookup leaves
 * updated_at alone. Projects and callers share the same Stakeholder objects; changing one through
 * its pointer does not renew the project's updated_at.
 */
#include "stakeholder_map/domain/entities.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/secure_random.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/domain/value_objects.hpp"

namespace stakeholder_map::domain {
namespace {

NotFoundError stakeholder_not_found(std::string_view stakeholder_id) {
  return NotFoundError("Stakeholder '" + std::string(stakeholder_id) + "' tidak ditemukan");
}

void require_stakeholder(const std::shared_ptr<Stakeholder>& stakeholder) {
  if (!stakeholder) throw std::invalid_argument("a project entry must be a stakeholder");
}

}  // namespace

std::string new_id() {
  std::array<std::uint8_t, 16> bytes = secure_random_16();
  // The fixed marks take six of the 128 random bits and leave 122. A byte of 0xFF becomes 0x4F
  // here and 0xBF on the next line.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (const std::uint8_t byte : bytes) {
    // High half first, so 0x4F is written as "4f".
    id += kHex[byte >> 4];
    id += kHex[byte & 0x0F];
  }
  return id;
}

Stakeholder::Stakeholder(StakeholderFields fields) : StakeholderFields(std::move(fields)) {
  validate();
}

void Stakeholder::validate() {
  trim_white_space_in_place(name);
  if (name.empty()) throw ValidationError("name", "nama stakeholder wajib diisi");
  validate_scale("influence", influence);
  validate_scale("interest", interest);
}

Quadrant Stakeholder::quadrant() const { return classify_quadrant(influence, interest); }

std::string Stakeholder::display_name() const {
  return organization.empty() ? name : name + " \u2014 " + organization;
}

void Stakeholder::touch() { updated_at = now_utc(); }

Project::Project(ProjectFields fields) : ProjectFields(std::move(fields)) {
  // Lookups, counts and comparisons dereference entries without testing them, so a null has to be
  // refused here.
  std::for_each(stakeholders.begin(), stakeholders.end(), require_stakeholder);
  validate();
}

void Project::validate() {
  trim_white_space_in_place(name);
  if (name.empty()) throw ValidationError("name", "nama proyek wajib diisi");
}

std::shared_ptr<Stakeholder> Project::add_stakeholder(std::shared_ptr<Stakeholder> stakeholder) {
  require_stakeholder(stakeholder);
  stakeholders.push_back(stakeholder);
  touch();
  return stakeholder;
}

std::shared_ptr<Stakeholder> Project::get_stakeholder(std::string_view stakeholder_id) const {
  for (const auto& entry : stakeholders) {
    if (entry->id == stakeholder_id) return entry;
  }
  throw stakeholder_not_found(stakeholder_id);
}

std::shared_ptr<Stakeholder> Project::replace_stakeholder(
    std::shared_ptr<Stakeholder> stakeholder) {
  require_stakeholder(stakeholder);
  for (auto& entry : stakeholders) {
    if (entry->id == stakeholder->id) {
      // Only the pointer is swapped, so the position in the list stays. Whoever holds the former
      // object keeps it, but its changes no longer reach the project.
      entry = stakeholder;
      touch();
      return stakeholder;
    }
  }
  throw stakeholder_not_found(stakeholder->id);
}

void Project::remove_stakeholder(std::string_view stakeholder_id) {
  const auto removed = std::erase_if(
      stakeholders, [&](const auto& entry) { return entry->id == stakeholder_id; });
  if (removed == 0) throw stakeholder_not_found(stakeholder_id);
  touch();
}

void Project::touch() { updated_at = now_utc(); }

std::map<Quadrant, int> Project::count_by_quadrant() const {
  std::map<Quadrant, int> counts;
  // Seeding with zeros keeps empty quadrants in the result: a project without stakeholders gives
  // four entries of 0.
  for (const Quadrant quadrant : enum_members<Quadrant>()) counts[quadrant] = 0;
  for (const auto& entry : stakeholders) ++counts[entry->quadrant()];
  return counts;
}

bool operator==(const Project& a, const Project& b) {
  // Comparing the pointers would ask whether both projects share the same objects; this compares
  // their contents, identifiers and timestamps included. Lists of different length are unequal,
  // and order counts.
  const auto same_entry = [](const std::shared_ptr<Stakeholder>& x,
                             const std::shared_ptr<Stakeholder>& y) { return *x == *y; };
  return a.name == b.name && a.id == b.id && a.description == b.description &&
         a.created_at == b.created_at && a.updated_at == b.updated_at &&
         std::equal(a.stakeholders.begin(), a.stakeholders.end(), b.stakeholders.begin(),
                    b.stakeholders.end(), same_entry);
}

}  // namespace stakeholder_map::domain

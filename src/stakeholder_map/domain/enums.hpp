#pragma once

// The six closed vocabularies of the domain model. Each member has a name (the
// identifier in capitals), a value (lower-case English, the stable form stored
// in project files) and an Indonesian label (what the user sees and what CSV
// files carry). The tables below list the members in declaration order, which
// is also the order of iteration everywhere in the program.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "stakeholder_map/domain/text.hpp"

namespace stakeholder_map::domain {

enum class StakeholderType { INDIVIDUAL, GROUP, ORGANIZATION };
enum class StakeholderCategory { INTERNAL, EXTERNAL };
enum class Attitude { SUPPORTER, NEUTRAL, BLOCKER, UNKNOWN };
enum class CommFrequency { UNSET, HARIAN, MINGGUAN, BULANAN, TRIWULANAN, SESUAI_KEBUTUHAN };
enum class CommChannel { UNSET, RAPAT, EMAIL, TELEPON, WHATSAPP, LAPORAN };
enum class Quadrant { KEY_PLAYER, KEEP_SATISFIED, KEEP_INFORMED, MONITOR };

template <typename E>
struct EnumMember {
  E member;
  std::string_view name;
  std::string_view value;
  std::string_view label;
};

// EnumTable<E>::members lists every member of E in declaration order.
template <typename E>
struct EnumTable;

template <>
struct EnumTable<StakeholderType> {
  static constexpr std::array<EnumMember<StakeholderType>, 3> members{{
      {StakeholderType::INDIVIDUAL, "INDIVIDUAL", "individual", "Individu"},
      {StakeholderType::GROUP, "GROUP", "group", "Kelompok"},
      {StakeholderType::ORGANIZATION, "ORGANIZATION", "organization", "Organisasi"},
  }};
};

template <>
struct EnumTable<StakeholderCategory> {
  static constexpr std::array<EnumMember<StakeholderCategory>, 2> members{{
      {StakeholderCategory::INTERNAL, "INTERNAL", "internal", "Internal"},
      {StakeholderCategory::EXTERNAL, "EXTERNAL", "external", "Eksternal"},
  }};
};

template <>
struct EnumTable<Attitude> {
  static constexpr std::array<EnumMember<Attitude>, 4> members{{
      {Attitude::SUPPORTER, "SUPPORTER", "supporter", "Pendukung"},
      {Attitude::NEUTRAL, "NEUTRAL", "neutral", "Netral"},
      {Attitude::BLOCKER, "BLOCKER", "blocker", "Penghambat"},
      {Attitude::UNKNOWN, "UNKNOWN", "unknown", "Belum diketahui"},
  }};
};

template <>
struct EnumTable<CommFrequency> {
  static constexpr std::array<EnumMember<CommFrequency>, 6> members{{
      {CommFrequency::UNSET, "UNSET", "unset", "Belum diatur"},
      {CommFrequency::HARIAN, "HARIAN", "daily", "Harian"},
      {CommFrequency::MINGGUAN, "MINGGUAN", "weekly", "Mingguan"},
      {CommFrequency::BULANAN, "BULANAN", "monthly", "Bulanan"},
      {CommFrequency::TRIWULANAN, "TRIWULANAN", "quarterly", "Triwulanan"},
      {CommFrequency::SESUAI_KEBUTUHAN, "SESUAI_KEBUTUHAN", "as_needed", "Sesuai kebutuhan"},
  }};
};

template <>
struct EnumTable<CommChannel> {
  static constexpr std::array<EnumMember<CommChannel>, 6> members{{
      {CommChannel::UNSET, "UNSET", "unset", "Belum diatur"},
      {CommChannel::RAPAT, "RAPAT", "meeting", "Rapat"},
      {CommChannel::EMAIL, "EMAIL", "email", "Email"},
      {CommChannel::TELEPON, "TELEPON", "phone", "Telepon"},
      {CommChannel::WHATSAPP, "WHATSAPP", "whatsapp", "WhatsApp"},
      {CommChannel::LAPORAN, "LAPORAN", "report", "Laporan tertulis"},
  }};
};

template <>
struct EnumTable<Quadrant> {
  static constexpr std::array<EnumMember<Quadrant>, 4> members{{
      {Quadrant::KEY_PLAYER, "KEY_PLAYER", "key_player", "Kelola Secara Intensif (Key Player)"},
      {Quadrant::KEEP_SATISFIED, "KEEP_SATISFIED", "keep_satisfied", "Jaga Kepuasan"},
      {Quadrant::KEEP_INFORMED, "KEEP_INFORMED", "keep_informed", "Jaga Informasi"},
      {Quadrant::MONITOR, "MONITOR", "monitor", "Pantau"},
  }};
};

template <typename E>
concept DomainEnum = requires { EnumTable<E>::members; };

// Raised by enum_from_value for a text that is no member's value. Deliberately
// not a DomainError: it reports a damaged file, not a user mistake.
class InvalidEnumValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Every member of E in declaration order.
template <DomainEnum E>
constexpr std::array<E, EnumTable<E>::members.size()> enum_members() {
  std::array<E, EnumTable<E>::members.size()> result{};
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = EnumTable<E>::members[i].member;
  return result;
}

template <DomainEnum E>
constexpr const EnumMember<E>& enum_entry(E member) {
  for (const auto& entry : EnumTable<E>::members) {
    if (entry.member == member) return entry;
  }
  throw std::out_of_range("enumeration member outside its table");
}

template <DomainEnum E>
constexpr std::string_view enum_name(E member) { return enum_entry(member).name; }

template <DomainEnum E>
constexpr std::string_view enum_value(E member) { return enum_entry(member).value; }

template <DomainEnum E>
constexpr std::string_view label(E member) { return enum_entry(member).label; }

// The compact English name of a quadrant ("Key Player") shown on the pages,
// in the guides, the report and the CSV file.
std::string_view short_label(Quadrant quadrant);

// One sentence of Indonesian engagement advice for a quadrant.
std::string_view strategy(Quadrant quadrant);

// The member whose value is exactly `value` (case and blanks count); used by
// the project-file reader. Throws InvalidEnumValue for any other text.
template <DomainEnum E>
E enum_from_value(std::string_view value) {
  for (const auto& entry : EnumTable<E>::members) {
    if (entry.value == value) return entry.member;
  }
  throw InvalidEnumValue("'" + std::string(value) + "' is not a valid value");
}

namespace enum_texts {

template <DomainEnum E>
constexpr bool all_ascii() {
  for (const auto& entry : EnumTable<E>::members) {
    if (!is_ascii(entry.name) || !is_ascii(entry.value) || !is_ascii(entry.label)) return false;
  }
  return true;
}

template <DomainEnum E>
constexpr std::size_t longest_text() {
  std::size_t longest = 0;
  for (const auto& entry : EnumTable<E>::members) {
    longest = std::max({longest, entry.name.size(), entry.value.size(), entry.label.size()});
  }
  return longest;
}

// True when the ASCII `text`, lower-cased, is `lowered`.
constexpr bool lowers_to(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lowered[i]) return false;
  }
  return true;
}

// The member whose label, else whose name or value, lower-cased, is
// `normalized`; each pass in declaration order.
template <DomainEnum E>
std::optional<E> member_matching(std::string_view normalized) {
  if (normalized.empty()) return std::nullopt;
  for (const auto& entry : EnumTable<E>::members) {
    if (lowers_to(entry.label, normalized)) return entry.member;
  }
  for (const auto& entry : EnumTable<E>::members) {
    if (lowers_to(entry.name, normalized) || lowers_to(entry.value, normalized)) {
      return entry.member;
    }
  }
  return std::nullopt;
}

// An ASCII text as utf8_lower(collapse_white_space(text)) gives it, written
// into `buffer`; none when it does not fit.
template <std::size_t N>
std::optional<std::string_view> ascii_matching_form(std::string_view text,
                                                    std::array<char, N>& buffer) {
  std::size_t length = 0;
  bool blank_pending = false;
  for (const char c : text) {
    if (is_white_space(static_cast<unsigned char>(c))) {
      blank_pending = length > 0;
      continue;
    }
    if (length + (blank_pending ? 2 : 1) > N) return std::nullopt;
    if (blank_pending) buffer[length++] = ' ';
    blank_pending = false;
    buffer[length++] = ascii_lower(c);
  }
  return std::string_view(buffer.data(), length);
}

}  // namespace enum_texts

// The member a person meant by `text` (a CSV cell), else `fallback`. The text
// is compared with runs of white space collapsed to one blank and in lower
// case. All labels are tried before any name or value, each pass in
// declaration order; for Quadrant the long label counts, not the short one.
template <DomainEnum E>
E enum_from_label(std::optional<std::string_view> text, E fallback) {
  // The table texts are lower-cased while comparing, which is exact only
  // for ASCII; the text itself gets the full Unicode lower-casing.
  static_assert(enum_texts::all_ascii<E>(), "enumeration texts must be ASCII");
  const std::string_view raw = text.value_or("");
  if (is_ascii(raw)) {
    // The common case (CSV cells), matched without allocating. A text
    // longer than every table text matches none of them.
    std::array<char, enum_texts::longest_text<E>()> buffer;
    const auto normalized = enum_texts::ascii_matching_form(raw, buffer);
    return normalized ? enum_texts::member_matching<E>(*normalized).value_or(fallback) : fallback;
  }
  return enum_texts::member_matching<E>(utf8_lower(collapse_white_space(raw))).value_or(fallback);
}

}  // namespace stakeholder_map::domain

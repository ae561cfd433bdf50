#pragma once

// The stakeholder form's data without its widgets: the texts its fields show
// for a record, and the record read back from what the user typed. Kept apart
// from Tk so the rules (trimming, tags, labels, scores) are plain functions.

#include <tcl.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/domain/enums.hpp"

namespace stakeholder_map::presentation::dialogs {

// Input the form refuses; what() is the text of the "Data tidak valid" box.
class FormInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view NAME_REQUIRED_MESSAGE = "Nama stakeholder wajib diisi.";

// What each field of the form holds, as text: entries, spin boxes, combobox
// labels and the two text areas.
struct StakeholderFormTexts {
  std::string name{};
  std::string type_label{};
  std::string category_label{};
  std::string attitude_label{};
  std::string organization{};
  std::string role{};
  std::string influence{};
  std::string interest{};
  std::string email{};
  std::string phone{};
  std::string notes{};
  std::string tags{};
  std::string engagement_plan{};
  std::string frequency_label{};
  std::string channel_label{};
  std::string engagement_owner{};
  bool operator==(const StakeholderFormTexts&) const = default;
};

// The labels of E's members in declaration order: a combobox's choices.
template <domain::DomainEnum E>
std::vector<std::string> labels_of() {
  std::vector<std::string> labels;
  for (const auto& entry : domain::EnumTable<E>::members) labels.emplace_back(entry.label);
  return labels;
}

// The member whose label is exactly `text` (case and blanks count), else
// `fallback`. Unlike domain::enum_from_label nothing is forgiven: the form's
// comboboxes only ever hold the labels themselves.
template <domain::DomainEnum E>
E member_with_label(std::string_view text, E fallback) {
  for (const auto& entry : domain::EnumTable<E>::members) {
    if (entry.label == text) return entry.member;
  }
  return fallback;
}

// Tags joined with ", "; an empty list gives "".
std::string join_tags(const std::vector<std::string>& tags);

// The pieces between commas, trimmed, empty ones dropped, in order;
// duplicates stay.
std::vector<std::string> split_tags(std::string_view text);

// A score field's text as a checked score. The whole number is read as the
// toolkit reads an integer variable (its integer conversion, else its
// floating-point one cut toward zero); a text neither reads fails with the
// toolkit's own message from `interp`. A number outside 1-5 (also an infinite
// or huge one) fails with the domain's range message for `field`.
int read_score(Tcl_Interp* interp, std::string_view field, std::string_view text);

// The texts the form shows for `data`, nothing trimmed.
StakeholderFormTexts form_texts_of(const application::StakeholderInput& data);

// A new record from the form's texts: texts trimmed, tags split, labels
// looked up exactly (unknown ones give the record's defaults), scores read
// and checked. Fails with FormInputError: an empty name first, then the
// influence, then the interest.
application::StakeholderInput read_stakeholder_form(Tcl_Interp* interp,
                                                    const StakeholderFormTexts& texts);

}  // namespace stakeholder_map::presentation::dialogs

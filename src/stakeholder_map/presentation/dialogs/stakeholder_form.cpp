/*
 * Converts between a StakeholderInput and the plain texts the form shows, without touching a
 * widget. One direction turns enum members into labels and joins the tags; the other trims, parses
 * and checks, and reports the first bad entry as a FormInputError whose message is meant for the
 * user. An interpreter is needed only for reading the scores, which follow Tcl's number syntax.
 */
#include "stakeholder_map/presentation/dialogs/stakeholder_form.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/domain/value_objects.hpp"
#include "tk/obj.hpp"

namespace stakeholder_map::presentation::dialogs {

using application::StakeholderInput;
using domain::trim_white_space;

// split_tags undoes this for tags without commas or outer white space: "media" and "opd" become
// "media, opd" and come back as two tags. A tag that itself holds a comma would come back as
// several.
std::string join_tags(const std::vector<std::string>& tags) {
  std::string joined;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += tags[i];
  }
  return joined;
}

// Keeps order and duplicates and drops blank pieces: "media, ,opd" gives "media" from 0 to 5, a
// blank from 6 to 7 that is skipped, and "opd" from 8 to the end.
std::vector<std::string> split_tags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma, find returns npos and min turns it into the text's length. start
    // then becomes one more than the length, which ends the loop.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string tag = trim_white_space(text.substr(start, comma - start));
    if (!tag.empty()) tags.push_back(std::move(tag));
    start = comma + 1;
  }
  return tags;
}

namespace {

// Reference-counted Tcl value of a text, released on every path.
class TextObj {
 public:
  // A new Tcl value starts with a count of zero; the reference taken here is the one the
  // destructor gives back. Copying is ruled out because a copy would give it back twice.
  explicit TextObj(std::string_view text) : obj_(tk::new_text_obj(text)) {
    Tcl_IncrRefCount(obj_);
  }
  ~TextObj() { Tcl_DecrRefCount(obj_); }
  TextObj(const TextObj&) = delete;
  TextObj& operator=(const TextObj&) = delete;
  Tcl_Obj* get() const { return obj_; }

 private:
  Tcl_Obj* obj_;
};

// The whole number of a score text, possibly infinite; see read_score.
double whole_number(Tcl_Interp* interp, std::string_view text) {
  const TextObj obj(text);
  double number = 0;
  int integer = 0;
  // No interpreter is passed, so a text that is merely not an integer, such as "3.7", leaves no
  // error message behind.
  if (Tcl_GetIntFromObj(nullptr, obj.get(), &integer) == TCL_OK) {
    // The integer conversion wraps what lies beyond 32 bits ("-4294967293"
    // reads as 3); the floating-point reading of the same text unmasks that.
    if (Tcl_GetDoubleFromObj(nullptr, obj.get(), &number) != TCL_OK || number == integer) {
      return integer;
    }
    // Reached when the two readings differ: "-4294967293" returns as that large negative number
    // and not as 3, so the scale check sees its true size.
    return std::trunc(number);
  }
  // Cleared first, so the message thrown below comes from this conversion alone.
  Tcl_ResetResult(interp);
  if (Tcl_GetDoubleFromObj(interp, obj.get(), &number) != TCL_OK) {
    throw FormInputError(tk::text_of(Tcl_GetObjResult(interp)));
  }
  // Fractions are cut toward zero, not rounded: "3.7" counts as 3, "5.9" as 5 and "0.9" as 0.
  return std::trunc(number);
}

}  // namespace

int read_score(Tcl_Interp* interp, std::string_view field, std::string_view text) {
  const double whole = whole_number(interp, text);
  // Only a number inside the int range may be cast; anything beyond it is as
  // far outside the scale as INT_MIN or INT_MAX. Tcl refuses NaN texts, and
  // the guard keeps the cast defined whatever it returns.
  const int score = std::isnan(whole) ? INT_MIN
                                      : static_cast<int>(std::clamp(
                                            whole, static_cast<double>(INT_MIN),
                                            static_cast<double>(INT_MAX)));
  try {
    domain::validate_scale(field, score);
  } catch (const domain::ValidationError& error) {
    // on_submit catches only FormInputError, so a domain error passed on unchanged would escape
    // the button's callback instead of becoming a warning.
    throw FormInputError(error.what());
  }
  return score;
}

// The labels come from the same domain enums that fill the comboboxes, so each one matches an
// entry of its list.
StakeholderFormTexts form_texts_of(const StakeholderInput& data) {
  return {
      .name = data.name,
      .type_label = std::string(domain::label(data.stakeholder_type)),
      .category_label = std::string(domain::label(data.category)),
      .attitude_label = std::string(domain::label(data.attitude)),
      .organization = data.organization,
      .role = data.role,
      .influence = std::to_string(data.influence),
      .interest = std::to_string(data.interest),
      .email = data.email,
      .phone = data.phone,
      .notes = data.notes,
      .tags = join_tags(data.tags),
      .engagement_plan = data.engagement_plan,
      .frequency_label = std::string(domain::label(data.comm_frequency)),
      .channel_label = std::string(domain::label(data.comm_channel)),
      .engagement_owner = data.engagement_owner,
  };
}

// Checks run in a fixed order, name, influence, interest, and stop at the first failure, so the
// user sees one problem at a time.
StakeholderInput read_stakeholder_form(Tcl_Interp* interp, const StakeholderFormTexts& texts) {
  using namespace domain;
  std::string name = trim_white_space(texts.name);
  // Tested after trimming, so a name of blanks alone is refused like an empty one.
  if (name.empty()) throw FormInputError(std::string(NAME_REQUIRED_MESSAGE));
  const int influence = read_score(interp, "influence", texts.influence);
  const int interest = read_score(interp, "interest", texts.interest);
  // Free texts lose their outer white space here, notes and plan included, so saving an untouched
  // form can still return slightly shorter texts than it was opened with.
  return {
      .name = std::move(name),
      .stakeholder_type = member_with_label(texts.type_label, StakeholderType::INDIVIDUAL),
      .category = member_with_label(texts.category_label, StakeholderCategory::INTERNAL),
      .attitude = member_with_label(texts.attitude_label, Attitude::UNKNOWN),
      .organization = trim_white_space(texts.organization),
      .role = trim_white_space(texts.role),
      .influence = influence,
      .interest = interest,
      .email = trim_white_space(texts.email),
      .phone = trim_white_space(texts.phone),
      .notes = trim_white_space(texts.notes),
      .tags = split_tags(texts.tags),
      .engagement_plan = trim_white_space(texts.engagement_plan),
      .comm_frequency = member_with_label(texts.frequency_label, CommFrequency::UNSET),
      .comm_channel = member_with_label(texts.channel_label, CommChannel::UNSET),
      .engagement_owner = trim_white_space(texts.engagement_owner),
  };
}

}  // namespace stakeholder_map::presentation::dialogs

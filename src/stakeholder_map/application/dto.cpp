/*
 * Fills and builds the plain records that travel between the layers. A stakeholder is copied field
 * by field into an editable input, while the statistics and update records take their parts by
 * value and move them into members that have no setters. Three factories build update check
 * results in which the flag, the release and the error text agree.
 */
#include "stakeholder_map/application/dto.hpp"

#include <utility>

namespace stakeholder_map::application {

StakeholderInput StakeholderInput::from_entity(const domain::Stakeholder& s) {
  // Designated initialisers have to follow the declaration order of the struct. A field left out
  // here would silently take its default: without .influence, a stakeholder with influence 5 would
  // come out with 3.
  return StakeholderInput{
      .name = s.name,
      .stakeholder_type = s.stakeholder_type,
      .category = s.category,
      .attitude = s.attitude,
      .organization = s.organization,
      .role = s.role,
      .influence = s.influence,
      .interest = s.interest,
      .email = s.email,
      .phone = s.phone,
      .notes = s.notes,
      .tags = s.tags,
      .engagement_plan = s.engagement_plan,
      .comm_frequency = s.comm_frequency,
      .comm_channel = s.comm_channel,
      .engagement_owner = s.engagement_owner,
  };
}

ProjectStatistics::ProjectStatistics(std::size_t total, std::map<domain::Quadrant, int> by_quadrant,
                                     std::map<domain::StakeholderCategory, int> by_category,
                                     std::map<domain::Attitude, int> by_attitude,
                                     double avg_influence, double avg_interest)
    : total_(total),
      by_quadrant_(std::move(by_quadrant)),
      by_category_(std::move(by_category)),
      by_attitude_(std::move(by_attitude)),
      avg_influence_(avg_influence),
      avg_interest_(avg_interest) {}

UpdateInfo::UpdateInfo(std::string version, std::string download_url, std::string notes,
                       std::string published, bool mandatory)
    : version_(std::move(version)),
      download_url_(std::move(download_url)),
      notes_(std::move(notes)),
      published_(std::move(published)),
      mandatory_(mandatory) {}

UpdateCheckResult::UpdateCheckResult(std::string current_version, bool available,
                                     std::optional<UpdateInfo> info, std::string error)
    : current_version_(std::move(current_version)),
      available_(available),
      info_(std::move(info)),
      error_(std::move(error)) {}

UpdateCheckResult UpdateCheckResult::failed(std::string current_version, std::string error) {
  // available is false here and in up_to_date alike, so only the error text tells a failed check
  // from one that found nothing newer.
  return UpdateCheckResult(std::move(current_version), false, std::nullopt, std::move(error));
}

UpdateCheckResult UpdateCheckResult::newer_release(std::string current_version, UpdateInfo info) {
  // A true flag and a filled info go together here, so a reader can test available before it uses
  // info.
  return UpdateCheckResult(std::move(current_version), true, std::move(info), "");
}

UpdateCheckResult UpdateCheckResult::up_to_date(std::string current_version) {
  return UpdateCheckResult(std::move(current_version), false, std::nullopt, "");
}

}  // namespace stakeholder_map::application

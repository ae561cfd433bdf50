#pragma once

// Plain records that carry values between the user interface, the file and
// network adapters and the project service. They validate nothing and refer
// to no project, service or widget.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/domain/enums.hpp"

namespace stakeholder_map::application {

// The editable content of one stakeholder as the user typed it, a CSV row
// held it or the sample defines it. Accepts anything; the service trims and
// validates it when it applies it to a stakeholder.
struct StakeholderInput {
  std::string name{};
  domain::StakeholderType stakeholder_type = domain::StakeholderType::INDIVIDUAL;
  domain::StakeholderCategory category = domain::StakeholderCategory::INTERNAL;
  domain::Attitude attitude = domain::Attitude::UNKNOWN;
  std::string organization{};
  std::string role{};
  int influence = 3;
  int interest = 3;
  std::string email{};
  std::string phone{};
  std::string notes{};
  std::vector<std::string> tags{};
  std::string engagement_plan{};
  domain::CommFrequency comm_frequency = domain::CommFrequency::UNSET;
  domain::CommChannel comm_channel = domain::CommChannel::UNSET;
  std::string engagement_owner{};

  // The stakeholder's current editable values, tags copied, nothing trimmed;
  // fills the edit form.
  static StakeholderInput from_entity(const domain::Stakeholder& stakeholder);

  friend bool operator==(const StakeholderInput&, const StakeholderInput&) = default;
};

// What an importer read: the accepted rows in file order and how many rows
// it left out.
struct ImportResult {
  std::vector<StakeholderInput> rows{};
  std::size_t skipped = 0;

  // The number of accepted rows; skipped rows are not counted.
  std::size_t total() const noexcept { return rows.size(); }

  friend bool operator==(const ImportResult&, const ImportResult&) = default;
};

// Summary figures of a project. Every map holds every member of its
// enumeration, in declaration order, zero counts included.
class ProjectStatistics {
 public:
  ProjectStatistics(std::size_t total, std::map<domain::Quadrant, int> by_quadrant,
                    std::map<domain::StakeholderCategory, int> by_category,
                    std::map<domain::Attitude, int> by_attitude, double avg_influence,
                    double avg_interest);

  std::size_t total() const noexcept { return total_; }
  const std::map<domain::Quadrant, int>& by_quadrant() const noexcept { return by_quadrant_; }
  const std::map<domain::StakeholderCategory, int>& by_category() const noexcept {
    return by_category_;
  }
  const std::map<domain::Attitude, int>& by_attitude() const noexcept { return by_attitude_; }
  double avg_influence() const noexcept { return avg_influence_; }
  double avg_interest() const noexcept { return avg_interest_; }

  friend bool operator==(const ProjectStatistics&, const ProjectStatistics&) = default;

 private:
  std::size_t total_;
  std::map<domain::Quadrant, int> by_quadrant_;
  std::map<domain::StakeholderCategory, int> by_category_;
  std::map<domain::Attitude, int> by_attitude_;
  double avg_influence_;
  double avg_interest_;
};

// One published release, as the release record describes it.
class UpdateInfo {
 public:
  UpdateInfo(std::string version, std::string download_url, std::string notes,
             std::string published, bool mandatory);

  const std::string& version() const noexcept { return version_; }
  const std::string& download_url() const noexcept { return download_url_; }
  const std::string& notes() const noexcept { return notes_; }
  const std::string& published() const noexcept { return published_; }
  bool mandatory() const noexcept { return mandatory_; }

  friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;

 private:
  std::string version_;
  std::string download_url_;
  std::string notes_;
  std::string published_;
  bool mandatory_;
};

// The outcome of one release check. Built on the checking thread and handed
// to the UI thread; immutable, so it needs no lock.
class UpdateCheckResult {
 public:
  UpdateCheckResult(std::string current_version, bool available, std::optional<UpdateInfo> info,
                    std::string error);

  // The three shapes a check produces.
  static UpdateCheckResult failed(std::string current_version, std::string error);
  static UpdateCheckResult newer_release(std::string current_version, UpdateInfo info);
  static UpdateCheckResult up_to_date(std::string current_version);

  const std::string& current_version() const noexcept { return current_version_; }
  bool available() const noexcept { return available_; }
  const std::optional<UpdateInfo>& info() const noexcept { return info_; }
  // Why the check failed; empty when it succeeded.
  const std::string& error() const noexcept { return error_; }

  friend bool operator==(const UpdateCheckResult&, const UpdateCheckResult&) = default;

 private:
  std::string current_version_;
  bool available_;
  std::optional<UpdateInfo> info_;
  std::string error_;
};

}  // namespace stakeholder_map::application

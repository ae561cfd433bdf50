#pragma once

// A ready-made project of ten fictional stakeholders that shows a new user
// what the program does. Between them they use every quadrant and every
// enumeration member except the "unset" frequency and channel.

#include <array>
#include <memory>
#include <string_view>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/application/services/project_service.hpp"

namespace stakeholder_map::application {

inline constexpr std::string_view SAMPLE_NAME = "Contoh \u2014 Pemetaan Stakeholder (Data Contoh)";
inline constexpr std::string_view SAMPLE_DESCRIPTION =
    "Proyek contoh berisi sepuluh stakeholder beserta penilaian pengaruh, kepentingan, sikap, "
    "dan rencana engagement untuk memperlihatkan cara kerja aplikasi. Isinya boleh disunting "
    "atau dihapus.";

// The ten records, never changed: adding one copies its values.
extern const std::array<StakeholderInput, 10> SAMPLE_STAKEHOLDERS;

// Makes the sample the active project through the ordinary use cases (a new,
// unsaved project, then one add per record: eleven notifications) and returns
// it. Replaces any open project without asking.
std::shared_ptr<domain::Project> create_sample_project(ProjectService& service);

}  // namespace stakeholder_map::application

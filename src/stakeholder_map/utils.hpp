#pragma once

// Logging and the per-user folders, through one name.
#include "stakeholder_map/utils/logging_config.hpp"
#include "stakeholder_map/utils/paths.hpp"
